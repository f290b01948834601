#pragma once
// Dialog templates are laid out in dialog units: a quarter of the font's
// average character width horizontally, an eighth of its height vertically.
#include <QFont>
#include <QRect>

class CDlgUnits {
public:
    explicit CDlgUnits(const QFont& font);

    int BaseX() const { return m_nBaseX; }
    int BaseY() const { return m_nBaseY; }
    int X(int nDU) const;
    int Y(int nDU) const;
    // A template rectangle (x, y, width, height) in pixels.
    QRect Rect(int x, int y, int cx, int cy) const;

private:
    int m_nBaseX;
    int m_nBaseY;
};

// The font of the dialog templates: the application's font at 8 points.
QFont DialogTemplateFont();

class QDialog;
class QString;
// Makes pDlg the window of template nIDD: caption, system menu, modal frame,
// template font. Returns the dialog units of that font.
CDlgUnits SetupTemplateDialog(QDialog* pDlg, int nIDD, const QString& strCaption);
