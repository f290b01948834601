#include "ui/Parvio.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QSettings>
#include <QTranslator>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

#include "model/LogReport.h"
#include "platform/MessageBox.h"
#include "platform/StopRequest.h"
#include "platform/qt/KeyState.h"
#include "platform/TimeUtil.h"
#include "platform/Cp949.h"
#include "ui/AboutDlg.h"
#include "ui/AppMenus.h"
#include "ui/AppStrings.h"
#include "ui/ChildFrm.h"
#include "ui/MainFrm.h"
#include "ui/ParvioDoc.h"
#include "ui/ParvioView.h"
#include "ui/QtTranslations.h"
#include "ui/Resource.h"
#include "ui/ViewOpenRequest.h"

ViewOpenRequest g_ViewOpenReq = {0, 0, -1};

const char* const STR_ALREADY_RUNNING =
    "Parvio가 이미 실행 중입니다. 이 컴퓨터에서는 Parvio를 하나만 실행할 수 있으므로, 지금 시작한 "
    "Parvio는 제어기와 전광판에 연결하지 않고 끝납니다.";

namespace {

CParvioApp* s_pApp = nullptr;

constexpr uint32_t MAINFRAME_STYLE = 0xCF8000;  // overlapped window, FWS_ADDTOTITLE

std::unique_ptr<CParvioDoc> NewDoc() { return std::make_unique<CParvioDoc>(); }
CChildFrame* NewFrame() { return new CChildFrame; }
CParvioView* NewView() { return new CParvioView; }

// A message through the operator message-box hook, which takes code page
// 949 like every text of the core.
void ShowUtf8Box(const std::string& strUtf8)
{
    std::string strCp949;
    Utf8ToCp949(strUtf8, strCp949);
    AfxMessageBox(strCp949.c_str());
}

void ShowStringBox(int nID) { ShowUtf8Box(LoadAppString(nID).toStdString()); }

}  // namespace

CParvioApp* AfxGetApp() { return s_pApp; }

QWidget* AfxGetMainWnd() { return s_pApp ? s_pApp->GetMainFrame() : nullptr; }

void CleanWorkspaceState()
{
    QSettings settings(QStringLiteral("Parvio"), QStringLiteral("Parvio"));
    // Nothing stored, nothing to erase: the settings file is not rewritten
    // (nor made) for it.
    if (settings.childGroups().contains(QStringLiteral("Workspace"))) settings.remove(QStringLiteral("Workspace"));
}

CParvioApp::CParvioApp() : m_bHiColorIcons(1) { s_pApp = this; }

CParvioApp::~CParvioApp()
{
    ExitInstance();
    if (s_pApp == this) s_pApp = nullptr;
}

int CParvioApp::SocketInit()
{
    // Sockets work when one can be made.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    ::close(fd);
    return 1;
}

int CParvioApp::OleInit() { return 1; }

CMainFrame* CParvioApp::CreateMainFrame() { return new CMainFrame; }

int CParvioApp::InitInstance()
{
    // The drawing windows tell the left Shift key from the right one by the
    // key events this filter watches; without it neither modifier click works.
    InstallKeyStateFilter(QCoreApplication::instance());
    // Standard dialogs and message-box buttons read Korean whatever the
    // machine's locale: Qt's own catalogue, and Qt's own dialogs (a desktop's
    // file dialog would follow the desktop's language).
    if (!m_pQtTranslator) {
        m_pQtTranslator = std::make_unique<QTranslator>();
        if (!LoadQtKoreanTranslations(*m_pQtTranslator, QtTranslationsDir())) m_pQtTranslator.reset();
    }
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // Before any port, board connection or file write: a second copy would
    // find the controller ports taken, send zero counts to the board between
    // the running copy's frames and could save the drawings over its file.
    if (IsStopRequestedBefore("instance-lock")) return 0;
    const int nLock = m_instanceLock.Acquire();
    if (nLock == 0) {
        ShowUtf8Box(STR_ALREADY_RUNNING);
        return 0;
    }
    // Not knowing never keeps the car park's server from starting.
    if (nLock < 0) LogReport("cannot tell whether another copy runs: %s\n", std::strerror(errno));
    if (IsStopRequested()) return 0;
    if (!SocketInit()) {
        ShowStringBox(IDP_SOCKETS_INIT_FAILED);
        return 0;
    }
    if (!OleInit()) {
        ShowStringBox(IDP_OLE_INIT_FAILED);
        return 0;
    }
    // Settings key "Parvio"; whatever layout an earlier run stored is erased,
    // so every start has the layout the main frame builds.
    if (IsStopRequestedBefore("settings")) return 0;
    CleanWorkspaceState();
    PreLoadState();

    m_pDocTemplate = std::make_unique<CMultiDocTemplate>(IDR_ParvioTYPE, &NewDoc, &NewFrame, &NewView);

    CMainFrame* pMainFrame = CreateMainFrame();
    // A stop asked for during the boxes of the loading (configuration texts,
    // drawing file, ports) ends start-up here, before the window and the
    // board's sender exist; the boxes still to come were not shown.
    if (pMainFrame && IsStopRequested()) {
        delete pMainFrame;
        return 0;
    }
    // A stop during the window's creation ends start-up before the window
    // shows: a window that never stood goes without a trace (its layout is
    // saved only on a close, never by this delete).
    if (!pMainFrame || !pMainFrame->LoadFrame(IDR_MAINFRAME, MAINFRAME_STYLE) || IsStopRequestedBefore("show")) {
        // Its destructor stops the link and poll threads the constructor started.
        delete pMainFrame;
        return 0;
    }
    m_pMainWnd = pMainFrame;

    // The command line is read, and then nothing is done with it.
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("file"), QString());
    parser.parse(QCoreApplication::arguments());

    pMainFrame->showMaximized();
    pMainFrame->update();

    g_ViewOpenReq = {0, 0, -1};
    OnFileNew();
    // The view takes the request inside the new-document command, on this
    // thread; if no view was made there is nothing to wait for.
    return 1;
}

int CParvioApp::ExitInstance()
{
    if (m_pMainWnd) delete m_pMainWnd.data();
    // The ports are closed now: a copy started next finds them free.
    m_instanceLock.Release();
    delete m_pEditMenu;
    m_pEditMenu = nullptr;
    m_pMenuOwner.reset();
    m_pQtTranslator.reset();  // leaves the application with it
    return 0;
}

void CParvioApp::PreLoadState()
{
    if (m_pEditMenu) return;
    m_pMenuOwner = std::make_unique<QWidget>();
    m_pEditMenu = LoadPopupMenu(IDR_POPUP_EDIT, m_pMenuOwner.get(), [](int) {});
    m_pEditMenu->setObjectName(LoadAppString(IDS_EDIT_MENU));
}

QMenu* CParvioApp::GetContextMenu(const QString& strName) const
{
    return m_pEditMenu && m_pEditMenu->objectName() == strName ? m_pEditMenu : nullptr;
}

int CParvioApp::HandlesCommand(int nID)
{
    return nID == ID_APP_ABOUT || nID == ID_FILE_NEW || nID == ID_FILE_OPEN || nID == ID_FILE_SAVE;
}

int CParvioApp::OnCmdMsg(int nID)
{
    switch (nID) {
    case ID_APP_ABOUT: OnAppAbout(); return 1;
    case ID_FILE_NEW: OnFileNew(); return 1;
    case ID_FILE_OPEN: OnFileOpen(); return 1;
    case ID_FILE_SAVE: return 1;  // a document has nothing to write
    default: return 0;
    }
}

void CParvioApp::OnAppAbout()
{
    CAboutDlg dlg;
    dlg.DoModal();
}

void CParvioApp::OnFileNew()
{
    CMainFrame* pMainFrame = GetMainFrame();
    if (!pMainFrame || !m_pDocTemplate) return;
    if (CChildFrame* pFrame = m_pDocTemplate->OpenNewDocument(pMainFrame->GetMdiArea()))
        pMainFrame->OnChildFrameOpened(pFrame);
}

void CParvioApp::OnFileOpen()
{
    // The chosen file is never read: it only asks for one more view.
    const QString strPath = QFileDialog::getOpenFileName(GetMainFrame(), QString(), QString(),
                                                         QStringLiteral("모든 파일 (*.*)"));
    if (!strPath.isEmpty()) OpenDocumentFile(strPath);
}

CChildFrame* CParvioApp::OpenDocumentFile(const QString& strPath)
{
    CMainFrame* pMainFrame = GetMainFrame();
    if (!pMainFrame || !m_pDocTemplate) return nullptr;
    const std::string strCanonical = QFileInfo(strPath).absoluteFilePath().toStdString();
    // A file an open document already holds activates that document's
    // window instead of opening it a second time.
    for (QMdiSubWindow* pSub : pMainFrame->GetMdiArea()->subWindowList()) {
        auto* pFrame = qobject_cast<CChildFrame*>(pSub);
        if (pFrame && pFrame->GetActiveDocument() &&
            pFrame->GetActiveDocument()->GetPathName() == strCanonical) {
            pMainFrame->GetMdiArea()->setActiveSubWindow(pFrame);
            return pFrame;
        }
    }
    CChildFrame* pFrame = m_pDocTemplate->OpenNewDocument(pMainFrame->GetMdiArea());
    if (!pFrame) return nullptr;
    if (pFrame->GetActiveDocument()) pFrame->GetActiveDocument()->SetPathName(strCanonical);
    pMainFrame->OnChildFrameOpened(pFrame);
    return pFrame;
}
