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
