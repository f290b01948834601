/*
 * Docking panes that each hold one report list. Create sets the caption, features and size, then
 * runs the virtual OnCreate, where derived panes add their columns and rows. CPaneBD recounts on
 * the GUI thread: another thread only raises an atomic flag, and a periodic timer serves it.
 * CPaneInfoEboard rebuilds its single row whenever UpdateList is called. Each derived destructor
 * runs its own OnDestroy while the derived part still exists, because the base destructor reaches
 * only the base handler.
 */
#include "ui/Panes.h"

#include <QTimerEvent>

#include "model/InfoBDA.h"
#include "ui/BD_DispWnd.h"
#include "ui/PaneCaption.h"
#include "ui/PaneRows.h"
#include "ui/Resource.h"

std::atomic<CPaneBD*> g_pPaneBD{nullptr};

CDockablePaneBase::~CDockablePaneBase()
{
    // The derived pane has run its own destroy handler already; this one
    // only catches a pane whose derived part never created anything.
    if (m_bCreated) CDockablePaneBase::OnDestroy();
}

int CDockablePaneBase::Create(const QString& strCaption, QWidget* pParent, const QRect& rc, bool bHasGripper,
                              int nID, uint32_t dwStyle)
{
    setParent(pParent);
    setWindowTitle(strCaption);
    setObjectName(QStringLiteral("Pane%1").arg(nID));
    m_nID = nID;
    m_dwStyle = dwStyle;
    m_szInitial = rc.size();
    // Float, resize and close, like every docking pane of the frame.
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                 QDockWidget::DockWidgetFloatable);
    // The caption carries the pin of auto-hide beside float and close.
    setTitleBarWidget(bHasGripper ? new CPaneCaption(this, false, this) : new QWidget(this));
    resize(rc.size());
    // A handler that returns -1 clears the flag again and makes Create report 0.
    m_bCreated = true;
    if (OnCreate() == -1) {
        m_bCreated = false;
        return 0;
    }
    return 1;
}

Qt::DockWidgetAreas DockAreasOf(uint32_t dwDockStyle)
{
    Qt::DockWidgetAreas areas;
    // The bits are tested one by one: CBRS_ALIGN_ANY allows all four areas, and CBRS_LEFT (0x1400)
    // holds only the left bit, so it allows the left area alone.
    if (dwDockStyle & CBRS_ALIGN_LEFT) areas |= Qt::LeftDockWidgetArea;
    if (dwDockStyle & CBRS_ALIGN_TOP) areas |= Qt::TopDockWidgetArea;
    if (dwDockStyle & CBRS_ALIGN_RIGHT) areas |= Qt::RightDockWidgetArea;
    if (dwDockStyle & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomDockWidgetArea;
    return areas;
}

void CDockablePaneBase::EnableDocking(uint32_t dwDockStyle) { setAllowedAreas(DockAreasOf(dwDockStyle)); }

int CDockablePaneBase::OnCreate()
{
    // The list covers the pane's whole client area and follows its size.
    m_pList = new CReportList(this);
    m_pList->setObjectName(QStringLiteral("List%1").arg(IDC_PANE_LIST));
    setWidget(m_pList);
    return 0;
}

void CDockablePaneBase::OnDestroy()
{
    // Clearing the flag first keeps the base destructor from running this handler a second time.
    m_bCreated = false;
    delete m_pList;
    m_pList = nullptr;
}

// ---------------------------------------------------------------------------

CPaneBD::CPaneBD() = default;

CPaneBD::~CPaneBD()
{
    // A non-null list means OnDestroy has not run yet; running it here, while CPaneBD still
    // exists, also stops the refresh timer, which the base destructor could not reach.
    if (m_pList) OnDestroy();
}

int CPaneBD::OnCreate()
{
    if (CDockablePaneBase::OnCreate() == -1) return -1;
    // The zone name is left-aligned and the three counts are right-aligned.
    m_pList->InsertColumn(0, LVCFMT_LEFT, 100, QStringLiteral("구역"));
    m_pList->InsertColumn(1, LVCFMT_RIGHT, 40, QStringLiteral("전체"));
    m_pList->InsertColumn(2, LVCFMT_RIGHT, 40, QStringLiteral("주차"));
    m_pList->InsertColumn(3, LVCFMT_RIGHT, 40, QStringLiteral("빈곳"));
    // The rebuild creates the three rows that every later refresh only rewrites.
    UpdateList(1);
    // startTimer returns 0 when no timer starts, and OnDestroy stops only a non-zero id.
    m_nRefreshTimer = startTimer(REFRESH_PERIOD_MS);
    return 0;
}

void CPaneBD::OnDestroy()
{
    if (m_nRefreshTimer) killTimer(m_nRefreshTimer);
    m_nRefreshTimer = 0;
    CDockablePaneBase::OnDestroy();
}

void CPaneBD::UpdateList(int bRebuild)
{
    if (!m_pList) return;
    if (bRebuild == 1) {
        m_pList->DeleteAllItems();
        m_pList->InsertItem(0, QStringLiteral("전체"));
        m_pList->InsertItem(1, QStringLiteral("B3F"));
        m_pList->InsertItem(2, QStringLiteral("B4F"));
    }
    // The drawing data changes only on this thread, so it holds still here.
    const PaneBDCounts counts = CountPaneBD(g_InfoBDA);
    // The order matches the rows inserted above: total, B3F, B4F.
    const ParkingStat* bufRow[3] = {&counts.stAll, &counts.stB3F, &counts.stB4F};
    for (int nRow = 0; nRow < 3; ++nRow) {
        m_pList->SetItemText(nRow, 1, QString::number(bufRow[nRow]->nTotal));
        m_pList->SetItemText(nRow, 2, QString::number(bufRow[nRow]->nParked));
        m_pList->SetItemText(nRow, 3, QString::number(bufRow[nRow]->nFree));
    }
}

void CPaneBD::OnTimer(int nIDEvent)
{
    // A recount runs at most once per period however many requests came in, and not at all when
    // none did.
    if (nIDEvent == IDT_REFRESH && m_bUpdate.load() == 1) {
        UpdateList(0);
        m_bUpdate.store(0);
    }
}

void CPaneBD::timerEvent(QTimerEvent* pEvent)
{
    // Any other timer goes on to the base class.
    if (pEvent->timerId() == m_nRefreshTimer) {
        OnTimer(IDT_REFRESH);
        return;
    }
    CDockablePaneBase::timerEvent(pEvent);
}

// ---------------------------------------------------------------------------

int CPaneInfoEboard::OnCreate()
{
    if (CDockablePaneBase::OnCreate() == -1) return -1;
    m_pList->InsertColumn(0, LVCFMT_CENTER, 40, QStringLiteral("CCM"));
    m_pList->InsertColumn(1, LVCFMT_CENTER, 40, QStringLiteral("SCM"));
    m_pList->InsertColumn(2, LVCFMT_CENTER, 40, QStringLiteral("USM"));
    m_pList->InsertColumn(3, LVCFMT_CENTER, 100, QStringLiteral("USM-LGM"));
    UpdateList();
    return 0;
}

void CPaneInfoEboard::UpdateList()
{
    if (!m_pList) return;
    const auto cells = SelectedDeviceCells(g_InfoBDA);
    // The list is cleared first, so it stays empty when no placement is selected.
    m_pList->DeleteAllItems();
    if (!cells) return;
    // InsertItem fills column 0 and creates the row that SetItemText fills for columns 1 to 3.
    m_pList->InsertItem(0, QString::fromStdString((*cells)[0]));
    for (int nCol = 1; nCol < 4; ++nCol) m_pList->SetItemText(0, nCol, QString::fromStdString((*cells)[nCol]));
}
