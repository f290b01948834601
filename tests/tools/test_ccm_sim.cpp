// ccm-sim against a hand-built server side: the test listens, the simulator
// connects, the test sends poll frames and checks every byte of the answers.
#include "ChildProcess.h"
#include "TestSockets.h"
#include "WireFrames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Payload length of a reply frame.
constexpr size_t kPayload = 890;
// 905 bytes: four start marks, two LEN bytes, code, p1, p2, the 890-byte payload, two CRC bytes
// and four end marks; LEN is 893.
constexpr size_t kReplyLen = kPayload + 15;

// Code 1 with the SCM and number as parameters and no payload, 15 bytes in all.
std::vector<uint8_t> Poll(uint8_t byScm, uint8_t byNum) { return WireCcmFrame(1, byScm, byNum); }

// Checks marks, LEN, CRC and parameters of the frame at p; returns its payload.
std::vector<uint8_t> CheckFrame(const uint8_t* p, size_t n, uint8_t byCode, uint8_t byP1, uint8_t byP2)
{
    EXPECT_GE(n, 15u);
    if (n < 15) return {};
    EXPECT_EQ(0, std::memcmp(p, "djHS", 4));
    // LEN is big-endian and counts code, p1, p2 and payload.
    size_t nLen = static_cast<size_t>(p[4]) << 8 | p[5];
    // For example, a poll has LEN 3 and so 15 bytes.
    EXPECT_EQ(n, nLen + 12);
    if (n != nLen + 12) return {};
    EXPECT_EQ(byCode, p[6]);
    EXPECT_EQ(byP1, p[7]);
    EXPECT_EQ(byP2, p[8]);
    // The CRC covers the two LEN bytes and the body, nLen + 2 bytes from offset 4, and is stored
    // high byte first right after the body.
    EXPECT_EQ(WireCrc16(p + 4, nLen + 2), static_cast<uint16_t>(p[nLen + 6] << 8 | p[nLen + 7]));
    EXPECT_EQ(0, std::memcmp(p + nLen + 8, "swDJ", 4));
    // The payload runs from offset 9 for nLen - 3 bytes, so a NAK with LEN 3 yields an empty
    // vector.
    return std::vector<uint8_t>(p + 9, p + 6 + nLen);
}

class CcmSimTest : public ::testing::Test {
protected:
    void Start(std::vector<std::string> args)
    {
        m_fdListen = ListenLoopback(m_nPort);
        ASSERT_GE(m_fdListen.Get(), 0);
        // These options go first so the simulator connects back to this test's port; the case's
        // own options follow.
        args.insert(args.begin(), {"--host", "127.0.0.1", "--port", std::to_string(m_nPort), "--retry", "50"});
        m_pChild = std::make_unique<CChildProcess>(CCM_SIM_PATH, args);
        ASSERT_TRUE(m_pChild->Started());
        // The transcript explains a simulator that never connected.
        m_fd = AcceptWithin(m_fdListen.Get());
        ASSERT_GE(m_fd.Get(), 0) << m_pChild->Transcript();
    }
    void TearDown() override
    {
        if (m_pChild) {
            // The simulator is expected to exit with status 0 after SIGTERM.
            EXPECT_EQ(0, m_pChild->Terminate()) << "SIGTERM ends the simulator cleanly\n" << m_pChild->Transcript();
        }
    }

    int m_nPort = 0;
    CFd m_fdListen;
    CFd m_fd;
    std::unique_ptr<CChildProcess> m_pChild;
};

TEST(CcmWireFrame, TestBuilderMatchesKnownBytes)
{
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(0x6F91, WireCrc16(check, sizeof check));
    // Poll(1, 0) byte by byte: LEN 3, code 1, p1 1, p2 0, CRC 0x5641, then the end marks.
    EXPECT_EQ((std::vector<uint8_t>{0x64, 0x6A, 0x48, 0x53, 0x00, 0x03, 0x01, 0x01, 0x00, 0x56, 0x41, 0x73, 0x77, 0x44, 0x4A}), Poll(1, 0));
    auto f15 = Poll(15, 0);
    // The two CRC bytes of a second poll are pinned as well.
    EXPECT_EQ(0xCC, f15[9]);
    EXPECT_EQ(0x51, f15[10]);
}

// The options for one run and the payload bytes each device identity should get.
struct PatternCase {
    std::vector<std::string> args;
    uint8_t byFlag;
    std::function<uint8_t(int)> usm;  // by identity 1..127
    std::function<uint8_t(int)> lgm;  // by identity 129..255
};

TEST_F(CcmSimTest, RepliesToPollWithPatternPayload)
{
    // In the pattern case, USM identity 1 gets 1, 2 gets 2, 3 gets 6 and 4 gets 1 again; LGMs
    // cycle the same way from 129.
    const PatternCase cases[] = {
        {{"--state", "3"}, 0, [](int) { return 3; }, [](int) { return 3; }},
        {{"--pattern", "1,2,6", "--flag", "0x80"}, 0x80,
         [](int id) { return std::vector<uint8_t>{1, 2, 6}[(id - 1) % 3]; },
         [](int id) { return std::vector<uint8_t>{1, 2, 6}[(id - 129) % 3]; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        // Each case gets a fresh child and connection; Start replaces the listening socket, and
        // CFd closes the old one.
        Start(c.args);
        ASSERT_TRUE(SendBytes(m_fd.Get(), Poll(7, 42)));
        auto reply = RecvBytes(m_fd.Get(), kReplyLen);
        ASSERT_EQ(kReplyLen, reply.size()) << m_pChild->Transcript();
        auto payload = CheckFrame(reply.data(), reply.size(), 0x11, 7, 42);
        ASSERT_EQ(kPayload, payload.size());
        EXPECT_EQ(c.byFlag, payload[0]);
        // Offset 0 holds the flag, USM id sits at offset id (1..127) and LGM id at offset id - 1
        // (128..254).
        for (int id = 1; id <= 127; ++id) ASSERT_EQ(c.usm(id), payload[id]) << "USM " << id;
        for (int id = 129; id <= 255; ++id) ASSERT_EQ(c.lgm(id), payload[id - 1]) << "LGM " << id;
        for (size_t i = 255; i < kPayload; ++i) ASSERT_EQ(0, payload[i]) << "offset " << i;
        EXPECT_NE("", m_pChild->WaitLine("poll scm 7 num 42: reply 0x11, 905 bytes"));
        // Ending the case by hand and then resetting lets the next Start spawn a new child; the
        // fixture's own TearDown then finds no child.
        TearDown();
        m_pChild.reset();
    }
}

TEST_F(CcmSimTest, NakIsValidFrameWithOtherCode)
{
    Start({"--nak"});
    ASSERT_TRUE(SendBytes(m_fd.Get(), Poll(3, 0)));
    // A NAK is 15 bytes: LEN 3 with no payload.
    auto nak = RecvBytes(m_fd.Get(), 15);
    ASSERT_EQ(15u, nak.size());
    EXPECT_TRUE(CheckFrame(nak.data(), nak.size(), 0x12, 3, 0).empty());
    EXPECT_NE("", m_pChild->WaitLine("poll scm 3 num 0: nak 0x12, 15 bytes"));
}

TEST_F(CcmSimTest, GarbageComesBeforeAnIntactReply)
{
    Start({"--garbage", "20", "--state", "4"});
    ASSERT_TRUE(SendBytes(m_fd.Get(), Poll(1, 0)));
    auto bytes = RecvBytes(m_fd.Get(), 20 + kReplyLen);
    ASSERT_EQ(20 + kReplyLen, bytes.size());
    // No 'd' may appear, so a receiver looking for "djHS" cannot lock on too early.
    for (size_t i = 0; i < 20; ++i) ASSERT_NE('d', bytes[i]) << "no false start mark in the garbage";
    auto payload = CheckFrame(bytes.data() + 20, kReplyLen, 0x11, 1, 0);
    ASSERT_EQ(kPayload, payload.size());
    // payload[1] is USM identity 1.
    EXPECT_EQ(4, payload[1]);
}

TEST_F(CcmSimTest, DamagedRequestIsIgnoredAndTheNextAnswered)
{
    Start({"--disconnect-after", "1", "--reconnect"});
    auto bad = Poll(2, 0);
    bad[9] ^= 0xFF;  // CRC
    auto good = Poll(5, 1);
    // Both frames go in one send, so the simulator must skip the damaged one and still find the
    // good one after it.
    bad.insert(bad.end(), good.begin(), good.end());
    ASSERT_TRUE(SendBytes(m_fd.Get(), bad));
    auto reply = RecvBytes(m_fd.Get(), kReplyLen);
    ASSERT_EQ(kReplyLen, reply.size());
    // Only scm 5 num 1 is answered; the damaged scm 2 request gets nothing.
    CheckFrame(reply.data(), reply.size(), 0x11, 5, 1);

    // It drops the link after one answer and, with --reconnect, comes back.
    EXPECT_TRUE(PeerClosedWithin(m_fd.Get()));
    // The simulator reconnects to the same listening socket, and the assignment closes the old
    // connection.
    m_fd = AcceptWithin(m_fdListen.Get());
    ASSERT_GE(m_fd.Get(), 0) << m_pChild->Transcript();
    ASSERT_TRUE(SendBytes(m_fd.Get(), Poll(6, 0)));
    reply = RecvBytes(m_fd.Get(), kReplyLen);
    ASSERT_EQ(kReplyLen, reply.size());
    CheckFrame(reply.data(), reply.size(), 0x11, 6, 0);
}

}  // namespace
