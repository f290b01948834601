#include <gtest/gtest.h>

#include <netinet/tcp.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <memory>
#include <string>

#include "CommTestUtil.h"
#include "comm/ManNetComm.h"
#include "comm/StatusBuf.h"
#include "platform/LogHook.h"

using namespace commtest;

namespace {

// One link manager on a port base of its own, and a result record whose
// destination starts filled with a marker so untouched bytes show.
class LinkTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        m_pMan.reset();
        g_nCCMPortBase = CCM_PORT_BASE;
    }

    // Creates and starts manager idCCM; retries on another base if some
    // other process took the port in between.
    void Start(int idCCM, NetCommSetting iNCS = NET_COMM_DEFAULT)
    {
        for (int nAttempt = 0; nAttempt < 5; ++nAttempt) {
            g_nCCMPortBase = FindFreePortBase({idCCM});
            m_pMan = std::make_unique<CManNetComm>(idCCM, &iNCS);
            if (m_pMan->InitNetCommManager() == 1) break;
        }
        ASSERT_EQ(m_pMan->GetIdxErr(), NET_IDXERR_LISTENING);
        m_nPort = g_nCCMPortBase + idCCM;
    }

    std::unique_ptr<CPeerCCM> Connect(CPeerCCM::Responder fn)
    {
        auto pPeer = std::make_unique<CPeerCCM>(m_nPort, std::move(fn));
        EXPECT_TRUE(pPeer->Connected());
        EXPECT_TRUE(WaitUntil([&] { return m_pMan->IsConnected() == 1; }));
        return pPeer;
    }

    int Poll(int nSCM)
    {
        ResetRecord();
        const InProcNetReq iReq = {1, nSCM, 0};
        return m_pMan->ProcNetReq(&iReq, &m_iRes);
    }

    void ResetRecord()
    {
        for (auto& by : m_bufRes) by.store(0xEE);
        m_iRes = {-7, 0xEE, m_bufRes};
    }

    bool RecordUntouched() const
    {
        if (m_iRes.nResult != -7 || m_iRes.byFlag != 0xEE) return false;
        for (const auto& by : m_bufRes)
            if (by.load() != 0xEE) return false;
        return true;
    }

    Bytes Received() const
    {
        Bytes b;
        for (const auto& by : m_bufRes) b.push_back(by.load());
        return b;
    }

    std::unique_ptr<CManNetComm> m_pMan;
    int m_nPort = 0;
    std::atomic<uint8_t> m_bufRes[SCM_RES_BYTES];
    OutProcNetReq m_iRes{};
};

TEST_F(LinkTest, ListensOnBasePlusNumberAndStartsOnce)
{
    EXPECT_EQ(g_nCCMPortBase, CCM_PORT_BASE);  // the program's ports: 7891..7906
    {
        CManNetComm idle(1, &NET_COMM_DEFAULT);
        idle.ExitNetCommManager();  // no thread: returns at once
        EXPECT_EQ(idle.GetIdxErr(), NET_IDXERR_NONE);
    }

    CLogRecorder log;
    Start(16);
    EXPECT_EQ(m_pMan->InitNetCommManager(), 1);  // already running: nothing new
    EXPECT_EQ(log.Count("[16] TH_NetCommMan_CCM: START\n"), 1u);
    auto pPeer = Connect(AnswerPolls());  // on base + 16
    EXPECT_TRUE(log.Contains("[16] CONNECTED\n"));

    m_pMan->ExitNetCommManager();
    EXPECT_EQ(m_pMan->GetIdxErr(), NET_IDXERR_NONE);
    EXPECT_EQ(m_pMan->IsConnected(), 0);
    EXPECT_TRUE(log.Contains("[16] TH_NetCommMan_CCM(): END: idxErr: 1\n"));
    EXPECT_TRUE(WaitUntil([&] { return pPeer->ClosedByServer(); }));
    // Stopped managers refuse and can be started again.
    EXPECT_EQ(Poll(1), 0);
    EXPECT_TRUE(RecordUntouched());
    EXPECT_EQ(m_pMan->InitNetCommManager(), 1);
    EXPECT_EQ(log.Count("[16] TH_NetCommMan_CCM: START\n"), 2u);
}

TEST_F(LinkTest, PortInUseFailsTheStartAndEveryRequest)
{
    const int nBase = FindFreePortBase({3});
    const int fdBusy = BindLoopbackPort(nBase + 3);
    ASSERT_GE(fdBusy, 0);
    ASSERT_EQ(::listen(fdBusy, 1), 0);
    g_nCCMPortBase = nBase;

    CLogRecorder log;
    m_pMan = std::make_unique<CManNetComm>(3, &NET_COMM_DEFAULT);
    EXPECT_EQ(m_pMan->InitNetCommManager(), 0);
    EXPECT_EQ(m_pMan->GetIdxErr(), NET_IDXERR_CREATE);
    EXPECT_TRUE(log.Contains("[ 3] TH_NetCommMan_CCM(): END: idxErr: 3\n"));
    EXPECT_EQ(Poll(1), 0);
    EXPECT_TRUE(RecordUntouched());
    ::close(fdBusy);
}

TEST_F(LinkTest, ReplyAtTheFirstReceiveSucceeds)
{
    CLogRecorder log;
    Start(1);
    // Nobody connected yet: refused at once, the record stays as it was.
    EXPECT_EQ(Poll(4), 0);
    EXPECT_TRUE(RecordUntouched());

    auto pPeer = Connect(AnswerPolls(3));
    EXPECT_TRUE(log.Contains("[ 1] CONNECTED\n"));
    EXPECT_EQ(Poll(4), 1);
    EXPECT_EQ(m_iRes.nResult, NET_RCV_OK);
    EXPECT_EQ(Received(), Payload(4 + 3));
    EXPECT_EQ(m_iRes.byFlag, Payload(4 + 3)[0]);
    ASSERT_EQ(pPeer->RequestCount(), 1u);
    EXPECT_EQ(pPeer->Requests()[0].frame, Frame(1, 4, 0, {}));

    // Back to back: the next request is taken at once, not refused.
    EXPECT_EQ(Poll(15), 1);
    EXPECT_EQ(Received(), Payload(15 + 3));
    EXPECT_EQ(pPeer->Requests().back().frame, Frame(1, 15, 0, {}));
    EXPECT_FALSE(log.Contains("TIMEOUT: 0\n"));
}

// Transactions whose every try fails without losing the link.
struct FailCase {
    const char* pszName;
    NetCommSetting iNCS;
    CPeerCCM::Responder fnRespond;
    int32_t nWantResult;
    const char* pszWantLine;  // logged once per try
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.pszName; }

class LinkFailTest : public LinkTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(LinkFailTest, EveryTryFailsAndTheLinkStays)
{
    const FailCase& c = GetParam();
    CLogRecorder log;
    Start(2, c.iNCS);
    auto pPeer = Connect(c.fnRespond);
    EXPECT_EQ(Poll(7), 0);
    EXPECT_EQ(m_iRes.nResult, c.nWantResult);
    EXPECT_EQ(m_iRes.byFlag, 0xEE);
    EXPECT_EQ(Received(), Bytes(SCM_RES_BYTES, 0xEE));
    EXPECT_EQ(log.Count(c.pszWantLine), static_cast<size_t>(c.iNCS.nTry));
    // The frame is sent again on every try.
    ASSERT_EQ(pPeer->RequestCount(), static_cast<size_t>(c.iNCS.nTry));
    for (const PeerRequest& r : pPeer->Requests()) EXPECT_EQ(r.frame, Frame(1, 7, 0, {}));
    EXPECT_EQ(m_pMan->IsConnected(), 1);
    EXPECT_FALSE(log.Contains("[ 2] DISCONNECTED\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, LinkFailTest,
    ::testing::Values(
        // The real setting: two tries of three seconds, nothing ever arrives.
        FailCase{"Silent", NET_COMM_DEFAULT, [](const Bytes&, int) { return PeerAction{}; }, NET_RCV_TIMEOUT_NONE,
                 "TIMEOUT: 0\n"},
        FailCase{"PartialFrame", {2, 300},
                 [](const Bytes&, int) {
                     const Bytes f = Frame(0x11, 7, 0, Payload(1));
                     return PeerAction{Bytes(f.begin(), f.begin() + 100), false};
                 },
                 NET_RCV_TIMEOUT_SOME, "TIMEOUT: 100\n"},
        FailCase{"TwoNaks", NET_COMM_DEFAULT,
                 [](const Bytes& f, int) { return PeerAction{Frame(0x12, f[7], 0, Payload(9)), false}; },
                 NET_RCV_OK, "bNAck 1\n"},
        FailCase{"ThreeTries", {3, 200}, [](const Bytes&, int) { return PeerAction{Bytes{1, 2, 3}, false}; },
                 NET_RCV_TIMEOUT_SOME, "TIMEOUT: 3\n"}),
    [](const ::testing::TestParamInfo<FailCase>& info) { return std::string(info.param.pszName); });

TEST_F(LinkTest, NakThenReplyNeedsTwoTries)
{
    Start(4);
    auto pPeer = Connect([](const Bytes& f, int nIndex) {
        return PeerAction{Frame(nIndex == 0 ? 0x12 : 0x11, f[7], 0, Payload(42)), false};
    });
    EXPECT_EQ(Poll(2), 1);
    EXPECT_EQ(m_iRes.nResult, NET_RCV_OK);
    EXPECT_EQ(Received(), Payload(42));
    EXPECT_EQ(pPeer->RequestCount(), 2u);
}

TEST_F(LinkTest, ControllerThatClosesIsDroppedAndTheNextIsAccepted)
{
    CLogRecorder log;
    Start(5);
    auto pPeer = Connect(AnswerPolls());
    EXPECT_EQ(Poll(1), 1);
    pPeer->Close();

    // The send is still taken; the receive then finds the connection closed.
    EXPECT_EQ(Poll(1), 0);
    EXPECT_EQ(m_iRes.nResult, NET_RCV_CLOSED);
    EXPECT_TRUE(log.Contains("[ 5] RcvNetResPkt() : numRcv == 0\n"));
    EXPECT_TRUE(log.Contains("[ 5] DISCONNECTED\n"));
    EXPECT_EQ(m_pMan->IsConnected(), 0);
    EXPECT_EQ(Poll(1), 0);
    EXPECT_TRUE(RecordUntouched());

    auto pNext = Connect(AnswerPolls(1));
    EXPECT_EQ(log.Count("[ 5] CONNECTED\n"), 2u);
    EXPECT_EQ(Poll(3), 1);
    EXPECT_EQ(Received(), Payload(4));
}

TEST_F(LinkTest, SecondClientIsDroppedAndTheFirstGoesOn)
{
    CLogRecorder log;
    Start(6);
    auto pFirst = Connect(AnswerPolls());
    CPeerCCM second(m_nPort, AnswerPolls());
    EXPECT_TRUE(WaitUntil([&] { return second.ClosedByServer(); }));
    EXPECT_TRUE(WaitUntil([&] { return log.Contains("[ 6] Close more than 1 connection.\n"); }));
    EXPECT_EQ(Poll(9), 1);
    EXPECT_EQ(Received(), Payload(9));
    EXPECT_EQ(second.RequestCount(), 0u);
}

// 0x11 replies of every length: only the payload the frame carries lands,
// the rest of the 890 bytes reads 0, never the CRC or the end mark.
struct ReplyCase {
    const char* pszName;
    size_t nPayload;
    bool bAtBufferEnd;  // the frame ends exactly at the receive buffer's end
};

void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.pszName; }

class LinkReplyTest : public LinkTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(LinkReplyTest, OnlyThePayloadTheFrameCarriesLands)
{
    const ReplyCase& c = GetParam();
    Bytes payload = Payload(40);
    payload.resize(c.nPayload, 0x41);
    const Bytes reply = Frame(0x11, 1, 0, payload);
    Start(7);
    auto pPeer = Connect([&](const Bytes&, int) {
        Bytes b;
        if (c.bAtBufferEnd) b.assign(NET_BUF_BYTES - reply.size(), 0xAA);
        b.insert(b.end(), reply.begin(), reply.end());
        return PeerAction{b, false};
    });
    EXPECT_EQ(Poll(1), 1);
    EXPECT_EQ(m_iRes.nResult, NET_RCV_OK);
    Bytes want(SCM_RES_BYTES, 0);
    std::copy(payload.begin(), payload.begin() + static_cast<long>(std::min(payload.size(), want.size())), want.begin());
    EXPECT_EQ(Received(), want);
    EXPECT_EQ(m_iRes.byFlag, want[0]);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LinkReplyTest,
                         ::testing::Values(ReplyCase{"NoPayload", 0, false}, ReplyCase{"NineSensors", 10, false},
                                           ReplyCase{"OneByteShort", 889, false}, ReplyCase{"Full", 890, false},
                                           ReplyCase{"LongerThanFull", 900, false},
                                           ReplyCase{"ShortAtTheBufferEnd", 10, true}),
                         [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.pszName); });

TEST_F(LinkTest, ControllerThatClosesAndComesBackIsTakenBackAtOnce)
{
    CLogRecorder log;
    Start(9);
    auto pPeer = Connect(AnswerPolls());
    EXPECT_EQ(Poll(1), 1);
    // Closed after its answer; the end of stream waits unread until a
    // connection arrives.
    pPeer->Close();
    CPeerCCM back(m_nPort, AnswerPolls(5));
    ASSERT_TRUE(WaitUntil([&] { return log.Count("[ 9] CONNECTED\n") == 2; }));
    EXPECT_TRUE(log.Contains("[ 9] DISCONNECTED\n"));
    EXPECT_FALSE(log.Contains("[ 9] Close more than 1 connection.\n"));
    EXPECT_EQ(Poll(2), 1);
    EXPECT_EQ(Received(), Payload(7));
    EXPECT_FALSE(back.ClosedByServer());
}

TEST_F(LinkTest, ControllerThatVanishedIsReplacedOnceItsTransactionGotNothing)
{
    CLogRecorder log;
    Start(10, {2, 300});
    // Answers once, then neither answers nor closes: a power cut as the
    // server sees it.
    auto pGone = Connect([](const Bytes& f, int nIndex) {
        return nIndex == 0 ? PeerAction{Frame(0x11, f[7], 0, Payload(1)), false} : PeerAction{};
    });

    // The held connection is watched: keep-alive probes and a limit on
    // unacknowledged data end it when the peer is gone.
    const int fd = ServerEndOf(pGone->Fd());
    ASSERT_GE(fd, 0);
    auto opt = [fd](int nLevel, int nName) {
        int v = -1;
        socklen_t n = sizeof(v);
        ::getsockopt(fd, nLevel, nName, &v, &n);
        return v;
    };
    EXPECT_EQ(opt(SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_EQ(opt(IPPROTO_TCP, TCP_KEEPIDLE), NET_KEEPALIVE_IDLE_S);
    EXPECT_EQ(opt(IPPROTO_TCP, TCP_KEEPINTVL), NET_KEEPALIVE_INTERVAL_S);
    EXPECT_EQ(opt(IPPROTO_TCP, TCP_KEEPCNT), NET_KEEPALIVE_COUNT);
    EXPECT_EQ(opt(IPPROTO_TCP, TCP_USER_TIMEOUT), static_cast<int>(NET_USER_TIMEOUT_MS));
    // Idle keep-alive and the user time-out together stay within 30 s.
    EXPECT_LE(NET_USER_TIMEOUT_MS, 30000u);

    // While it answers, a stray client cannot take its place.
    EXPECT_EQ(Poll(1), 1);
    {
        CPeerCCM stray(m_nPort, AnswerPolls());
        EXPECT_TRUE(WaitUntil([&] { return stray.ClosedByServer(); }));
    }
    EXPECT_TRUE(WaitUntil([&] { return log.Contains("[10] Close more than 1 connection.\n"); }));

    // Its next transaction gets no byte back at all; the controller that
    // comes back is taken at once and answers.
    EXPECT_EQ(Poll(1), 0);
    EXPECT_EQ(m_iRes.nResult, NET_RCV_TIMEOUT_NONE);
    CPeerCCM back(m_nPort, AnswerPolls(5));
    ASSERT_TRUE(WaitUntil([&] { return log.Count("[10] CONNECTED\n") == 2; }));
    EXPECT_TRUE(WaitUntil([&] { return pGone->ClosedByServer(); }));
    EXPECT_EQ(Poll(3), 1);
    EXPECT_EQ(Received(), Payload(8));
    EXPECT_EQ(log.Count("[10] Close more than 1 connection.\n"), 1u);
}

}  // namespace

namespace {

TEST_F(LinkTest, FullReceiveBufferWithoutAFrameDropsTheLink)
{
    CLogRecorder log;
    Start(8);
    auto pPeer = Connect([](const Bytes&, int) { return PeerAction{Bytes(NET_BUF_BYTES, 0xAA), false}; });
    EXPECT_EQ(Poll(1), 0);
    EXPECT_EQ(m_iRes.nResult, NET_RCV_CLOSED);
    EXPECT_TRUE(log.Contains("[ 8] DISCONNECTED\n"));
    EXPECT_EQ(m_pMan->IsConnected(), 0);
    EXPECT_EQ(pPeer->RequestCount(), 1u);
}

// A stop cuts a transaction short wherever it waits: for a reply, or for
// room to send into. The try's time-out is long enough that only the stop
// can end it.
TEST_F(LinkTest, StopEndsTheTransactionWhereverItWaits)
{
    for (const bool bStalled : {false, true}) {
        SCOPED_TRACE(bStalled ? "waiting to send" : "waiting for the reply");
        Start(11, {1, 60000});
        std::unique_ptr<CPeerCCM> pSilent;
        int fdStalled = -1;
        int fdServer = -1;
        auto nUnread = [&] {
            int n = -1;
            ::ioctl(fdServer, FIONREAD, &n);
            return n;
        };
        if (bStalled) {
            fdStalled = ConnectNeverReading(m_nPort);
            ASSERT_TRUE(WaitUntil([&] { return m_pMan->IsConnected() == 1; }));
            fdServer = ServerEndOf(fdStalled);
            ASSERT_GE(fdServer, 0);
            FillSendBuffer(fdServer);
            // An unasked byte, thrown away as the transaction's send begins.
            ASSERT_EQ(::send(fdStalled, "x", 1, 0), 1);
            ASSERT_TRUE(WaitUntil([&] { return nUnread() == 1; }));
        } else {
            pSilent = Connect([](const Bytes&, int) { return PeerAction{}; });
        }

        ResetRecord();
        std::atomic<int> nReturned{-1};
        std::thread requester([&] {
            const InProcNetReq iReq = {1, 1, 0};
            nReturned = m_pMan->ProcNetReq(&iReq, &m_iRes);
        });
        EXPECT_TRUE(WaitUntil([&] { return bStalled ? nUnread() == 0 : pSilent->RequestCount() == 1; }));
        m_pMan->RequestStop();
        EXPECT_TRUE(WaitUntil([&] { return nReturned.load() != -1; }));
        requester.join();
        EXPECT_EQ(nReturned.load(), 0);
        EXPECT_TRUE(RecordUntouched());
        // Refused at once from now on.
        EXPECT_EQ(Poll(1), 0);
        EXPECT_TRUE(RecordUntouched());
        if (pSilent) {
            EXPECT_EQ(pSilent->RequestCount(), 1u);
        }
        m_pMan.reset();
        if (fdStalled >= 0) ::close(fdStalled);
    }
}

// A stop, a post and an arriving connection racing each other: every
// request returns, every thread ends, and nothing is touched by two threads
// at once (the sanitizer build watches that).
TEST_F(LinkTest, StopRacesPostsAndArrivingConnections)
{
    for (int nRound = 0; nRound < 10; ++nRound) {
        Start(12, {1, 300});
        std::atomic<bool> bDone{false};
        std::atomic<int> nPosts{0};
        std::atomic<int> nConnects{0};
        std::thread requester([&] {
            std::atomic<uint8_t> bufRes[SCM_RES_BYTES];
            while (!bDone) {
                OutProcNetReq iRes = {-1, 0, bufRes};
                const InProcNetReq iReq = {1, 1, 0};
                m_pMan->ProcNetReq(&iReq, &iRes);
                ++nPosts;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        std::thread connector([&] {
            // Controllers come and go, two of them at a time.
            std::vector<std::unique_ptr<CPeerCCM>> peers;
            while (!bDone) {
                peers.push_back(std::make_unique<CPeerCCM>(m_nPort, AnswerPolls()));
                if (peers.size() > 2) peers.erase(peers.begin());
                ++nConnects;
            }
        });
        EXPECT_TRUE(WaitUntil([&] { return nPosts > 3 && nConnects > 3; }));
        m_pMan->ExitNetCommManager();
        EXPECT_EQ(Poll(1), 0);
        EXPECT_TRUE(RecordUntouched());
        bDone = true;
        requester.join();
        connector.join();
        m_pMan.reset();
    }
}

}  // namespace
