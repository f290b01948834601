#pragma once
// The main window. Its constructor loads the site and starts the controller
// links; its creation builds the panes, hands over the cycle-complete
// callback and starts the e-board sender; closing and deleting it stop all
// of that again in reverse order.
#include <QMainWindow>
#include <QString>
#include <QToolBar>
#include <cstdint>
#include <memory>

#include "comm/EBoardSender.h"
#include "ui/Panes.h"

class CAutoHidePanes;
class CChildFrame;
class QMdiArea;
class QMenu;

constexpr uint32_t FWS_ADDTOTITLE = 0x8000;

class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    CMainFrame();
    ~CMainFrame() override;

    // Creates the window from resource nIDResource: caption, menus,
    // accelerators, document area, then the creation handler. 0 on failure.
    int LoadFrame(int nIDResource, uint32_t dwDefaultStyle);
    int PreCreateWindow(uint32_t& dwStyle);
    int OnCreate();
    void OnDestroy();
    void CreateDockingWindows();
    // Docked panes may auto-hide on the sides named (CBRS_ALIGN_* bits).
    void EnableAutoHidePanes(uint32_t dwDockStyle);
    CAutoHidePanes* GetAutoHidePanes() const { return m_pAutoHide.get(); }

    void OnSettingBdi();
    void OnSettingCda();
    void OnWindowTileQuad();
    void OnWindowManager();

    // Routes a command: active view, then this frame, then the application.
    // Nothing a command runs from (its menu, this frame) is freed before it
    // has returned, whatever windows it opens or closes meanwhile.
    void OnCommand(int nID);
    int IsCommandHandled(int nID) const;

    // A new drawing window: the menu follows whether any is open.
    void OnChildFrameOpened(CChildFrame* pFrame);

    QMdiArea* GetMdiArea() const { return m_pMdiArea; }
    CChildFrame* MDIGetActive() const;
    QList<CChildFrame*> GetChildFrames() const;
    int GetMenuID() const { return m_nIDMenu; }

    // Members in the order they are built; destroyed in reverse.
    CEBoardLinks m_EBoardLinks;  // m_bufManClNetComm, m_bufStopTHEBoard, m_idxTHEBoard
    CPaneInfoEboard m_wndPaneInfoEboard;
    QToolBar m_wndToolBar;
    CPaneBD m_wndPaneBD;

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    QMenu* createPopupMenu() override { return nullptr; }

private:
    int CreateToolBar();
    void LoadMenus();
    void RouteCommand(int nID);
    void UpdateMenuBar();
    void UpdateCommandUI(QMenu* pMenu);
    void FillWindowList(QMenu* pMenu);
    void Cascade();
    void TileHorizontally();
    void SaveWorkspaceState();

    QMdiArea* m_pMdiArea = nullptr;
    QString m_strTitle;
    // Both menus are built once and only swapped on the menu bar: a command
    // started from one of them may change which one shows while it runs.
    QList<QMenu*> m_bufMenuMain;  // IDR_MAINFRAME: no drawing window open
    QList<QMenu*> m_bufMenuDoc;   // IDR_ParvioTYPE: drawing windows open
    QAction* m_pWindowsDialogAction = nullptr;
    int m_nIDMenu = 0;
    int m_nCommandDepth = 0;
    // Closed while a command ran: deleted once the outermost one returns.
    bool m_bDeleteWhenIdle = false;
    bool m_bEnableWindowsDialog = false;
    bool m_bDestroyed = false;
    // Declared after the panes, so it goes first: it hands their lists back.
    std::unique_ptr<CAutoHidePanes> m_pAutoHide;
};
