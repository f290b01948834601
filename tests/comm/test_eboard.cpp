#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "CommTestUtil.h"
#include "support/TestBoard.h"
#include "comm/EBoardSender.h"
#include "comm/ManNetCommPoll.h"
#include "comm/StatusBuf.h"
#include "model/DevTable.h"
#include "model/InfoBDA.h"
#include "platform/AsyncSocket.h"
#include "platform/LogHook.h"
#include "platform/StopRequest.h"
#include "support/WaitUntil.h"

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::CTestBoard;

std::vector<uint8_t> Bytes(std::initializer_list<int> il)
{
    std::vector<uint8_t> v;
    for (int b : il) v.push_back(static_cast<uint8_t>(b));
    return v;
}

}  // namespace

TEST(EBoardPacket, TheFrameOfTwelveAndThreeHundredFortyFiveFree)
{
    int32_t bufClr[EBOARD_NUM_CLR];
    for (int32_t& c : bufClr) c = EBOARD_MSG_CLR;
    const char* pszMsg = "     0     0    12   345";
    uint8_t buf[EBOARD_SEND_BUF];
    ASSERT_EQ(MakeEBoardPacket(0, pszMsg, bufClr, buf), 67);

    std::vector<uint8_t> expected = Bytes({0x10, 0x02, 0x00, 0x00, 0x3C, 0x54, 0x00, 0x01, 0xF0, 0x93, 0x00, 0x00,
                                           0x00, 0x00, 0xFF, 0xFF, 0x00});
    expected.insert(expected.end(), 24, 0x02);
    expected.insert(expected.end(), pszMsg, pszMsg + 24);
    expected.push_back(0x10);
    expected.push_back(0x03);
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 67), expected);

    // Address and colours are taken as their low bytes; a DLE in the text is not escaped.
    bufClr[0] = 0x1234;
    ASSERT_EQ(MakeEBoardPacket(0x1A5, "\x10", bufClr, buf), 21);
    EXPECT_EQ(buf[2], 0xA5);
    EXPECT_EQ(buf[4], 14);
    EXPECT_EQ(buf[17], 0x34);
    EXPECT_EQ(buf[18], 0x10);
}

namespace {

double SecondsBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// The drawing at base position 1 with 12 free sensors behind SCM index 13
// and 345 free ones behind SCM indexes 0 to 2, plus parked sensors and an
// LGM that must not count. No CCM is configured, so the poll manager runs
// no links and the test writes the states itself.
class EBoardSenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDevTable();
        FreeInfoBDA(g_InfoBDA);
        g_pManNetCommPoll = new CManNetCommPoll;
        StatusBuf& sb = *g_pManNetCommPoll->GetStatusBuf();
        BDInfo& r = commtest::MakeBoardDrawing();
        auto add = [&](uint8_t byKind, int s, int d, uint8_t byStatus) {
            commtest::AddPlacement(r, byKind, 0, s, d);
            WriteResByte(sb[0].bufSCM[s], byKind == DI_KIND_USM ? d + RES_OFS_USM : d + RES_OFS_LGM, byStatus);
        };
        for (int d = 0; d < 12; ++d) add(DI_KIND_USM, 13, d, 1);
        for (int i = 0; i < 345; ++i) add(DI_KIND_USM, i / 115, i % 115, 0x84);
        add(DI_KIND_USM, 14, 0, 3);
        add(DI_KIND_LGM, 13, 0, 1);
        g_bufEBoardHost[0] = {"127.0.0.1", m_board.Port(), 0};
    }
    void TearDown() override
    {
        StopEBoardSenders(m_links);
        delete g_pManNetCommPoll;
        g_pManNetCommPoll = nullptr;
        FreeInfoBDA(g_InfoBDA);
    }
    CTestBoard m_board;
    CEBoardLinks m_links;
    CLogRecorder m_log;
};

}  // namespace

TEST_F(EBoardSenderTest, MessageCountsTheSecondBaseDrawing)
{
    EXPECT_EQ(MakeEBoardMessage(), "     0     0    12   345");
    FreeInfoBDA(g_InfoBDA);  // no drawing record at all: nothing to count
    EXPECT_EQ(MakeEBoardMessage(), "     0     0     0     0");
}

TEST_F(EBoardSenderTest, FirstFrameSoonAfterConnectingThenEveryFourSeconds)
{
    StartEBoardSenders(m_links);
    EXPECT_EQ(m_links.m_idxTHEBoard.load(), -1);
    ASSERT_TRUE(m_board.Accept(5000));
    const auto first = m_board.ReadFrame(5000);
    const auto tFirst = Clock::now();
    ASSERT_EQ(first.size(), 67u);
    EXPECT_EQ(CTestBoard::Text(first), "     0     0    12   345");
    EXPECT_LT(SecondsBetween(m_board.Accepted(), tFirst), 2.0);
    const auto second = m_board.ReadFrame(8000);
    ASSERT_EQ(second.size(), 67u);
    EXPECT_GE(SecondsBetween(tFirst, Clock::now()), 3.5);
    EXPECT_GE(m_log.Count("[ 0] 127.0.0.1 : ERROR: TCP not Connencted\n"), 1u);
    EXPECT_EQ(m_log.Count("[ 0] 127.0.0.1 : ERROR: TCP Connencted\n"), 2u);
}

TEST_F(EBoardSenderTest, StopDuringThePauseClosesTheConnection)
{
    StartEBoardSenders(m_links);
    ASSERT_TRUE(m_board.Accept(5000));
    ASSERT_EQ(m_board.ReadFrame(5000).size(), 67u);
    StopEBoardSenders(m_links);  // the pause ends at once and the thread answers
    EXPECT_EQ(m_links.m_bufStopTHEBoard[0].load(), 0);
    EXPECT_FALSE(m_links.m_bufManClNetComm[0].IsConnected());
    EXPECT_TRUE(m_board.SeesClose(1000));
}

TEST_F(EBoardSenderTest, ADroppedBoardIsReconnected)
{
    StartEBoardSenders(m_links);
    ASSERT_TRUE(m_board.Accept(5000));
    ASSERT_EQ(m_board.ReadFrame(5000).size(), 67u);
    m_board.CloseConn();
    // The next send goes into the closed connection; one after it fails and
    // closes the client, whose reconnect follows that pass's pause.
    ASSERT_TRUE(m_board.Accept(20000));
    EXPECT_EQ(m_board.ReadFrame(5000).size(), 67u);
}

TEST_F(EBoardSenderTest, AnUnreachableBoardIsRetriedUntilStopped)
{
    const CClosedPort gone;  // a port that nobody listens on
    ASSERT_GT(gone.Port(), 0);
    g_bufEBoardHost[0].nPort = gone.Port();
    StartEBoardSenders(m_links);
    const auto tEnd = Clock::now() + std::chrono::seconds(20);
    while (m_log.Count("[ 0] 127.0.0.1 : ERROR: TCP not Connencted\n") < 3 && Clock::now() < tEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(m_log.Count("[ 0] 127.0.0.1 : ERROR: TCP not Connencted\n"), 3u);
    EXPECT_FALSE(m_links.m_bufManClNetComm[0].IsConnected());
    StopEBoardSenders(m_links);
    EXPECT_EQ(m_log.Count("[ 0] 127.0.0.1 : ERROR: TCP Connencted\n"), 0u);
}

namespace {

// A board whose accept queue is full: it listens with no room for a
// connection beyond the one already waiting, so a new one stays under way
// (its handshake goes unanswered) for as long as the queue stays full.
class CFullBoard {
public:
    CFullBoard() : m_board(0), m_fdFiller(commtest::ConnectLoopback(m_board.Port())) {}
    ~CFullBoard()
    {
        if (m_fdFiller >= 0) close(m_fdFiller);
    }
    int Port() const { return m_board.Port(); }
    bool IsFull() const { return m_fdFiller >= 0; }
    // Takes the waiting connection; true when no other one waits behind it.
    bool NothingElseWaits() { return m_board.Accept(0) && !m_board.Accept(0); }

private:
    CTestBoard m_board;
    int m_fdFiller;
};

std::atomic<int> g_nConnects{0};
std::atomic<int> g_nSends{0};

// The stop lands as the first connection attempt begins: after the look
// before it, while the attempt is under way.
void StopAtFirstConnect(SocketCall call, unsigned)
{
    if (call == SocketCall::Connect && ++g_nConnects == 1) RequestStop();
    if (call == SocketCall::Send) ++g_nSends;
}

}  // namespace

// A stop during a connection attempt that is still under way leaves the
// attempt: no further connect, no connection, no frame, and the thread
// tries no other connection for as long as it runs.
TEST_F(EBoardSenderTest, AStopDuringAConnectionUnderWayLeavesIt)
{
    CFullBoard board;
    ASSERT_TRUE(board.IsFull());
    g_bufEBoardHost[0].nPort = board.Port();
    g_nConnects = 0;
    g_nSends = 0;
    struct Unhook {
        ~Unhook()
        {
            SetSocketCallHook(nullptr);
            ClearStopRequest();
        }
    } unhook;
    SetSocketCallHook(&StopAtFirstConnect);
    StartEBoardSenders(m_links);
    // The attempt has ended once the thread says it is not connected; two
    // more passes show it makes no new one.
    EXPECT_TRUE(WaitUntil([&] { return m_log.Count("[ 0] 127.0.0.1 : ERROR: TCP not Connencted\n") >= 3; }));
    EXPECT_EQ(g_nConnects.load(), 1);
    EXPECT_EQ(g_nSends.load(), 0);
    EXPECT_FALSE(m_links.m_bufManClNetComm[0].IsConnected());
    StopEBoardSenders(m_links);
    EXPECT_EQ(m_links.m_bufStopTHEBoard[0].load(), 0);
    EXPECT_EQ(m_log.Count("[ 0] 127.0.0.1 : ERROR: TCP Connencted\n"), 0u);
    EXPECT_TRUE(board.NothingElseWaits());
}
