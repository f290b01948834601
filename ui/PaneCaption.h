#pragma once
// The caption of a docking pane: its title, then the pin, float and close
// buttons. The pin switches the pane to auto-hide; it shows only while the
// pane is docked and the frame allows auto-hide. A slid-out pane's caption
// has the pin, drawn unpinned (it docks the pane back), and the close button.
#include <QWidget>

class QDockWidget;
class QToolButton;

class CPaneCaption : public QWidget {
    Q_OBJECT

public:
    CPaneCaption(QDockWidget* pPane, bool bSlidOut, QWidget* pParent);

    // The frame allows the pane to auto-hide.
    void SetPinAvailable(bool bAvailable);

    QToolButton* GetPinButton() const { return m_pPin; }
    QToolButton* GetFloatButton() const { return m_pFloat; }
    QToolButton* GetCloseButton() const { return m_pClose; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void PinClicked();
    // Slid out only: the pane is hidden already, so whoever slid it out
    // closes it.
    void CloseClicked();

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QToolButton* AddButton(const QIcon& icon);
    void UpdateButtons();

    QDockWidget* m_pPane;
    bool m_bSlidOut;
    bool m_bPinAvailable = false;
    QToolButton* m_pPin = nullptr;
    QToolButton* m_pFloat = nullptr;
    QToolButton* m_pClose = nullptr;
};
