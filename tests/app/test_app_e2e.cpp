// The real executable on a scratch copy of the demo site, with simulated
// controllers on the real ports and a simulated board on port 5000.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "RealProgram.h"
#include "support/WaitUntil.h"

namespace {

// Whether process pid has a handler of its own for signal nSig.
bool CatchesSignal(pid_t pid, int nSig)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string strLine; std::getline(in, strLine);)
        if (strLine.rfind("SigCgt:", 0) == 0) return (std::stoull(strLine.substr(7), nullptr, 16) >> (nSig - 1)) & 1;
    return false;
}

// Whether the main thread of process pid sleeps waiting for events (in
// poll), as an event loop with nothing to do does.
bool WaitsForEvents(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long nCall = -1;
    if (!(in >> nCall)) return false;  // "running"
#ifdef SYS_poll
    if (nCall == SYS_poll) return true;
#endif
    return nCall == SYS_ppoll;
}

// A connection from this process to the loopback port; its local port, or
// -1. The socket is handed back in fd.
int ConnectFrom(int nPort, int& fd)
{
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(nPort));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) return -1;
    socklen_t nLen = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &nLen);
    return ntohs(addr.sin_port);
}

// The board serves one connection after the other: when the first it reports
// is this test's own, the program never connected.
void ExpectTheBoardNeverServedTheProgram(CChildProcess& board)
{
    int fd = -1;
    const int nPort = ConnectFrom(5000, fd);
    ASSERT_GT(nPort, 0);
    std::string strPort = ":";
    strPort += std::to_string(nPort);
    EXPECT_NE(board.WaitLine("connection from").find(strPort), std::string::npos) << board.Transcript();
    ::close(fd);
}

// Every entry below dir with the bytes of each file.
std::map<std::string, std::vector<unsigned char>> Snapshot(const std::filesystem::path& dir)
{
    std::map<std::string, std::vector<unsigned char>> entries;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        entries[e.path().string()] = e.is_regular_file() ? ReadFileBytes(e.path().string()) : std::vector<unsigned char>{};
    return entries;
}

}  // namespace

TEST(AppEndToEnd, BoardFollowsTheSimulatedStatesAndClosingEndsCleanly)
{
    CTempDir site;
    CopyDemoSite(site.Path());
    CChildProcess board(EBOARD_SIM_PATH, {"--bind", "127.0.0.1", "--port", "5000"});
    ASSERT_NE(board.WaitLine("listening on"), "") << board.Transcript();
    std::unique_ptr<CChildProcess> pParvio = StartParvioIn(site.Path());
    ASSERT_TRUE(pParvio->Started());
    ASSERT_NE(board.WaitLine("connection from", 30000), "") << board.Transcript();

    const std::string strSite = site.Path().string();
    // B3F (CCM 1): every sensor free. B4F (CCM 2): every other sensor free.
    CChildProcess ccm1(CCM_SIM_PATH, {"--ccm", "1", "--host", "127.0.0.1", "--config", strSite, "--state", "1"});
    CChildProcess ccm2(CCM_SIM_PATH, {"--ccm", "2", "--host", "127.0.0.1", "--config", strSite, "--pattern", "1,2"});
    ASSERT_NE(ccm1.WaitLine("connected to", 30000), "") << ccm1.Transcript();
    ASSERT_NE(ccm2.WaitLine("connected to", 30000), "") << ccm2.Transcript();

    // Before any poll every sensor counts as parked; once both floors were
    // polled the board shows 24 free on B3F and 12 on B4F.
    EXPECT_NE(board.WaitLine("board: 0 0 24 12", 90000), "") << board.Transcript();
    EXPECT_NE(board.Transcript().find("board: 0 0 0 0"), std::string::npos);
    EXPECT_EQ(board.Transcript().find("malformed"), std::string::npos) << board.Transcript();

    // SIGTERM closes the main window like the operator would: the sender
    // closes its connection, the link threads close the controllers'.
    EXPECT_EQ(pParvio->Terminate(), 0);
    EXPECT_NE(board.WaitLine("connection closed by server", 10000), "") << board.Transcript();
    EXPECT_EQ(ccm1.WaitExit(), 0) << ccm1.Transcript();
    EXPECT_EQ(ccm2.WaitExit(), 0) << ccm2.Transcript();
}

// A configuration text of 2,000 invalid lines holds start-up in its one box;
// a stop then ends the program at once and cleanly, before the ports, the
// window or the board's sender are made.
TEST(AppEndToEnd, AStopDuringAStartUpBoxEndsTheProgramBeforeItConnects)
{
    CTempDir site;
    std::string strFlood = "SCM\n001\nUSM\n";
    for (int i = 0; i < 2000; ++i) strFlood += "200 1 0 129 300 100 05 03\n";
    site.Write("DebugData_CCM1.txt", strFlood);
    CChildProcess board(EBOARD_SIM_PATH, {"--bind", "127.0.0.1", "--port", "5000"});
    ASSERT_NE(board.WaitLine("listening on"), "") << board.Transcript();
    std::unique_ptr<CChildProcess> pParvio = StartParvioIn(site.Path());
    ASSERT_TRUE(pParvio->Started());
    // Once the program handles the signal itself, a stop is a stop, not a kill.
    ASSERT_TRUE(WaitUntil([&] { return CatchesSignal(pParvio->Pid(), SIGTERM); }, 30000));
    EXPECT_EQ(pParvio->Terminate(), 0);

    ExpectTheBoardNeverServedTheProgram(board);
}

// A stop that comes before the program runs any code of its own, from a
// starter that left SIGTERM blocked (the mask and the pending signal pass
// through exec): the program ends with status 0 before it opens a port,
// connects to the board or writes anything.
TEST(AppEndToEnd, AStopBeforeTheProgramRunsEndsItWithStatusZeroAndNothingDone)
{
    CTempDir site;
    CopyDemoSite(site.Path());
    const auto siteBefore = Snapshot(site.Path());
    // Home and settings of the program: the settings it writes would land here.
    CTempDir home;
    const std::string strHome = home.Path().string();
    CChildProcess board(EBOARD_SIM_PATH, {"--bind", "127.0.0.1", "--port", "5000"});
    ASSERT_NE(board.WaitLine("listening on"), "") << board.Transcript();
    // CCM 1 tries the program's first controller port every millisecond for
    // as long as the program lives.
    CChildProcess ccm1(CCM_SIM_PATH, {"--ccm", "1", "--host", "127.0.0.1", "--retry", "1"});
    ASSERT_NE(ccm1.WaitLine("cannot connect"), "") << ccm1.Transcript();

    ChildOptions opt;
    opt.blockedSignals = {SIGTERM};
    opt.env = {"QT_QPA_PLATFORM=offscreen", "HOME=" + strHome, "XDG_CONFIG_HOME=" + strHome,
               "XDG_CACHE_HOME=" + strHome, "XDG_DATA_HOME=" + strHome, "XDG_STATE_HOME=" + strHome};
    std::unique_ptr<CChildProcess> pParvio;
    {
        CCurrentDirGuard cwd(site.Path());
        pParvio = std::make_unique<CChildProcess>(PARVIO_PATH, std::vector<std::string>{}, opt);
    }
    ASSERT_TRUE(pParvio->Started());
    ASSERT_EQ(::kill(pParvio->Pid(), SIGTERM), 0);
    EXPECT_EQ(pParvio->WaitExit(), 0) << pParvio->Transcript();

    EXPECT_EQ(ccm1.Terminate(), 0);
    EXPECT_EQ(ccm1.Transcript().find("connected to"), std::string::npos) << ccm1.Transcript();
    ExpectTheBoardNeverServedTheProgram(board);
    EXPECT_TRUE(Snapshot(site.Path()) == siteBefore);
    EXPECT_TRUE(std::filesystem::is_empty(home.Path()));
}

// Site files that are no files: configuration texts as a named pipe nobody
// writes and as a link to an endless device, and the first drawing's image
// as a pipe too. The program neither hangs in an open nor reads without
// end: it reaches its first message, and a stop ends it with status 0
// (a program held in an open would let no stop end it).
TEST(AppEndToEnd, SiteFilesThatAreNoFilesHoldNothingAndAStopEndsTheProgram)
{
    CTempDir site;
    CopyDemoSite(site.Path());
    for (const char* pszName : {"DebugData_CCM1.txt", "Overview.png"}) {
        std::filesystem::remove(site.Path() / pszName);
        ASSERT_EQ(mkfifo((site.Path() / pszName).c_str(), 0644), 0);
    }
    std::filesystem::remove(site.Path() / "DebugData_CCM2.txt");
    std::filesystem::create_symlink("/dev/zero", site.Path() / "DebugData_CCM2.txt");
    CChildProcess board(EBOARD_SIM_PATH, {"--bind", "127.0.0.1", "--port", "5000"});
    ASSERT_NE(board.WaitLine("listening on"), "") << board.Transcript();
    std::unique_ptr<CChildProcess> pParvio = StartParvioIn(site.Path());
    ASSERT_TRUE(pParvio->Started());
    // The first message (CCM 1's text cannot be read) waits for the
    // operator in an event loop of its own; a program held in an open never
    // gets there.
    ASSERT_TRUE(WaitUntil([&] { return WaitsForEvents(pParvio->Pid()); }, 30000)) << pParvio->Transcript();
    EXPECT_EQ(pParvio->Terminate(), 0);
    EXPECT_TRUE(std::filesystem::is_fifo(site.Path() / "DebugData_CCM1.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(site.Path() / "DebugData_CCM2.txt"));
}
