// Start-up with a controller port that another program holds.
#include "AppFixture.h"
#include "comm/CommTestUtil.h"
#include "comm/ManNetCommPoll.h"
#include "platform/Cp949.h"

TEST_F(CAppTest, PortThatCannotOpenIsToldAndTheOtherCcmsStillPoll)
{
    UseDemoSite();
    // CCM 1's port is taken; CCM 2's is free.
    const int fdBusy = commtest::BindLoopbackPort(g_nCCMPortBase + 1);
    ASSERT_GE(fdBusy, 0);
    ASSERT_EQ(::listen(fdBusy, 1), 0);
    CMainFrame* pFrame = Start();
    ASSERT_NE(pFrame, nullptr);

    const std::string strPort = std::to_string(g_nCCMPortBase + 1);
    std::string strExpected;
    Utf8ToCp949("다음 CCM의 제어기 포트를 열지 못했습니다.\n\n"
                "CCM 1 (포트 " + strPort + "): 다른 프로그램이 이미 이 포트를 쓰고 있습니다 (오류 10048).\n"
                "\n프로그램을 다시 시작하기 전에는 이 CCM의 제어기가 연결할 수 없습니다.",
                strExpected);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].strText, strExpected);
    EXPECT_EQ(m_boxes.Boxes()[0].nType & 0xF, MB_OK);

    commtest::CPeerCCM ccm2(g_nCCMPortBase + 2, commtest::AnswerPolls());
    ASSERT_TRUE(ccm2.Connected());
    EXPECT_TRUE(commtest::WaitUntil([&] { return ccm2.RequestCount() > 0; }));
    EXPECT_EQ(g_pManNetCommPoll->IsConnected(0), 0);
    ::close(fdBusy);
}

// A configuration text saved with a UTF-8 byte-order mark: its first SCM
// (named on the lines right after the mark) is polled like the next one.
TEST_F(CAppTest, ATextWithAByteOrderMarkPollsItsFirstScm)
{
    UseEmptySite();
    m_site.Write("DebugData_CCM1.txt",
                 "\xEF\xBB\xBF" "SCM\n003\nUSM\n001 00000301 0 129 300 100 05 03\nSCM\n005\n");
    ASSERT_NE(Start(), nullptr);
    commtest::CPeerCCM ccm1(g_nCCMPortBase + 1, commtest::AnswerPolls());
    ASSERT_TRUE(ccm1.Connected());
    // Byte 7 of a poll request is its SCM number.
    auto Polled = [&](uint8_t byScm) {
        for (const commtest::PeerRequest& req : ccm1.Requests())
            if (req.frame.size() > 7 && req.frame[7] == byScm) return true;
        return false;
    };
    EXPECT_TRUE(commtest::WaitUntil([&] { return Polled(3) && Polled(5); }));
    EXPECT_TRUE(m_boxes.Texts().empty());
}
