// A stop (SIGTERM) at each step of start-up that would reach outside the
// program: from that moment on no controller port is bound, the board gets
// no connection and no frame, no file is made, changed or removed, and a
// main window that had not shown yet never shows. The stop is asked for
// from inside the step's own look at it, on the thread taking the step, so
// every case lands exactly where it names.
#include <QMainWindow>
#include <QPointer>
#include <QSettings>
#include <csignal>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>

#include "AppFixture.h"
#include "comm/CommTestUtil.h"
#include "comm/ManNetCommPoll.h"
#include "platform/AsyncSocket.h"
#include "platform/StopRequest.h"
#include "ui/StopSignal.h"

namespace {

// What stands in a folder tree: every entry with its identity, size and
// times, folders included (a file made and removed again changes its
// folder's times).
struct EntryState {
    ino_t nInode;
    off_t nSize;
    int64_t nMtimeNs;
    int64_t nCtimeNs;
    bool operator==(const EntryState&) const = default;
};
using TreeState = std::map<std::string, EntryState>;

void AddEntry(TreeState& tree, const std::filesystem::path& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return;
    tree[path.string()] = {st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
                           st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec};
}

TreeState StateOf(const std::vector<std::filesystem::path>& roots)
{
    TreeState tree;
    for (const auto& root : roots) {
        AddEntry(tree, root);
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root, ec)) AddEntry(tree, e.path());
    }
    return tree;
}

// The one start under watch (the hooks are plain function pointers).
struct StopStepWatch {
    std::mutex mutex;
    std::string strStopAt;
    std::vector<std::filesystem::path> roots;
    std::set<std::string> stepsSeen;
    bool bStopped = false;
    TreeState filesAtStop;
    std::vector<std::string> callsAfterStop;
    std::atomic<int> nBoardFrames{0};
};
StopStepWatch* s_pWatch = nullptr;

void OnStep(const char* pszStep)
{
    StopStepWatch& w = *s_pWatch;
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        w.stepsSeen.insert(pszStep);
        if (w.bStopped || w.strStopAt != pszStep) return;
        w.bStopped = true;
    }
    // A step on the window thread once the board's sender runs: the sender
    // is let reach its pause after its first frame, so it takes no step of
    // its own at the same moment and the case stays the one it names.
    if (w.strStopAt == "show") WaitUntil([&] { return w.nBoardFrames.load() > 0; });
    w.filesAtStop = StateOf(w.roots);
    ::raise(SIGTERM);
}

void OnSocketCall(SocketCall call, unsigned nPort)
{
    StopStepWatch& w = *s_pWatch;
    if (call == SocketCall::Send) w.nBoardFrames.fetch_add(1);
    if (!IsStopRequested()) return;
    const char* pszCall = call == SocketCall::Bind ? "bind" : call == SocketCall::Connect ? "connect" : "send";
    std::lock_guard<std::mutex> lock(w.mutex);
    w.callsAfterStop.push_back(std::string(pszCall) + " port " + std::to_string(nPort));
}

// Notes whether the main window ever showed.
class CShowWatch : public QObject {
public:
    bool m_bShown = false;

protected:
    bool eventFilter(QObject* pObj, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Show && qobject_cast<CMainFrame*>(pObj)) m_bShown = true;
        return false;
    }
};

struct StopStep {
    const char* pszStep;
    // The step runs on the board sender's thread, beside the window
    // thread's own steps: the window may or may not have shown by then.
    bool bSenderThread;
    // The board may have been connected (and sent a frame) before the stop.
    bool bBoardBefore;
};
void PrintTo(const StopStep& c, std::ostream* pOs) { *pOs << c.pszStep; }

class StopAtStepTest : public CAppTest, public ::testing::WithParamInterface<StopStep> {
protected:
    void TearDown() override
    {
        SetStopStepHook(nullptr);
        SetSocketCallHook(nullptr);
        s_pWatch = nullptr;
        qApp->removeEventFilter(&m_show);
        CAppTest::TearDown();
    }

    StopStepWatch m_watch;
    CShowWatch m_show;
};

}  // namespace

TEST_P(StopAtStepTest, NothingNewReachesOutsideOnceTheStopIsAsked)
{
    const StopStep& step = GetParam();
    InstallStopSignalHandlers();
    UseDemoSite();
    // An interrupted save's leftover, which the loading removes, and a
    // stored layout, which start-up erases and a closing window rewrites.
    m_site.Write("InfoBDA.dat.saving-abc123", "half");
    {
        QSettings settings(QStringLiteral("Parvio"), QStringLiteral("Parvio"));
        settings.setValue(QStringLiteral("Workspace/MainFrame/State"), QByteArray("stale layout"));
    }
    const std::string strSettingsFile =
        QSettings(QStringLiteral("Parvio"), QStringLiteral("Parvio")).fileName().toStdString();
    m_watch.strStopAt = step.pszStep;
    m_watch.roots = {m_site.Path(), m_config.Path()};
    s_pWatch = &m_watch;
    qApp->installEventFilter(&m_show);
    SetSocketCallHook(&OnSocketCall);
    SetStopStepHook(&OnStep);

    QPointer<CMainFrame> pFrame = Start();
    // A window that stood closes as for any stop, through its own loop.
    EXPECT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return pFrame.isNull();
    }));
    SetStopStepHook(nullptr);
    SetSocketCallHook(nullptr);

    ASSERT_TRUE(m_watch.bStopped) << "start-up never reached the step " << step.pszStep;
    EXPECT_TRUE(IsStopRequested());
    EXPECT_EQ(m_watch.callsAfterStop, std::vector<std::string>{});
    if (!step.bSenderThread) {
        EXPECT_FALSE(m_show.m_bShown);
    }
    // Only a window that stood saves its layout as it closes.
    TreeState filesNow = StateOf(m_watch.roots);
    if (m_show.m_bShown) {
        for (TreeState* pTree : {&filesNow, &m_watch.filesAtStop}) {
            pTree->erase(strSettingsFile);
            for (auto it = pTree->begin(); it != pTree->end();) {
                if (strSettingsFile.rfind(it->first + "/", 0) == 0) it = pTree->erase(it);
                else ++it;
            }
        }
    }
    EXPECT_EQ(filesNow == m_watch.filesAtStop, true) << "a file changed after the stop";
    // Whatever was opened before the stop is closed again.
    EXPECT_EQ(g_pManNetCommPoll, nullptr);
    EXPECT_FALSE(ListensHere(g_nCCMPortBase + 1));
    EXPECT_FALSE(ListensHere(g_nCCMPortBase + 2));
    if (!step.bBoardBefore) {
        EXPECT_FALSE(m_board.HasPendingConnection());
    }
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    StartSteps, StopAtStepTest,
    ::testing::Values(StopStep{"instance-lock", false, false}, StopStep{"settings", false, false},
                      StopStep{"load-data", false, false}, StopStep{"ccm-port", false, false},
                      StopStep{"listen", false, false}, StopStep{"poll-thread", false, false},
                      StopStep{"eboard-start", false, false}, StopStep{"eboard-connect", true, false},
                      StopStep{"eboard-send", true, true}, StopStep{"show", false, true}),
    [](const auto& info) {
        std::string strName = info.param.pszStep;
        for (char& c : strName)
            if (c == '-') c = '_';
        return strName;
    });
