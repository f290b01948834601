// eboard-sim fed with hand-built display frames over a real connection.
#include "ChildProcess.h"
#include "TestSockets.h"
#include "WireFrames.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Free counts 0, 0, 12, 345 as the server prints them: four "%6d" fields.
const std::string kText = "     0     0    12   345";

class EBoardSimTest : public ::testing::Test {
protected:
    void Start(std::vector<std::string> args)
    {
        // The released port is handed to the simulator, which listens on it.
        int nPort = FreePort();
        ASSERT_GT(nPort, 0);
        args.insert(args.begin(), {"--port", std::to_string(nPort)});
        m_pChild = std::make_unique<CChildProcess>(EBOARD_SIM_PATH, args);
        ASSERT_TRUE(m_pChild->Started());
        // Waiting for the listening line makes sure the simulator has bound the port before the
        // test connects.
        ASSERT_NE("", m_pChild->WaitLine("eboard-sim: listening on 127.0.0.1:" + std::to_string(nPort))) << m_pChild->Transcript();
        m_fd = ConnectLoopback(nPort);
        ASSERT_GE(m_fd.Get(), 0);
    }
    void TearDown() override
    {
        if (m_pChild) {
            EXPECT_EQ(0, m_pChild->Terminate()) << m_pChild->Transcript();
        }
    }

    CFd m_fd;
    std::unique_ptr<CChildProcess> m_pChild;
};

TEST_F(EBoardSimTest, ValidFrameShowsItsFourNumbers)
{
    auto frame = WireBoardFrame(0, kText);
    // 67 bytes = 17 header bytes + 24 colour bytes + 24 text bytes + 2 end bytes; LEN is 2 * 24 +
    // 12 = 60, which is 0x3C.
    ASSERT_EQ(67u, frame.size());
    EXPECT_EQ((std::vector<uint8_t>{0x10, 0x02, 0x00, 0x00, 0x3C}), std::vector<uint8_t>(frame.begin(), frame.begin() + 5));

    // With --once the simulator is expected to exit with status 0 after the frame.
    Start({"--once"});
    ASSERT_TRUE(SendBytes(m_fd.Get(), frame));
    EXPECT_EQ("board: 0 0 12 345", m_pChild->WaitLine("board:")) << m_pChild->Transcript();
    EXPECT_EQ(0, m_pChild->WaitExit()) << "--once ends the program after the frame";
}

struct DamageCase {
    const char* pszName;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* pszReason;
};

TEST_F(EBoardSimTest, DamagedFrameIsRejectedAndTheNextAccepted)
{
    // Index 9 lies in the fixed bytes (5..16), 30 in the colours (17..40), 55 is text offset 14
    // inside the third six-character field (12..17), and 66 is the last byte.
    const DamageCase cases[] = {
        {"address", [](auto& f) { f[2] = 0x01; }, "address byte is 0x01"},
        {"length", [](auto& f) { f[4] = 0x3E; }, "length field is 62"},
        {"fixed byte", [](auto& f) { f[9] = 0x92; }, "byte 9 is 0x92, expected 0x93"},
        {"colour", [](auto& f) { f[30] = 0x01; }, "colour byte 30"},
        {"text", [](auto& f) { f[17 + 24 + 14] = 'x'; }, "text field 3"},
        {"end", [](auto& f) { f[66] = 0x04; }, "frame end"},
        {"stray bytes", [](auto& f) { f = {0x55, 0x66}; }, "2 bytes outside a frame"},
        {"truncated", [](auto& f) { f.resize(60); }, "incomplete frame: 60 of 67 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // A fresh simulator for each case, so one case's leftovers cannot reach the next.
        Start({"--incomplete", "200"});
        auto frame = WireBoardFrame(0, kText);
        c.damage(frame);
        ASSERT_TRUE(SendBytes(m_fd.Get(), frame));
        std::string strLine = m_pChild->WaitLine("malformed:");
        EXPECT_NE(std::string::npos, strLine.find(c.pszReason)) << m_pChild->Transcript();

        // The board finds its footing again on the next sound frame.
        ASSERT_TRUE(SendBytes(m_fd.Get(), WireBoardFrame(0, kText)));
        EXPECT_EQ("board: 0 0 12 345", m_pChild->WaitLine("board:")) << m_pChild->Transcript();
        // With a zero timeout only lines already read are searched, so this checks that no second
        // malformed report arrived with the board line.
        EXPECT_EQ("", m_pChild->WaitLine("malformed:", 0)) << m_pChild->Transcript();
        // The same manual end and reset as in the CCM test, so the next case starts a new child.
        TearDown();
        m_pChild.reset();
    }
}

}  // namespace
