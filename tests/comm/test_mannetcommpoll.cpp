#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "CommTestUtil.h"
#include "comm/EBoardSender.h"
#include "comm/ManNetCommPoll.h"
#include "model/InfoBDA.h"
#include "platform/LogHook.h"

using namespace commtest;

namespace {

std::atomic<int> g_nCycles{0};
void CountCycle() { ++g_nCycles; }

// A site of the given CCM and SCM indexes on a port base of its own.
class PollTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDevTable();
        g_nCycles = 0;
    }
    void TearDown() override
    {
        g_pManNetCommPoll = nullptr;
        FreeInfoBDA(g_InfoBDA);
        m_peers.clear();
        m_pPoll.reset();
        g_nCCMPortBase = CCM_PORT_BASE;
        ResetDevTable();
    }

    void Configure(std::initializer_list<std::pair<int, int>> ccmScm)
    {
        for (auto [c, s] : ccmScm) {
            g_DevTable.stCCM[c].bUse = 1;
            g_DevTable.stSCM[c][s].bUse = 1;
            if (std::find(m_ccms.begin(), m_ccms.end(), c) == m_ccms.end()) m_ccms.push_back(c);
        }
    }

    void Start()
    {
        for (int nAttempt = 0; nAttempt < 5; ++nAttempt) {
            std::vector<int> ids;
            for (int c : m_ccms) ids.push_back(c + 1);
            g_nCCMPortBase = FindFreePortBase(ids);
            m_pPoll = std::make_unique<CManNetCommPoll>();
            bool bAll = true;
            for (int c : m_ccms) bAll = bAll && m_pPoll->GetIdxErr(c) == NET_IDXERR_LISTENING;
            if (bAll) break;
        }
        for (int c : m_ccms) ASSERT_EQ(m_pPoll->GetIdxErr(c), NET_IDXERR_LISTENING);
        m_pPoll->SetPollCallback(&CountCycle);
    }

    CPeerCCM& Connect(int c, CPeerCCM::Responder fn)
    {
        m_peers.push_back(std::make_unique<CPeerCCM>(g_nCCMPortBase + c + 1, std::move(fn)));
        EXPECT_TRUE(WaitUntil([&] { return m_pPoll->IsConnected(c) == 1; }));
        return *m_peers.back();
    }

    Bytes Stored(int c, int s)
    {
        Bytes b;
        for (int i = 0; i < SCM_RES_BYTES; ++i) b.push_back(ReadResByte((*m_pPoll->GetStatusBuf())[c].bufSCM[s], i));
        return b;
    }
    int Valid(int c, int s) { return (*m_pPoll->GetStatusBuf())[c].bufSCM[s].bValid.load(); }
    int LastResult(int c) { return (*m_pPoll->GetStatusBuf())[c].nLastResult.load(); }

    std::vector<int> m_ccms;
    std::unique_ptr<CManNetCommPoll> m_pPoll;
    std::vector<std::unique_ptr<CPeerCCM>> m_peers;
};

TEST_F(PollTest, WithoutCcmsSweepsAreEmptyAndTheCallbackKeepsComing)
{
    m_pPoll = std::make_unique<CManNetCommPoll>();
    m_pPoll->SetPollCallback(&CountCycle);
    EXPECT_TRUE(WaitUntil([] { return g_nCycles >= 3; }));
    const StatusBuf& st = *m_pPoll->GetStatusBuf();
    for (int c = 0; c < NUM_CCM; ++c) {
        EXPECT_EQ(m_pPoll->GetIdxErr(c), 0);
        EXPECT_EQ(m_pPoll->IsConnected(c), 0);
        EXPECT_EQ(m_pPoll->IsPollError(c), 0);
        EXPECT_EQ(st[c].nLastResult.load(), 0);
        for (int s = 0; s < NUM_SCM; ++s) {
            EXPECT_EQ(st[c].bufSCM[s].bValid.load(), 0);
            for (int i = 0; i < SCM_RES_BYTES; ++i) ASSERT_EQ(ReadResByte(st[c].bufSCM[s], i), 0);
        }
    }
    EXPECT_EQ(m_pPoll->GetIdxErr(NUM_CCM), 0);
    EXPECT_EQ(m_pPoll->IsPollError(-1), 0);
}

TEST_F(PollTest, SweepVisitsScmsInOrderOneSecondApart)
{
    Configure({{2, 3}, {0, 14}, {0, 0}});
    Start();

    // Every request in arrival order, tagged with the CCM that got it.
    std::mutex mutex;
    std::vector<std::pair<int, Bytes>> arrived;
    std::vector<Clock::time_point> times;
    auto record = [&](int c) {
        return [&, c](const Bytes& f, int) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                arrived.emplace_back(c, f);
                times.push_back(Clock::now());
            }
            return PeerAction{Frame(0x11, f[7], 0, Payload(static_cast<uint8_t>(c * 16 + f[7]))), false};
        };
    };
    Connect(0, record(0));
    Connect(2, record(2));

    // The sweep after the one in progress once both are connected is whole.
    const int nFrom = g_nCycles.load() + 1;
    size_t nAtFrom = 0;
    ASSERT_TRUE(WaitUntil([&] {
        if (g_nCycles.load() < nFrom) {
            std::lock_guard<std::mutex> lock(mutex);
            nAtFrom = arrived.size();
            return false;
        }
        return true;
    }));
    // nAtFrom may be a little early; skip to the first request of CCM 0 SCM 1
    // at or after it.
    ASSERT_TRUE(WaitUntil([&] { return g_nCycles.load() >= nFrom + 1; }, 30000));
    std::vector<std::pair<int, Bytes>> sweep;
    std::vector<Clock::time_point> sweepTimes;
    {
        std::lock_guard<std::mutex> lock(mutex);
        size_t i = nAtFrom;
        while (i < arrived.size() && !(arrived[i].first == 0 && arrived[i].second[7] == 1)) ++i;
        ASSERT_LE(i + 3, arrived.size());
        sweep.assign(arrived.begin() + static_cast<long>(i), arrived.begin() + static_cast<long>(i + 3));
        sweepTimes.assign(times.begin() + static_cast<long>(i), times.begin() + static_cast<long>(i + 3));
    }
    const std::vector<std::pair<int, Bytes>> want = {
        {0, Frame(1, 1, 0, {})}, {0, Frame(1, 15, 0, {})}, {2, Frame(1, 4, 0, {})}};
    EXPECT_EQ(sweep, want);  // ascending CCM, then SCM; parameter 2 is 0
    for (size_t k = 1; k < sweepTimes.size(); ++k)
        EXPECT_GE(sweepTimes[k] - sweepTimes[k - 1], std::chrono::milliseconds(1000));

    EXPECT_EQ(Valid(0, 0), 1);
    EXPECT_EQ(Valid(0, 14), 1);
    EXPECT_EQ(Valid(2, 3), 1);
    EXPECT_EQ(Valid(0, 1), 0);
    EXPECT_EQ(Valid(1, 3), 0);
    EXPECT_EQ(Stored(0, 0), Payload(1));
    EXPECT_EQ(Stored(0, 14), Payload(15));
    EXPECT_EQ(Stored(2, 3), Payload(32 + 4));
    EXPECT_EQ(m_pPoll->IsPollError(0), 0);
    EXPECT_EQ(m_pPoll->IsPollError(2), 0);

    // Deleting waits for the sweep and for every link thread.
    CLogRecorder log;
    m_pPoll.reset();
    EXPECT_TRUE(log.Contains("[ 1] TH_NetCommMan_CCM(): END: idxErr: 1\n"));
    EXPECT_TRUE(log.Contains("[ 3] TH_NetCommMan_CCM(): END: idxErr: 1\n"));
}

TEST_F(PollTest, FailedPollKeepsTheLastReplyAndRefusedPollsKeepTheResult)
{
    Configure({{4, 5}});
    Start();
    // First request answered, second one closes the connection unanswered.
    CPeerCCM& first = Connect(4, [](const Bytes& f, int nIndex) {
        if (nIndex == 0) return PeerAction{Frame(0x11, f[7], 0, Payload(77)), false};
        return PeerAction{{}, true};
    });
    ASSERT_TRUE(WaitUntil([&] { return Valid(4, 5) == 1; }));
    EXPECT_EQ(Stored(4, 5), Payload(77));
    EXPECT_EQ(m_pPoll->IsPollError(4), 0);

    ASSERT_TRUE(WaitUntil([&] { return m_pPoll->IsPollError(4) == 1; }));
    EXPECT_EQ(LastResult(4), NET_RCV_CLOSED);
    EXPECT_EQ(first.RequestCount(), 2u);
    // Polls refused while nobody is connected change nothing.
    const int nCycles = g_nCycles.load();
    ASSERT_TRUE(WaitUntil([&] { return g_nCycles.load() >= nCycles + 2; }));
    EXPECT_EQ(m_pPoll->IsConnected(4), 0);
    EXPECT_EQ(LastResult(4), NET_RCV_CLOSED);
    EXPECT_EQ(Valid(4, 5), 1);
    EXPECT_EQ(Stored(4, 5), Payload(77));

    Connect(4, [](const Bytes& f, int) { return PeerAction{Frame(0x11, f[7], 0, Payload(99)), false}; });
    ASSERT_TRUE(WaitUntil([&] { return Stored(4, 5) == Payload(99); }));
    EXPECT_TRUE(WaitUntil([&] { return m_pPoll->IsPollError(4) == 0; }));
}

TEST_F(PollTest, ControllerThatStopsReadingFailsItsTryAndTheNextCcmIsPolled)
{
    Configure({{0, 0}, {1, 0}});
    Start();
    const int fdStalled = ConnectNeverReading(g_nCCMPortBase + 1);
    ASSERT_GE(fdStalled, 0);
    ASSERT_TRUE(WaitUntil([&] { return m_pPoll->IsConnected(0) == 1; }));
    CPeerCCM& next = Connect(1, AnswerPolls());
    // The server's send buffer towards the stalled controller is full: the
    // next request cannot go out.
    const int fdServer = ServerEndOf(fdStalled);
    ASSERT_GE(fdServer, 0);
    FillSendBuffer(fdServer);

    ASSERT_TRUE(WaitUntil([&] { return LastResult(0) == NET_RCV_SOCKERR; }));
    EXPECT_TRUE(WaitUntil([&] { return m_pPoll->IsConnected(0) == 0; }));
    const size_t nBefore = next.RequestCount();
    EXPECT_TRUE(WaitUntil([&] { return next.RequestCount() > nBefore; }));
    EXPECT_TRUE(WaitUntil([&] { return Valid(1, 0) == 1; }));
    m_pPoll.reset();
    ::close(fdStalled);
}

// A reply that marks 9 sensors free in a 10-byte payload shows 9 free on the
// board: what follows the payload in the frame is no sensor state.
TEST_F(PollTest, ShortReplyCountsOnlyItsOwnSensors)
{
    Configure({{0, 13}});
    BDInfo& r = MakeBoardDrawing();
    for (int d = 0; d < NUM_DEV; ++d) AddPlacement(r, DI_KIND_USM, 0, 13, d);
    Start();
    g_pManNetCommPoll = m_pPoll.get();
    Bytes payload(10, 1);
    payload[0] = 0;  // the SCM flag byte
    Connect(0, [&](const Bytes& f, int) { return PeerAction{Frame(0x11, f[7], 0, payload), false}; });
    EXPECT_TRUE(WaitUntil([&] { return Valid(0, 13) == 1; }));
    EXPECT_EQ(MakeEBoardMessage(), "     0     0     9     0");
}

// Closing the program while every controller is silent and the board is
// connected: the main frame stops the board's sender, then deletes the poll
// manager. Both end at once, and nothing more reaches a controller.
TEST_F(PollTest, SixteenSilentControllersAndABoardStopPromptly)
{
    for (int c = 0; c < NUM_CCM; ++c)
        for (int s = 0; s < NUM_SCM; ++s) Configure({{c, s}});
    const int fdBoard = BindLoopbackPort(0);
    ASSERT_EQ(::listen(fdBoard, 4), 0);  // takes the connection, reads nothing
    g_bufEBoardHost[0] = {"127.0.0.1", PortOf(fdBoard), 0};
    Start();
    for (int c = 0; c < NUM_CCM; ++c) Connect(c, [](const Bytes&, int) { return PeerAction{}; });
    CEBoardLinks links;
    StartEBoardSenders(links);
    ASSERT_TRUE(WaitUntil([&] { return links.m_bufManClNetComm[0].IsConnected() == 1; }));
    // A poll waits for its answer.
    ASSERT_TRUE(WaitUntil([&] {
        for (auto& pPeer : m_peers)
            if (pPeer->RequestCount() > 0) return true;
        return false;
    }));

    const auto t0 = Clock::now();
    StopEBoardSenders(links);
    m_pPoll.reset();
    // Not a speed measure (see scripts/measure-exit.sh): without the cut
    // short waits this takes minutes.
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(5));
    EXPECT_FALSE(links.m_bufManClNetComm[0].IsConnected());

    // Every request that reached a controller is the one in progress at the
    // stop (sent once, or twice if the stop came as its second try went out).
    std::vector<std::pair<size_t, Bytes>> sent;  // controller, frame
    for (size_t i = 0; i < m_peers.size(); ++i)
        for (const PeerRequest& r : m_peers[i]->Requests()) sent.emplace_back(i, r.frame);
    ASSERT_FALSE(sent.empty());
    EXPECT_LE(sent.size(), 2u);
    for (const auto& one : sent) EXPECT_EQ(one, sent[0]);
    ::close(fdBoard);
}

}  // namespace
