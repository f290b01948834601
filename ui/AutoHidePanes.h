#pragma once
// Auto-hiding docking panes, built on Qt's docking. The pin in a docked
// pane's caption collapses that pane, with the panes docked on the same
// side, into tabs on a bar along that side of the frame; the hidden panes
// keep their place in the dock layout but give their room to the drawing
// windows. Pointing at or clicking a tab slides its pane out over the
// document area; it slides back once neither the pointer nor the keyboard
// focus is in it. The pin of a slid-out pane docks its group back where it
// was; its close button closes the pane. A hidden pane lends its list to
// the slid-out window, so it keeps updating all the while.
#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <vector>

class CDockablePaneBase;
class CPaneCaption;
class QMainWindow;
class QPropertyAnimation;
class QTabBar;
class QToolBar;

// A pane slid out over the document area: its caption (the pin alone) over
// the pane's own list.
class CAutoHideFlyout : public QFrame {
    Q_OBJECT

public:
    CAutoHideFlyout(CDockablePaneBase* pPane, QWidget* pParent);

    CPaneCaption* GetCaption() const { return m_pCaption; }
    bool IsPointerInside() const { return m_bPointerInside; }
    // The pane's list moves here, and back into the pane.
    void TakeContent();
    void GiveContentBack();

signals:
    void PointerLeft();

protected:
    void enterEvent(QEnterEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;

private:
    CDockablePaneBase* m_pPane;
    CPaneCaption* m_pCaption;
    QPointer<QWidget> m_pContent;
    bool m_bPointerInside = false;
};

class CAutoHidePanes : public QObject {
    Q_OBJECT

public:
    // Panes may auto-hide on the frame's sides named by dwSides (the
    // CBRS_ALIGN_* bits).
    CAutoHidePanes(QMainWindow* pFrame, uint32_t dwSides);
    ~CAutoHidePanes() override;

    // The pane's caption gets its pin.
    void AddPane(CDockablePaneBase* pPane);

    void Unpin(CDockablePaneBase* pPane);
    void Pin(CDockablePaneBase* pPane);
    // The close button of a slid-out pane: the pane leaves its tab and stays
    // hidden, closed as its docked close button would leave it; the rest of
    // its group stays auto-hidden.
    void Close(CDockablePaneBase* pPane);
    // bFocus: the keyboard focus goes into the pane (a click on its tab).
    void SlideOut(CDockablePaneBase* pPane, bool bFocus);
    void SlideIn();

    bool IsAutoHidden(const CDockablePaneBase* pPane) const { return Find(pPane) != nullptr; }
    CDockablePaneBase* GetSlidOut() const { return m_pOut; }
    CAutoHideFlyout* GetFlyout(const CDockablePaneBase* pPane) const;
    // The tabs along one side of the frame; null until a pane auto-hides there.
    QTabBar* GetTabBar(int nArea) const;
    QToolBar* GetBar(int nArea) const;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    struct Hidden {
        CDockablePaneBase* pPane;
        int nArea;            // Qt::DockWidgetArea it was docked to
        QSize szDocked;       // its size there: the slid-out size
        int nGroup;           // panes unpinned together dock back together
        CAutoHideFlyout* pFlyout;
    };
    struct Bar {
        int nArea;
        QToolBar* pToolBar;
        QTabBar* pTabs;
        bool bPointer;
    };

    const Hidden* Find(const CDockablePaneBase* pPane) const;
    Hidden* Find(const CDockablePaneBase* pPane);
    Bar* BarOf(int nArea, bool bCreate);
    // Its tab goes and its list goes back into it; the pane stays hidden.
    void Release(Hidden& h);
    int TabOf(const Bar& bar, const CDockablePaneBase* pPane) const;
    QRect SlidOutRect(const Hidden& h) const;
    void StopSlide();
    void HideNow();
    void CheckSlideIn();

    QMainWindow* m_pFrame;
    uint32_t m_dwSides;
    std::vector<CDockablePaneBase*> m_panes;
    std::vector<Hidden> m_hidden;
    std::vector<Bar> m_bars;
    int m_nGroups = 0;
    CDockablePaneBase* m_pOut = nullptr;  // slid out now
    CDockablePaneBase* m_pHover = nullptr;  // tab under the pointer
    QTimer m_timerHover;   // pointing at a tab for a moment slides it out
    QTimer m_timerCheck;   // pointer or focus left: slide back after a moment
    QPropertyAnimation* m_pAnim = nullptr;
    bool m_bAnimHiding = false;
};
