// The site's own files may be anything an installer or an accident puts
// under their names: a named pipe nobody writes, a link to a device that
// never ends. Start-up neither waits nor reads without end, the operator is
// told which file and what stands there, nothing of it is copied, and a
// stop still ends the program.
#include <QPointer>
#include <csignal>
#include <functional>
#include <sys/stat.h>

#include "AppFixture.h"
#include "comm/CommTestUtil.h"
#include "comm/ManNetCommPoll.h"
#include "platform/Cp949.h"
#include "support/HangWatch.h"
#include "ui/StopSignal.h"

namespace {

struct SiteFileCase {
    const char* pszName;
    const char* pszFile;    // of the demo site
    const char* pszDevice;  // the link's target; a named pipe when null
    const char* pszTold;    // what the one box says first
};
void PrintTo(const SiteFileCase& c, std::ostream* pOs) { *pOs << c.pszName; }

constexpr const char* FIFO_TEXT = "일반 파일이 아니라 이름 있는 파이프(FIFO)입니다";
constexpr const char* DEVICE_TEXT = "일반 파일이 아니라 장치 파일(문자 장치)입니다";

class SiteFileTest : public CAppTest, public ::testing::WithParamInterface<SiteFileCase> {};

}  // namespace

TEST_P(SiteFileTest, StartUpGoesOnTellsWhatStandsThereAndAStopEndsTheProgram)
{
    const SiteFileCase& tc = GetParam();
    InstallStopSignalHandlers();
    UseDemoSite();
    const std::filesystem::path file = m_site.Path() / tc.pszFile;
    std::filesystem::remove(file);
    if (tc.pszDevice) std::filesystem::create_symlink(tc.pszDevice, file);
    else ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);

    CMainFrame* pFrame = nullptr;
    {
        CHangWatch watch(std::string("start-up with ") + tc.pszName);
        pFrame = Start();
        ASSERT_NE(pFrame, nullptr);
        // A drawing image is read for the first paint; its box follows
        // once the main window stands.
        EXPECT_TRUE(WaitUntil([&] {
            QCoreApplication::processEvents();
            return !m_boxes.Texts().empty();
        }));
    }
    const auto texts = m_boxes.Texts();
    ASSERT_EQ(texts.size(), 1u);
    const std::string strShown = Cp949ToUtf8(texts[0]);
    EXPECT_EQ(strShown.rfind(tc.pszTold, 0), 0u) << strShown;
    // The site files by their full path, an image by the path its drawing stores.
    EXPECT_NE(strShown.find(tc.pszTold[0] ? file.string() : std::string(tc.pszFile) + "\n"), std::string::npos)
        << strShown;
    EXPECT_NE(strShown.find(tc.pszDevice ? DEVICE_TEXT : FIFO_TEXT), std::string::npos) << strShown;
    // Nothing was copied beside it, and it is still there as it was.
    for (const auto& e : std::filesystem::directory_iterator(m_site.Path()))
        EXPECT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos) << e.path();
    EXPECT_EQ(std::filesystem::is_symlink(file), tc.pszDevice != nullptr);
    EXPECT_EQ(std::filesystem::is_fifo(file), tc.pszDevice == nullptr);

    QPointer<CMainFrame> pWatch(pFrame);
    ::raise(SIGTERM);
    EXPECT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return pWatch.isNull();
    }));
    EXPECT_EQ(g_pManNetCommPoll, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SiteFileTest,
    ::testing::Values(
        SiteFileCase{"ConfigurationTextAsPipe", "DebugData_CCM1.txt", nullptr, "설정 파일을 읽을 수 없어"},
        SiteFileCase{"ConfigurationTextAsEndlessDevice", "DebugData_CCM1.txt", "/dev/zero", "설정 파일을 읽을 수 없어"},
        SiteFileCase{"DrawingFileAsPipe", "InfoBDA.dat", nullptr, "도면 파일을 읽을 수 없어"},
        SiteFileCase{"DrawingFileAsEndlessDevice", "InfoBDA.dat", "/dev/urandom", "도면 파일을 읽을 수 없어"},
        SiteFileCase{"DrawingImageAsPipe", "Overview.png", nullptr, ""},
        SiteFileCase{"DrawingImageAsEndlessDevice", "Overview.png", "/dev/zero", ""}),
    [](const auto& info) { return std::string(info.param.pszName); });

// A configuration text whose name is a link that leads nowhere is there all
// the same: its controller gets its port (with nothing under it to poll),
// and the operator is told which file could not be read and why.
TEST_F(CAppTest, AConfigurationLinkLeadingNowhereGivesItsCcmAPortAndIsNamed)
{
    struct Case {
        const char* pszName;
        const char* pszTarget;  // null: the link leads to itself
        const char* pszWhy;
    };
    UseDemoSite();
    const std::filesystem::path file = m_site.Path() / "DebugData_CCM1.txt";
    for (const Case& tc : {Case{"a missing target", "gone.txt", "파일이나 폴더가 없습니다 (오류 2)"},
                           Case{"a loop", nullptr, "심볼릭 링크가 너무 많이 이어집니다 (오류 40)"}}) {
        SCOPED_TRACE(tc.pszName);
        std::filesystem::remove(file);
        std::filesystem::create_symlink(tc.pszTarget ? std::filesystem::path(tc.pszTarget) : file, file);
        const size_t nBefore = m_boxes.Texts().size();
        ASSERT_NE(Start(), nullptr);
        EXPECT_EQ(g_DevTable.stCCM[0].bUse, 1);
        EXPECT_EQ(g_DevTable.nSCM[0], 0);
        EXPECT_TRUE(ListensHere(g_nCCMPortBase + 1)) << "CCM 1's port does not listen";
        const int fd = commtest::ConnectLoopback(g_nCCMPortBase + 1);
        EXPECT_GE(fd, 0) << "CCM 1's port takes no connection";
        if (fd >= 0) ::close(fd);
        const auto texts = m_boxes.Texts();
        ASSERT_EQ(texts.size(), nBefore + 1);
        EXPECT_EQ(Cp949ToUtf8(texts.back()),
                  "설정 파일을 읽을 수 없어, 이 제어기에는 SCM과 장치가 없는 것으로 시작합니다.\n파일: " +
                      file.string() + "\n이유: " + tc.pszWhy + "\n");
        m_app.ExitInstance();
        ResetDevTable();
        FreeInfoBDA(g_InfoBDA);
    }
}
