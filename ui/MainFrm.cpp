#include "ui/MainFrm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStyleFactory>
#include <algorithm>

#include "comm/EBoardPacket.h"
#include "comm/ManNetCommPoll.h"
#include "comm/PortReport.h"
#include "editor/DlgSettingBDI.h"
#include "model/DrawingLock.h"
#include "model/InfoBDA.h"
#include "model/LoadAllData.h"
#include "model/LogReport.h"
#include "platform/StopRequest.h"
#include "ui/AppMenus.h"
#include "ui/AppStrings.h"
#include "ui/AutoHidePanes.h"
#include "ui/ChildFrm.h"
#include "ui/DlgSettingCDA.h"
#include "ui/MdiLayout.h"
#include "ui/ParvioView.h"
#include "ui/Parvio.h"
#include "ui/PollCycleDone.h"
#include "ui/Resource.h"
#include "ui/WindowsDlg.h"

namespace {

constexpr const char* WINDOW_LIST_PROPERTY = "bWindowList";

}  // namespace

CMainFrame::CMainFrame()
{
    OpenLogReport("LogReport_Parvio.txt");
    // A stop before the loading leaves the site as it is: the loading may
    // copy a refused drawing file and remove what an interrupted save left.
    if (IsStopRequestedBefore("load-data")) return;
    // The poll manager creates its link managers from the CCM table.
    LoadAllData();
    // A stop asked for while the loading's boxes were up ends start-up right
    // after this constructor: no controller port is opened for it.
    if (IsStopRequested()) return;
    g_pManNetCommPoll = new CManNetCommPoll;
    // A controller port that could not be opened is told, never only logged.
    ReportPortFailures(*g_pManNetCommPoll);
    // The board's entry: host text, port and address, copied whole.
    for (int i = 0; i < NUM_EBOARD; ++i) g_bufEBoardHost[i] = EBoardHostDefault[i];
}

CMainFrame::~CMainFrame()
{
    // The lists of auto-hidden panes go back to their panes first.
    m_pAutoHide.reset();
    // The document area outlives this part of the object; its signals must
    // not reach it any more.
    if (m_pMdiArea) QObject::disconnect(m_pMdiArea, nullptr, this, nullptr);
    // A frame deleted without having been closed still stops its sender
    // before the poll manager goes.
    if (!m_bDestroyed) OnDestroy();
    if (g_pManNetCommPoll) {
        delete g_pManNetCommPoll;
        // Nothing may reach the deleted manager through the global.
        g_pManNetCommPoll = nullptr;
    }
    CloseLogReport();
}

int CMainFrame::PreCreateWindow(uint32_t& dwStyle)
{
    // The caption stays the application's title, never a document's.
    dwStyle &= ~FWS_ADDTOTITLE;
    return 1;
}

int CMainFrame::LoadFrame(int nIDResource, uint32_t dwDefaultStyle)
{
    uint32_t dwStyle = dwDefaultStyle;
    if (!PreCreateWindow(dwStyle)) return 0;
    setObjectName(QStringLiteral("MainFrame%1").arg(nIDResource));
    m_strTitle = LoadAppString(AFX_IDS_APP_TITLE);
    setWindowTitle(m_strTitle);
    m_pMdiArea = new QMdiArea(this);
    m_pMdiArea->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(m_pMdiArea);
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this] { UpdateMenuBar(); });
    LoadAccelTable(this, [this](int nID) { OnCommand(nID); });
    LoadMenus();
    UpdateMenuBar();
    if (OnCreate() == -1) return 0;
    return 1;
}

int CMainFrame::CreateToolBar()
{
    m_wndToolBar.setObjectName(QStringLiteral("ToolBar%1").arg(AFX_IDW_TOOLBAR));
    m_wndToolBar.setIconSize(QSize(16, 16));
    const int bufButton[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0,    ID_EDIT_CUT,
                             ID_EDIT_COPY, ID_EDIT_PASTE, 0,         ID_FILE_PRINT, ID_APP_ABOUT};
    for (int nID : bufButton) {
        if (nID == 0) {
            m_wndToolBar.addSeparator();
            continue;
        }
        QAction* pAction = m_wndToolBar.addAction(QString::number(nID));
        pAction->setProperty(COMMAND_ID_PROPERTY, nID);
        connect(pAction, &QAction::triggered, this, [this, nID] { OnCommand(nID); });
    }
    addToolBar(Qt::TopToolBarArea, &m_wndToolBar);
    // Built like every toolbar, but never shown.
    m_wndToolBar.hide();
    m_wndToolBar.toggleViewAction()->setEnabled(false);
    return 1;
}

int CMainFrame::OnCreate()
{
    if (!m_pMdiArea) return -1;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (!CreateToolBar()) {
        LogReport("도구 모음을 만들지 못했습니다.\n");
        return -1;
    }
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);
    EnableAutoHidePanes(CBRS_ALIGN_ANY);
    m_bEnableWindowsDialog = true;
    CreateDockingWindows();
    m_wndPaneBD.EnableDocking(CBRS_ALIGN_ANY);
    m_wndPaneInfoEboard.EnableDocking(CBRS_ALIGN_ANY);
    addDockWidget(Qt::LeftDockWidgetArea, &m_wndPaneBD);
    splitDockWidget(&m_wndPaneBD, &m_wndPaneInfoEboard, Qt::Vertical);
    // A docked pane gives its list its whole width: the column is widened
    // where a list would not show its columns whole inside its frame.
    resizeDocks({&m_wndPaneBD},
                {std::max({m_wndPaneBD.GetInitialSize().width(), m_wndPaneBD.GetFittingWidth(),
                           m_wndPaneInfoEboard.GetFittingWidth()})},
                Qt::Horizontal);
    resizeDocks({&m_wndPaneBD, &m_wndPaneInfoEboard},
                {m_wndPaneBD.GetInitialSize().height(), m_wndPaneInfoEboard.GetInitialSize().height()}, Qt::Vertical);
    if (m_pAutoHide) {
        m_pAutoHide->AddPane(&m_wndPaneBD);
        m_pAutoHide->AddPane(&m_wndPaneInfoEboard);
    }
    // The last step that can fail: a stop asked for meanwhile ends the
    // creation before anything is handed to another thread, and the board
    // is not connected.
    if (IsStopRequestedBefore("eboard-start")) return -1;
    g_pPaneBD.store(&m_wndPaneBD);
    if (g_pManNetCommPoll) g_pManNetCommPoll->SetPollCallback(&OnPollCycleDone);
    StartEBoardSenders(m_EBoardLinks);
    return 0;
}

void CMainFrame::EnableAutoHidePanes(uint32_t dwDockStyle)
{
    m_pAutoHide = std::make_unique<CAutoHidePanes>(this, dwDockStyle);
}

void CMainFrame::CreateDockingWindows()
{
    m_wndPaneBD.Create(QStringLiteral("주차 상황"), this, QRect(0, 0, 220, 140), true, ID_PANE_BD, 0x56001440);
    m_wndPaneInfoEboard.Create(QStringLiteral("장치 정보"), this, QRect(0, 0, 400, 100), true, ID_PANE_INFO_EBOARD,
                               0x56008240);
}

void CMainFrame::OnDestroy()
{
    m_bDestroyed = true;
    g_pPaneBD.store(nullptr);
    StopEBoardSenders(m_EBoardLinks);
}

void CMainFrame::closeEvent(QCloseEvent* pEvent)
{
    if (m_bDestroyed) {
        pEvent->accept();
        return;
    }
    // Every document closes first; each view unregisters from its drawing.
    for (CChildFrame* pFrame : GetChildFrames()) pFrame->close();
    // Only a window that stood has a layout to keep.
    if (isVisible()) SaveWorkspaceState();
    OnDestroy();
    pEvent->accept();
    // Deleted like a framework frame once its window is gone, but never
    // under a command that is still running (a stop request can close the
    // window from inside a dialog that one of its menu items opened).
    if (m_nCommandDepth > 0) m_bDeleteWhenIdle = true;
    else deleteLater();
}

void CMainFrame::changeEvent(QEvent* pEvent)
{
    // A maximised drawing window would put its caption into this one.
    if (pEvent->type() == QEvent::WindowTitleChange && !m_strTitle.isEmpty() && windowTitle() != m_strTitle)
        setWindowTitle(m_strTitle);
    QMainWindow::changeEvent(pEvent);
}

void CMainFrame::SaveWorkspaceState()
{
    QSettings settings(QStringLiteral("Parvio"), QStringLiteral("Parvio"));
    settings.setValue(QStringLiteral("Workspace/MainFrame/Geometry"), saveGeometry());
    settings.setValue(QStringLiteral("Workspace/MainFrame/State"), saveState());
}

void CMainFrame::OnChildFrameOpened(CChildFrame* pFrame)
{
    connect(pFrame, &CChildFrame::Closed, this, [this] { UpdateMenuBar(); });
    UpdateMenuBar();
}

QList<CChildFrame*> CMainFrame::GetChildFrames() const
{
    QList<CChildFrame*> frames;
    if (!m_pMdiArea) return frames;
    const QList<QMdiSubWindow*> windows = m_pMdiArea->subWindowList();
    for (QMdiSubWindow* pWnd : windows) {
        auto* pFrame = qobject_cast<CChildFrame*>(pWnd);
        // A closed frame waits for its deletion without a view.
        if (pFrame && pFrame->GetActiveView()) frames.append(pFrame);
    }
    return frames;
}

CChildFrame* CMainFrame::MDIGetActive() const
{
    auto* pFrame = m_pMdiArea ? qobject_cast<CChildFrame*>(m_pMdiArea->activeSubWindow()) : nullptr;
    return pFrame && pFrame->GetActiveView() ? pFrame : nullptr;
}

void CMainFrame::LoadMenus()
{
    const CommandFn fnCommand = [this](int nID) { OnCommand(nID); };
    m_bufMenuMain = LoadMenuPopups(IDR_MAINFRAME, this, fnCommand);
    m_bufMenuDoc = LoadMenuPopups(IDR_ParvioTYPE, this, fnCommand);
    for (QMenu* pMenu : m_bufMenuMain + m_bufMenuDoc) {
        const bool bWindowMenu = pMenu->actions().size() > 0 &&
                                 pMenu->actions().front()->property(COMMAND_ID_PROPERTY).toInt() == ID_WINDOW_CASCADE;
        connect(pMenu, &QMenu::aboutToShow, this, [this, pMenu, bWindowMenu] {
            if (bWindowMenu) FillWindowList(pMenu);
            UpdateCommandUI(pMenu);
        });
    }
}

void CMainFrame::UpdateMenuBar()
{
    const int nIDMenu = GetChildFrames().isEmpty() ? IDR_MAINFRAME : IDR_ParvioTYPE;
    if (nIDMenu == m_nIDMenu) return;
    m_nIDMenu = nIDMenu;
    // Only the bar's entries change; the popups stay as they are (clear()
    // leaves actions alone that their popup owns).
    QMenuBar* pBar = menuBar();
    pBar->clear();
    for (QMenu* pMenu : nIDMenu == IDR_MAINFRAME ? m_bufMenuMain : m_bufMenuDoc) pBar->addMenu(pMenu);
}

void CMainFrame::UpdateCommandUI(QMenu* pMenu)
{
    // An item without a handler is shown disabled.
    for (QAction* pAction : pMenu->actions()) {
        const QVariant id = pAction->property(COMMAND_ID_PROPERTY);
        if (id.isValid()) pAction->setEnabled(IsCommandHandled(id.toInt()) != 0);
    }
}

void CMainFrame::FillWindowList(QMenu* pMenu)
{
    // The list of windows is made afresh as the popup opens, when none of
    // its entries can be running; the windows dialog's item is made once
    // and kept, since its command outlives popups and windows alike.
    for (QAction* pAction : pMenu->actions())
        if (pAction->property(WINDOW_LIST_PROPERTY).toBool()) delete pAction;
    if (m_pWindowsDialogAction) pMenu->removeAction(m_pWindowsDialogAction);
    const QList<CChildFrame*> frames = GetChildFrames();
    auto addItem = [&](QAction* pAction) {
        pAction->setProperty(WINDOW_LIST_PROPERTY, true);
        pMenu->addAction(pAction);
    };
    if (!frames.isEmpty()) {
        auto* pSeparator = new QAction(pMenu);
        pSeparator->setSeparator(true);
        addItem(pSeparator);
    }
    for (int i = 0; i < frames.size() && i < 9; ++i) {
        CChildFrame* pFrame = frames[i];
        auto* pAction = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(pFrame->windowTitle()), pMenu);
        pAction->setCheckable(true);
        pAction->setChecked(pFrame == MDIGetActive());
        connect(pAction, &QAction::triggered, this, [this, pFrame] { m_pMdiArea->setActiveSubWindow(pFrame); });
        addItem(pAction);
    }
    if (m_bEnableWindowsDialog) {
        if (!m_pWindowsDialogAction) {
            m_pWindowsDialogAction = new QAction(LoadAppString(IDS_WINDOWS_MANAGER), pMenu);
            m_pWindowsDialogAction->setProperty(COMMAND_ID_PROPERTY, ID_WINDOW_MANAGER);
            connect(m_pWindowsDialogAction, &QAction::triggered, this, [this] { OnCommand(ID_WINDOW_MANAGER); });
        }
        pMenu->addAction(m_pWindowsDialogAction);
    }
}

int CMainFrame::IsCommandHandled(int nID) const
{
    if (MDIGetActive() && CParvioView::HandlesCommand(nID)) return 1;
    switch (nID) {
    case ID_WINDOW_MANAGER:
    case ID_SETTING_BDI:
    case ID_WINDOW_TILE_QUAD:
    case ID_SETTING_CDA:
    case ID_APP_EXIT: return 1;
    case ID_WINDOW_CASCADE:
    case ID_WINDOW_TILE_HORZ: return MDIGetActive() != nullptr;
    default: return CParvioApp::HandlesCommand(nID);
    }
}

void CMainFrame::OnCommand(int nID)
{
    ++m_nCommandDepth;
    RouteCommand(nID);
    // The window closed meanwhile: it goes once nothing runs from it, with
    // the next turn of the outermost event loop.
    if (--m_nCommandDepth == 0 && m_bDeleteWhenIdle) {
        m_bDeleteWhenIdle = false;
        deleteLater();
    }
}

void CMainFrame::RouteCommand(int nID)
{
    if (CChildFrame* pFrame = MDIGetActive())
        if (pFrame->GetActiveView()->OnCmdMsg(nID)) return;
    switch (nID) {
    case ID_WINDOW_MANAGER: OnWindowManager(); return;
    case ID_SETTING_BDI: OnSettingBdi(); return;
    case ID_WINDOW_TILE_QUAD: OnWindowTileQuad(); return;
    case ID_SETTING_CDA: OnSettingCda(); return;
    case ID_APP_EXIT: close(); return;
    case ID_WINDOW_CASCADE: Cascade(); return;
    case ID_WINDOW_TILE_HORZ: TileHorizontally(); return;
    default: break;
    }
    if (CParvioApp* pApp = AfxGetApp()) pApp->OnCmdMsg(nID);
}

void CMainFrame::OnSettingBdi()
{
    // No drawing window may use the drawing data the settings edit: all of
    // them close, also those no record reaches any more.
    for (CChildFrame* pFrame : GetChildFrames()) pFrame->close();
    {
        CDrawingDataLock lock;
        for (int32_t idxSlot = 0; g_InfoBDA.pBDI && idxSlot < g_InfoBDA.nSlotAlloc; ++idxSlot)
            g_InfoBDA.pBDI[idxSlot].pView = nullptr;
    }
    {
        CDlgSettingBDI dlg(nullptr);
        dlg.DoModal();
    }
    m_wndPaneBD.UpdateList(1);
}

void CMainFrame::OnSettingCda()
{
    // Modal, afresh each time; the links, the poll and the e-board sender
    // go on meanwhile.
    CDlgSettingCDA dlg(nullptr);
    dlg.DoModal();
}

void CMainFrame::OnWindowTileQuad()
{
    if (!g_InfoBDA.pBDI || g_InfoBDA.nSlotAlloc < 4) return;
    CParvioView* bufView[4];
    for (int i = 0; i < 4; ++i) {
        bufView[i] = g_InfoBDA.pBDI[i].pView;
        if (!bufView[i]) return;
    }
    // The frame's client area (below the menu) less the parking pane's width.
    const int W = width() - m_wndPaneBD.frameGeometry().width();
    const int H = height() - (menuWidget() ? menuWidget()->height() : 0);
    const QRect bufRect[4] = {QRect(0, 0, W / 2, H / 2), QRect(W / 2, 0, W / 2, H / 2),
                              QRect(0, H / 2, W / 2, H / 2), QRect(W / 2, H / 2, W / 2, H / 2)};
    for (int i = 0; i < 4; ++i)
        if (QWidget* pFrame = bufView[i]->parentWidget()) pFrame->setGeometry(bufRect[i]);
}

void CMainFrame::Cascade()
{
    // Staggered by a title-bar height, bottom of the stack first, so the
    // active window ends in front; each keeps a usable drawing.
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* pWnd : m_pMdiArea->subWindowList(QMdiArea::StackingOrder)) {
        auto* pFrame = qobject_cast<CChildFrame*>(pWnd);
        if (pFrame && pFrame->GetActiveView() && !pFrame->isMinimized()) windows.append(pFrame);
    }
    if (windows.isEmpty()) return;
    const std::vector<QRect> rects =
        CascadeLayout(m_pMdiArea->viewport()->size(), int(windows.size()), MdiTitleBarHeight(windows.front()));
    for (int i = 0; i < windows.size(); ++i) {
        windows[i]->showNormal();
        windows[i]->setGeometry(rects[size_t(i)]);
        windows[i]->raise();
    }
}

void CMainFrame::TileHorizontally()
{
    // One above the other, each the document area's full width.
    QList<CChildFrame*> frames;
    for (CChildFrame* pFrame : GetChildFrames())
        if (!pFrame->isMinimized()) frames.append(pFrame);
    if (frames.isEmpty()) return;
    const QRect rcArea = m_pMdiArea->viewport()->rect();
    const int nHeight = rcArea.height() / frames.size();
    for (int i = 0; i < frames.size(); ++i) {
        frames[i]->showNormal();
        frames[i]->setGeometry(0, i * nHeight, rcArea.width(), nHeight);
    }
}

void CMainFrame::OnWindowManager()
{
    CWindowsDlg dlg(m_pMdiArea, this);
    dlg.exec();
}
