// The real executable on a scratch copy of the demo site, with simulated
// controllers on the real ports and a simulated board on port 5000.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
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

    // The board serves one connection after the other: the first it sees
    // is this test's own, so the program never connected.
    int fd = -1;
    const int nPort = ConnectFrom(5000, fd);
    ASSERT_GT(nPort, 0);
    const std::string strFirst = board.WaitLine("connection from");
    EXPECT_NE(strFirst.find(":" + std::to_string(nPort)), std::string::npos) << board.Transcript();
    ::close(fd);
}
