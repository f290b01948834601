/*
 * Gives docked panes an auto-hide mode. Unpin takes every registered pane docked on one side,
 * moves each pane's content into a CAutoHideFlyout and adds a tab for it on a toolbar along that
 * edge of the frame. Pointing at a tab for a while, or clicking it, slides that flyout out over
 * the central widget with the one shared geometry animation, and m_timerCheck slides it back once
 * neither the pointer nor the focus stays in the flyout or its tab bar. At most one pane is out at
 * a time (m_pOut), and a frame resize hides it at once. Pin returns the whole group that was
 * unpinned together, and panes join a group only after AddPane.
 */
#include "ui/AutoHidePanes.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/PaneCaption.h"
#include "ui/Panes.h"

namespace {

constexpr int HOVER_DELAY_MS = 300;   // pointing at a tab this long slides it out
constexpr int LEAVE_DELAY_MS = 300;   // the pointer may come back this long
// Length of each slide, outward or back.
constexpr int SLIDE_MS = 150;

// An auto-hide bar sits in the toolbar area on the same side; any other value falls to the left.
Qt::ToolBarArea ToolBarAreaOf(int nArea)
{
    switch (nArea) {
    case Qt::RightDockWidgetArea: return Qt::RightToolBarArea;
    case Qt::TopDockWidgetArea: return Qt::TopToolBarArea;
    case Qt::BottomDockWidgetArea: return Qt::BottomToolBarArea;
    default: return Qt::LeftToolBarArea;
    }
}

// The tabs face the side they sit on.
QTabBar::Shape TabShapeOf(int nArea)
{
    switch (nArea) {
    case Qt::RightDockWidgetArea: return QTabBar::RoundedEast;
    case Qt::TopDockWidgetArea: return QTabBar::RoundedNorth;
    case Qt::BottomDockWidgetArea: return QTabBar::RoundedSouth;
    default: return QTabBar::RoundedWest;
    }
}

// On the left and right, a group's tabs are ordered by y; on the top and bottom, by x.
bool IsVerticalSide(int nArea) { return nArea == Qt::LeftDockWidgetArea || nArea == Qt::RightDockWidgetArea; }

// The slid-out rectangle folded against its side: where the slide starts.
QRect FoldedRect(int nArea, const QRect& rc)
{
    // A one-pixel strip along rc's side edge, 1 wide for left and right and 1 high for top and
    // bottom.
    switch (nArea) {
    case Qt::RightDockWidgetArea: return QRect(rc.right(), rc.top(), 1, rc.height());
    case Qt::TopDockWidgetArea: return QRect(rc.left(), rc.top(), rc.width(), 1);
    case Qt::BottomDockWidgetArea: return QRect(rc.left(), rc.bottom(), rc.width(), 1);
    default: return QRect(rc.left(), rc.top(), 1, rc.height());
    }
}

}  // namespace

CAutoHideFlyout::CAutoHideFlyout(CDockablePaneBase* pPane, QWidget* pParent) : QFrame(pParent), m_pPane(pPane)
{
    setObjectName(QStringLiteral("AutoHide%1").arg(pPane->GetID()));
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    setAutoFillBackground(true);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(1, 1, 1, 1);
    pLayout->setSpacing(0);
    // The caption belongs to the flyout; Unpin connects its pin and close buttons.
    m_pCaption = new CPaneCaption(pPane, true, this);
    pLayout->addWidget(m_pCaption);
    // Stays hidden until SlideOut shows it.
    hide();
}

void CAutoHideFlyout::TakeContent()
{
    // The content is remembered for GiveContentBack; a pane with no widget leaves m_pContent null,
    // and the flyout then shows only its caption.
    m_pContent = m_pPane->widget();
    if (!m_pContent) return;
    // Detached from the pane first, then added below the caption.
    m_pPane->setWidget(nullptr);
    layout()->addWidget(m_pContent);
    m_pContent->show();
}

void CAutoHideFlyout::GiveContentBack()
{
    if (!m_pContent) return;
    layout()->removeWidget(m_pContent);
    m_pPane->setWidget(m_pContent);
    m_pContent->show();
    // Cleared, so a second call does nothing.
    m_pContent = nullptr;
}

void CAutoHideFlyout::enterEvent(QEnterEvent* pEvent)
{
    // CheckSlideIn reads this through IsPointerInside.
    m_bPointerInside = true;
    QFrame::enterEvent(pEvent);
}

void CAutoHideFlyout::leaveEvent(QEvent* pEvent)
{
    m_bPointerInside = false;
    // Unpin connects this signal to m_timerCheck, so leaving starts the delayed check instead of
    // hiding the flyout at once.
    emit PointerLeft();
    QFrame::leaveEvent(pEvent);
}

// ---------------------------------------------------------------------------

CAutoHidePanes::CAutoHidePanes(QMainWindow* pFrame, uint32_t dwSides) : m_pFrame(pFrame), m_dwSides(dwSides)
{
    m_timerHover.setSingleShot(true);
    m_timerHover.setInterval(HOVER_DELAY_MS);
    connect(&m_timerHover, &QTimer::timeout, this, [this] {
        // m_pHover is cleared when the pointer leaves the tabs, so a late timeout does nothing.
        if (m_pHover) SlideOut(m_pHover, false);
    });
    m_timerCheck.setSingleShot(true);
    m_timerCheck.setInterval(LEAVE_DELAY_MS);
    connect(&m_timerCheck, &QTimer::timeout, this, &CAutoHidePanes::CheckSlideIn);
    // Any focus change while a pane is out rechecks after the delay, so clicking elsewhere slides
    // the pane back.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (m_pOut) m_timerCheck.start();
    });
    m_pAnim = new QPropertyAnimation(this);
    m_pAnim->setPropertyName("geometry");
    m_pAnim->setDuration(SLIDE_MS);
    // Only a slide back hides its flyout at the end; a slide out leaves it shown.
    connect(m_pAnim, &QPropertyAnimation::finished, this, [this] {
        if (m_bAnimHiding)
            if (auto* pWidget = qobject_cast<QWidget*>(m_pAnim->targetObject())) pWidget->hide();
        m_bAnimHiding = false;
    });
    // A slid-out pane does not follow the frame's size: it slides back.
    m_pFrame->installEventFilter(this);
}

CAutoHidePanes::~CAutoHidePanes()
{
    // The animation is detached first so it touches none of the flyouts deleted below.
    m_pAnim->stop();
    m_pAnim->setTargetObject(nullptr);
    // The lists go back to their panes, which own them.
    for (Hidden& h : m_hidden) {
        h.pFlyout->GiveContentBack();
        delete h.pFlyout;
    }
}

void CAutoHidePanes::AddPane(CDockablePaneBase* pPane)
{
    // Unpin gathers only panes that were added here.
    m_panes.push_back(pPane);
    if (auto* pCaption = qobject_cast<CPaneCaption*>(pPane->titleBarWidget())) {
        pCaption->SetPinAvailable(true);
        // The pin button on a pane's own caption unpins its whole side.
        connect(pCaption, &CPaneCaption::PinClicked, this, [this, pPane] { Unpin(pPane); });
    }
}

const CAutoHidePanes::Hidden* CAutoHidePanes::Find(const CDockablePaneBase* pPane) const
{
    for (const Hidden& h : m_hidden)
        if (h.pPane == pPane) return &h;
    return nullptr;
}

CAutoHidePanes::Hidden* CAutoHidePanes::Find(const CDockablePaneBase* pPane)
{
    // The non-const form reuses the const search.
    return const_cast<Hidden*>(static_cast<const CAutoHidePanes*>(this)->Find(pPane));
}

CAutoHideFlyout* CAutoHidePanes::GetFlyout(const CDockablePaneBase* pPane) const
{
    const Hidden* h = Find(pPane);
    return h ? h->pFlyout : nullptr;
}

QTabBar* CAutoHidePanes::GetTabBar(int nArea) const
{
    for (const Bar& bar : m_bars)
        if (bar.nArea == nArea) return bar.pTabs;
    return nullptr;
}

QToolBar* CAutoHidePanes::GetBar(int nArea) const
{
    for (const Bar& bar : m_bars)
        if (bar.nArea == nArea) return bar.pToolBar;
    return nullptr;
}

// Returns the bar for that side, creating it only when bCreate is set; otherwise a side without a
// bar gives null.
CAutoHidePanes::Bar* CAutoHidePanes::BarOf(int nArea, bool bCreate)
{
    for (Bar& bar : m_bars)
        if (bar.nArea == nArea) return &bar;
    if (!bCreate) return nullptr;
    // A bar along the frame's edge, outside the docked panes: a fixed,
    // unnamed toolbar holding the tabs.
    auto* pToolBar = new QToolBar(m_pFrame);
    pToolBar->setObjectName(QStringLiteral("AutoHideBar%1").arg(nArea));
    pToolBar->setMovable(false);
    pToolBar->setFloatable(false);
    // Its view action is disabled, so the bar cannot be toggled from the frame's toolbar menu.
    pToolBar->toggleViewAction()->setEnabled(false);
    pToolBar->setContentsMargins(0, 0, 0, 0);
    auto* pTabs = new QTabBar(pToolBar);
    pTabs->setObjectName(QStringLiteral("AutoHideTabs%1").arg(nArea));
    pTabs->setShape(TabShapeOf(nArea));
    pTabs->setDrawBase(false);
    pTabs->setExpanding(false);
    pTabs->setUsesScrollButtons(true);
    // Mouse tracking delivers MouseMove without a button held, which the hover handling in
    // eventFilter needs.
    pTabs->setMouseTracking(true);
    pTabs->installEventFilter(this);
    connect(pTabs, &QTabBar::tabBarClicked, this, [this, pTabs](int idx) {
        // Each tab's data is its pane pointer; a click outside any tab gives index -1 and so no
        // pane.
        if (auto* pPane = static_cast<CDockablePaneBase*>(pTabs->tabData(idx).value<void*>())) SlideOut(pPane, true);
    });
    pToolBar->addWidget(pTabs);
    m_pFrame->addToolBar(ToolBarAreaOf(nArea), pToolBar);
    // bPointer starts false until the pointer enters the tabs.
    m_bars.push_back({nArea, pToolBar, pTabs, false});
    return &m_bars.back();
}

int CAutoHidePanes::TabOf(const Bar& bar, const CDockablePaneBase* pPane) const
{
    for (int i = 0; i < bar.pTabs->count(); ++i)
        if (bar.pTabs->tabData(i).value<void*>() == pPane) return i;
    // -1 when the pane has no tab on that bar.
    return -1;
}

void CAutoHidePanes::Unpin(CDockablePaneBase* pPane)
{
    // A pane that is already hidden, floating or not shown is left as it is.
    if (!pPane || IsAutoHidden(pPane) || pPane->isFloating() || !pPane->isVisible()) return;
    const int nArea = m_pFrame->dockWidgetArea(pPane);
    // Sides not allowed in m_dwSides cannot be unpinned.
    if (!(DockAreasOf(m_dwSides) & nArea)) return;
    // The panes docked on that side go with it, so their room goes to the
    // drawing windows; their tabs follow their docked order.
    std::vector<CDockablePaneBase*> group;
    // Only registered panes that are shown, docked on that side and not yet hidden join the group.
    for (CDockablePaneBase* p : m_panes)
        if (p->isVisible() && !p->isFloating() && !IsAutoHidden(p) && m_pFrame->dockWidgetArea(p) == nArea)
            group.push_back(p);
    // Example: on the left, panes A at y 0 and B at y 200 give tabs A then B; stable_sort keeps
    // m_panes order on ties.
    std::stable_sort(group.begin(), group.end(), [nArea](CDockablePaneBase* a, CDockablePaneBase* b) {
        return IsVerticalSide(nArea) ? a->y() < b->y() : a->x() < b->x();
    });
    // Each unpin gets a new number, so Pin brings back exactly the panes unpinned together.
    const int nGroup = ++m_nGroups;
    Bar* pBar = BarOf(nArea, true);
    for (CDockablePaneBase* p : group) {
        auto* pFlyout = new CAutoHideFlyout(p, m_pFrame);
        connect(pFlyout, &CAutoHideFlyout::PointerLeft, this, [this] { m_timerCheck.start(); });
        connect(pFlyout->GetCaption(), &CPaneCaption::PinClicked, this, [this, p] { Pin(p); });
        connect(pFlyout->GetCaption(), &CPaneCaption::CloseClicked, this, [this, p] { Close(p); });
        // The docked size is recorded before the pane is hidden, because SlidOutRect sizes the
        // flyout from it.
        m_hidden.push_back({p, nArea, p->size(), nGroup, pFlyout});
        pFlyout->TakeContent();
        // Hidden, a docked pane keeps its place in the layout to come back to.
        p->hide();
        const int idx = pBar->pTabs->addTab(p->windowTitle());
        pBar->pTabs->setTabData(idx, QVariant::fromValue(static_cast<void*>(p)));
    }
    // The bar may have been hidden earlier, when its last tab went.
    pBar->pToolBar->show();
}

void CAutoHidePanes::Pin(CDockablePaneBase* pPane)
{
    const Hidden* pFound = Find(pPane);
    if (!pFound) return;
    const int nGroup = pFound->nGroup;
    // If the pane that is out belongs to this group, it is hidden at once, without a slide.
    if (m_pOut && Find(m_pOut)->nGroup == nGroup) HideNow();
    for (auto it = m_hidden.begin(); it != m_hidden.end();) {
        if (it->nGroup != nGroup) {
            ++it;
            continue;
        }
        Release(*it);
        // The pane is released first so its content is back inside it when it shows again.
        it->pPane->show();
        it = m_hidden.erase(it);
    }
}

// Only this pane leaves its group: it gets its content back but is not shown again, and the rest
// of the group stays hidden.
void CAutoHidePanes::Close(CDockablePaneBase* pPane)
{
    const auto it = std::find_if(m_hidden.begin(), m_hidden.end(), [pPane](const Hidden& h) { return h.pPane == pPane; });
    if (it == m_hidden.end()) return;
    if (m_pOut == pPane) HideNow();
    Release(*it);
    m_hidden.erase(it);
}

void CAutoHidePanes::Release(Hidden& h)
{
    // The side's bar is hidden once its last tab is gone.
    if (Bar* pBar = BarOf(h.nArea, false)) {
        pBar->pTabs->removeTab(TabOf(*pBar, h.pPane));
        if (pBar->pTabs->count() == 0) pBar->pToolBar->hide();
    }
    // A slide still running on this flyout is stopped and detached so it cannot move or hide the
    // flyout after deletion.
    if (m_pAnim->targetObject() == h.pFlyout) {
        m_pAnim->stop();
        m_pAnim->setTargetObject(nullptr);
        m_bAnimHiding = false;
    }
    h.pFlyout->GiveContentBack();
    // Its own button may be what asked for this: the slid-out window goes
    // once that click has been handled.
    h.pFlyout->hide();
    h.pFlyout->deleteLater();
    h.pFlyout = nullptr;
}

QRect CAutoHidePanes::SlidOutRect(const Hidden& h) const
{
    // Over the document area, against the side the pane was docked to, as
    // wide (or high) as it was docked.
    // The list keeps its docked size inside the slid-out frame.
    const QRect rc = m_pFrame->centralWidget() ? m_pFrame->centralWidget()->geometry() : m_pFrame->rect();
    // The frame's margins plus the layout's are added to the docked size, so the content gets back
    // the size it had when docked.
    const QMargins m = h.pFlyout->contentsMargins() + h.pFlyout->layout()->contentsMargins();
    // Example: docked 200 wide with 2 pixels of margin on each side gives 204, cut to rc's width
    // if that is smaller.
    const int w = std::min(h.szDocked.width() + m.left() + m.right(), rc.width());
    const int nHeight = std::min(h.szDocked.height() + m.top() + m.bottom(), rc.height());
    switch (h.nArea) {
    // QRect::right() is left + width - 1, hence the + 1 so the flyout ends exactly on rc's right
    // edge.
    case Qt::RightDockWidgetArea: return QRect(rc.right() - w + 1, rc.top(), w, rc.height());
    case Qt::TopDockWidgetArea: return QRect(rc.left(), rc.top(), rc.width(), nHeight);
    case Qt::BottomDockWidgetArea: return QRect(rc.left(), rc.bottom() - nHeight + 1, rc.width(), nHeight);
    default: return QRect(rc.left(), rc.top(), w, rc.height());
    }
}

void CAutoHidePanes::SlideOut(CDockablePaneBase* pPane, bool bFocus)
{
    Hidden* h = Find(pPane);
    if (!h) return;
    // Any other pane that is out goes at once, with no slide back.
    if (m_pOut && m_pOut != pPane) HideNow();
    CAutoHideFlyout* pFlyout = h->pFlyout;
    const QRect rcOut = SlidOutRect(*h);
    // Nothing restarts when this pane is already fully out; a pane that is sliding back turns
    // round from where it is.
    if (m_pOut != pPane || m_bAnimHiding) {
        StopSlide();
        // A visible flyout here is one caught mid-slide back; a hidden one starts folded against
        // its side.
        const QRect rcFrom = pFlyout->isVisible() ? pFlyout->geometry() : FoldedRect(h->nArea, rcOut);
        pFlyout->setGeometry(rcFrom);
        pFlyout->show();
        pFlyout->raise();
        m_pAnim->setTargetObject(pFlyout);
        m_pAnim->setStartValue(rcFrom);
        m_pAnim->setEndValue(rcOut);
        m_pAnim->start();
        m_pOut = pPane;
    }
    // Its tab becomes the bar's current tab.
    if (Bar* pBar = BarOf(h->nArea, false)) pBar->pTabs->setCurrentIndex(TabOf(*pBar, pPane));
    // Only a click moves focus into the pane's list; hovering leaves focus where it is.
    if (bFocus)
        if (QWidget* pContent = pPane->GetList()) pContent->setFocus(Qt::MouseFocusReason);
    // Gone again if neither pointer nor focus comes into it.
    m_timerCheck.start();
}

void CAutoHidePanes::SlideIn()
{
    Hidden* h = m_pOut ? Find(m_pOut) : nullptr;
    // m_pOut is cleared before the slide, so during it no pane counts as out and a new SlideOut
    // starts afresh.
    m_pOut = nullptr;
    if (!h) return;
    CAutoHideFlyout* pFlyout = h->pFlyout;
    StopSlide();
    m_pAnim->setTargetObject(pFlyout);
    m_pAnim->setStartValue(pFlyout->geometry());
    // The slide ends folded against the side, and the finished handler then hides the flyout
    // because m_bAnimHiding is set.
    m_pAnim->setEndValue(FoldedRect(h->nArea, pFlyout->geometry()));
    m_bAnimHiding = true;
    m_pAnim->start();
}

void CAutoHidePanes::StopSlide()
{
    // A pane sliding back is gone at once.
    m_pAnim->stop();
    if (m_bAnimHiding)
        if (auto* pWidget = qobject_cast<QWidget*>(m_pAnim->targetObject())) pWidget->hide();
    m_bAnimHiding = false;
}

void CAutoHidePanes::HideNow()
{
    StopSlide();
    // Unlike SlideIn, this makes the flyout disappear without any animation.
    if (Hidden* h = m_pOut ? Find(m_pOut) : nullptr) h->pFlyout->hide();
    m_pOut = nullptr;
}

void CAutoHidePanes::CheckSlideIn()
{
    Hidden* h = m_pOut ? Find(m_pOut) : nullptr;
    if (!h) return;
    const QWidget* pFocus = QApplication::focusWidget();
    // Focus on the flyout or on anything inside it keeps it out.
    const bool bFocus = pFocus && (pFocus == h->pFlyout || h->pFlyout->isAncestorOf(pFocus));
    const Bar* pBar = BarOf(h->nArea, false);
    // The pointer over the flyout, or over its side's tab bar, also keeps it out, so the pointer
    // can travel between the two.
    const bool bPointer = h->pFlyout->IsPointerInside() || (pBar && pBar->bPointer);
    // Otherwise the pane slides back; SlideOut or a focus change starts the check again.
    if (!bFocus && !bPointer) SlideIn();
}

bool CAutoHidePanes::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pFrame) {
        // The frame's events are only watched, never consumed.
        if (pEvent->type() == QEvent::Resize && m_pOut) HideNow();
        return false;
    }
    for (Bar& bar : m_bars) {
        if (pWatched != bar.pTabs) continue;
        switch (pEvent->type()) {
        case QEvent::Enter: bar.bPointer = true; break;
        // Leaving the tabs cancels any pending hover slide and starts the delayed check if a pane
        // is out.
        case QEvent::Leave:
            bar.bPointer = false;
            m_timerHover.stop();
            m_pHover = nullptr;
            if (m_pOut) m_timerCheck.start();
            break;
        case QEvent::MouseMove: {
            bar.bPointer = true;
            // The position is in tab-bar coordinates; a point between tabs or past the last one
            // gives -1 and no pane.
            const int idx = bar.pTabs->tabAt(static_cast<QMouseEvent*>(pEvent)->position().toPoint());
            auto* pPane = idx < 0 ? nullptr : static_cast<CDockablePaneBase*>(bar.pTabs->tabData(idx).value<void*>());
            // The timer restarts only when the pointer moves onto a different tab, so moving
            // within one tab does not delay it, and it never starts for the tab already out.
            if (pPane != m_pHover) {
                m_pHover = pPane;
                if (pPane && pPane != m_pOut) m_timerHover.start();
                else m_timerHover.stop();
            }
            break;
        }
        default: break;
        }
    }
    // The tab bars still receive every event.
    return false;
}
