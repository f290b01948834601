#pragma once
// The application object: start-up in a fixed order, the one document type
// (document, child frame, drawing view), the application's own commands.
#include <QPointer>

#include "ui/MainFrm.h"
#include <memory>

#include "platform/InstanceLock.h"
#include "ui/DocTemplate.h"

class CChildFrame;
class CMainFrame;
class QMenu;
class QTranslator;
class QWidget;

class CParvioApp {
public:
    CParvioApp();
    virtual ~CParvioApp();
    CParvioApp(const CParvioApp&) = delete;
    CParvioApp& operator=(const CParvioApp&) = delete;

    // Needs the QApplication. 1: the message loop may run; 0: end.
    virtual int InitInstance();
    // Deletes a main frame that is still there (stopping all threads).
    virtual int ExitInstance();
    virtual void PreLoadState();
    virtual void LoadCustomState() {}
    virtual void SaveCustomState() {}

    void OnAppAbout();
    void OnFileNew();
    void OnFileOpen();
    // What Ctrl+O does once a file is chosen: one more view on base-drawing
    // position 0 (the file is never read), or, when an open document holds
    // the file already, that document's window activated.
    CChildFrame* OpenDocumentFile(const QString& strPath);
    // 1 when nID is one of the application's commands (and it ran).
    int OnCmdMsg(int nID);
    static int HandlesCommand(int nID);

    CMainFrame* GetMainFrame() const { return m_pMainWnd.data(); }
    CMultiDocTemplate* GetDocTemplate() const { return m_pDocTemplate.get(); }
    // Menus registered with the context-menu manager, by name.
    QMenu* GetContextMenu(const QString& strName) const;

    int m_bHiColorIcons;

protected:
    // The platform libraries; overridable so their failure paths can run.
    virtual int SocketInit();
    virtual int OleInit();
    virtual CMainFrame* CreateMainFrame();

private:
    QPointer<CMainFrame> m_pMainWnd;
    std::unique_ptr<CMultiDocTemplate> m_pDocTemplate;
    std::unique_ptr<QWidget> m_pMenuOwner;  // owns the registered context menus
    QMenu* m_pEditMenu = nullptr;
    std::unique_ptr<QTranslator> m_pQtTranslator;  // Qt's own texts in Korean, when installed
    CInstanceLock m_instanceLock;  // held from start-up until the threads have stopped
};

// What a second copy on the same machine says before it ends.
extern const char* const STR_ALREADY_RUNNING;

// The application object constructed last, and its main window.
CParvioApp* AfxGetApp();
QWidget* AfxGetMainWnd();

// Erases the stored window and pane layout under the settings key "Parvio".
void CleanWorkspaceState();
