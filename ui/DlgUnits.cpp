/*
 * Converts dialog-template units to pixels from one font's metrics. SetupTemplateDialog sets that
 * font on the dialog and returns the matching units, so controls are placed in the font the dialog
 * draws with.
 */
#include "ui/DlgUnits.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>

CDlgUnits::CDlgUnits(const QFont& font)
{
    const QFontMetrics fm(font);
    // The average of the 52 Latin letters, rounded, as the base unit.
    const int nWidth = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Rounds the 52-letter average: a width of 338 gives 338/26 = 13, then (13+1)/2 = 7.
    m_nBaseX = std::max(1, (nWidth / 26 + 1) / 2);
    m_nBaseY = std::max(1, fm.height());
}

int CDlgUnits::X(int nDU) const { return (nDU * m_nBaseX + 2) / 4; }

int CDlgUnits::Y(int nDU) const { return (nDU * m_nBaseY + 4) / 8; }

QRect CDlgUnits::Rect(int x, int y, int cx, int cy) const
{
    const int nLeft = X(x), nTop = Y(y);
    // Both edges are converted, so touching template rectangles stay touching in pixels.
    return QRect(nLeft, nTop, X(x + cx) - nLeft, Y(y + cy) - nTop);
}

QFont DialogTemplateFont()
{
    QFont font = QApplication::font();
    font.setPointSize(8);
    return font;
}

CDlgUnits SetupTemplateDialog(QDialog* pDlg, int nIDD, const QString& strCaption)
{
    pDlg->setObjectName(QStringLiteral("Dialog%1").arg(nIDD));
    pDlg->setWindowTitle(strCaption);
    pDlg->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const QFont font = DialogTemplateFont();
    pDlg->setFont(font);
    return CDlgUnits(font);
}
