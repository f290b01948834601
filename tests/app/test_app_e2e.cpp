// The real executable on a scratch copy of the demo site, with simulated
// controllers on the real ports and a simulated board on port 5000.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "support/TempDir.h"
#include "tools/ChildProcess.h"

TEST(AppEndToEnd, BoardFollowsTheSimulatedStatesAndClosingEndsCleanly)
{
    CTempDir site;
    for (const auto& e : std::filesystem::directory_iterator(PARVIO_EXAMPLES_DIR))
        std::filesystem::copy(e.path(), site.Path() / e.path().filename());
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    CChildProcess board(EBOARD_SIM_PATH, {"--bind", "127.0.0.1", "--port", "5000"});
    ASSERT_NE(board.WaitLine("listening on"), "") << board.Transcript();
    std::unique_ptr<CChildProcess> pParvio;
    {
        CCurrentDirGuard cwd(site.Path());
        pParvio = std::make_unique<CChildProcess>(PARVIO_PATH, std::vector<std::string>{});
    }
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
