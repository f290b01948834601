// A second copy of the program on the same machine as a running one. The
// first copy is the real program on the real ports, polling a simulated
// controller and feeding a simulated board; the second is started in this
// process with ports and a board of its own, so only the one-copy lock
// stands between them.
#include <filesystem>
#include <set>

#include "AppFixture.h"
#include "RealProgram.h"
#include "comm/ManNetCommPoll.h"
#include "platform/Cp949.h"

namespace {

std::set<std::string> FileNames(const std::filesystem::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

}  // namespace

TEST_F(CAppTest, ASecondCopySaysSoAndEndsWhileTheFirstKeepsPolling)
{
    CopyDemoSite(m_site.Path());
    CChildProcess board(EBOARD_SIM_PATH, {"--bind", "127.0.0.1", "--port", "5000"});
    ASSERT_NE(board.WaitLine("listening on"), "") << board.Transcript();
    std::unique_ptr<CChildProcess> pFirst = StartParvioIn(m_site.Path());
    ASSERT_NE(board.WaitLine("connection from", 30000), "") << board.Transcript();
    CChildProcess ccm1(CCM_SIM_PATH,
                       {"--ccm", "1", "--host", "127.0.0.1", "--config", m_site.Path().string(), "--state", "1"});
    ASSERT_NE(ccm1.WaitLine("poll scm", 30000), "") << ccm1.Transcript();

    // The second copy, in the first one's site, under the program's own lock.
    g_pszInstanceName = INSTANCE_NAME_DEFAULT;
    const std::set<std::string> files = FileNames(m_site.Path());
    m_pCwd = std::make_unique<CCurrentDirGuard>(m_site.Path());
    EXPECT_EQ(Start(), nullptr);
    std::string strExpected;
    Utf8ToCp949(STR_ALREADY_RUNNING, strExpected);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{strExpected});
    EXPECT_EQ(g_pManNetCommPoll, nullptr);
    EXPECT_FALSE(m_board.HasPendingConnection());
    EXPECT_EQ(FileNames(m_site.Path()), files);

    // The first copy goes on: polled again, and its counts on the board.
    EXPECT_NE(ccm1.WaitLine("poll scm", 30000), "") << ccm1.Transcript();
    EXPECT_NE(board.WaitLine("board: 0 0 24 0", 30000), "") << board.Transcript();
    EXPECT_EQ(board.Transcript().find("connection closed"), std::string::npos) << board.Transcript();
    EXPECT_EQ(pFirst->Terminate(), 0);
    EXPECT_EQ(ccm1.WaitExit(), 0) << ccm1.Transcript();
}
