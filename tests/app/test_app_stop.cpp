// A stop of the program (SIGTERM, SIGINT) while something would wait for the
// operator: start-up's boxes, drawing settings that cannot be saved; a burst
// of stop signals. And a second copy of the program on the same machine.
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <csignal>
#include <functional>
#include <set>

#include "AppFixture.h"
#include "comm/CommTestUtil.h"
#include "comm/ManNetCommPoll.h"
#include "editor/DlgSettingBDI.h"
#include "model/InfoBDAFixture.h"
#include "platform/Cp949.h"
#include "platform/LogHook.h"
#include "platform/qt/QtMessageBox.h"
#include "support/HangWatch.h"
#include "ui/Resource.h"
#include "ui/StopSignal.h"

namespace {

std::string Cp949(const std::string& strUtf8)
{
    std::string str;
    Utf8ToCp949(strUtf8, str);
    return str;
}

// Shows each box as the program does and keeps its text (code page 949).
int ShowAndKeep(void* pUser, const char* pszText, unsigned nType)
{
    static_cast<std::vector<std::string>*>(pUser)->push_back(pszText);
    return ShowQtMessageBox(pszText, nType);
}

std::set<std::string> FileNames(const std::filesystem::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

class StopDuringStartUpTest;

// Start-up while the first box it shows waits for the operator, and the
// program is asked to stop then.
struct StopDuringBox {
    const char* pszName;
    std::function<void(StopDuringStartUpTest&)> fnPrepare;
    std::function<void(const std::string& strShown)> fnCheckBox;
};
void PrintTo(const StopDuringBox& c, std::ostream* pOs) { *pOs << c.pszName; }

class StopDuringStartUpTest : public CAppTest, public ::testing::WithParamInterface<StopDuringBox> {
public:
    void TearDown() override
    {
        if (m_fdBusy >= 0) ::close(m_fdBusy);
        CAppTest::TearDown();
    }
    using CAppTest::UseDemoSite;
    using CAppTest::UseEmptySite;
    CTempDir& Site() { return m_site; }

    int m_fdBusy = -1;
    CInstanceLock m_other;  // a copy that runs already
};

}  // namespace

// The box that shows is closed and none of those still to come shows;
// nothing starts: no window, no controller port, no board connection.
TEST_P(StopDuringStartUpTest, EndsStartUpAtOnceWithoutTheBoxesStillToCome)
{
    InstallStopSignalHandlers();
    GetParam().fnPrepare(*this);
    CLogRecorder log;
    std::vector<std::string> shown;
    SetMessageBoxHook(&ShowAndKeep, &shown);
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) return;
        watch.stop();
        ::raise(SIGTERM);
    });
    watch.start();

    EXPECT_EQ(Start(), nullptr);
    EXPECT_TRUE(IsStopRequested());
    ASSERT_EQ(shown.size(), 1u);
    GetParam().fnCheckBox(Cp949ToUtf8(shown[0]));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(m_app.GetMainFrame(), nullptr);
    EXPECT_EQ(g_pManNetCommPoll, nullptr);
    EXPECT_FALSE(ListensHere(g_nCCMPortBase + 2));
    // No controller link was started, not even for a moment.
    for (const std::string& strLine : log.Lines()) EXPECT_EQ(strLine.find("TH_NetCommMan_CCM"), std::string::npos);
    EXPECT_FALSE(m_board.HasPendingConnection());
    SetMessageBoxHook(nullptr, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, StopDuringStartUpTest,
    ::testing::Values(
        // 2,000 invalid lines in CCM 1's text; then CCM 2's errors, a drawing
        // file cut short and a controller port taken would each have a box.
        StopDuringBox{"ConfigurationText",
                      [](StopDuringStartUpTest& test) {
                          test.UseEmptySite();
                          std::string strFlood = "SCM\n001\nUSM\n";
                          for (int i = 0; i < 2000; ++i) strFlood += "200 1 0 129 300 100 05 03\n";
                          test.Site().Write("DebugData_CCM1.txt", strFlood);
                          test.Site().Write("DebugData_CCM2.txt", "SCM\n016\n");
                          test.Site().Write("InfoBDA.dat", std::string(100, 'x'));
                          test.m_fdBusy = commtest::BindLoopbackPort(g_nCCMPortBase + 1);
                          ASSERT_EQ(::listen(test.m_fdBusy, 1), 0);
                      },
                      [](const std::string& strShown) {
                          EXPECT_NE(strShown.find("DebugData_CCM1.txt\n\n4번째 줄: ERROR: Invalid USM device ID"),
                                    std::string::npos)
                              << strShown;
                          EXPECT_NE(strShown.find("그 밖에 잘못된 줄이 1980개 더 있습니다."), std::string::npos);
                      }},
        StopDuringBox{"SecondCopy",
                      [](StopDuringStartUpTest& test) {
                          test.UseDemoSite();
                          ASSERT_EQ(test.m_other.Acquire(), 1);
                      },
                      [](const std::string& strShown) { EXPECT_EQ(strShown, STR_ALREADY_RUNNING); }}),
    [](const auto& info) { return std::string(info.param.pszName); });

// A supervisor repeats its SIGTERM while the window thread is busy elsewhere:
// no signal waits for that thread, and its loop, once it runs, closes the
// main window as for one stop.
TEST_F(CAppTest, ABurstOfStopSignalsNeverBlocksAndClosesTheMainWindow)
{
    InstallStopSignalHandlers();
    UseDemoSite();
    CMainFrame* pFrame = Start();
    ASSERT_NE(pFrame, nullptr);
    QPointer<CMainFrame> pWatch(pFrame);

    {
        CHangWatch watch("a burst of stop signals");
        // Far more than any pipe or socket buffer holds, all before the
        // window thread reads any of it.
        for (int i = 0; i < 200000; ++i) ::raise(SIGTERM);
    }
    EXPECT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return pWatch.isNull();
    }));
    EXPECT_EQ(g_pManNetCommPoll, nullptr);
}

// A second copy says so and ends before it has loaded, opened, connected
// or written anything; once the first copy has ended, a copy starts.
TEST_F(CAppTest, ASecondCopySaysSoAndEndsWithoutPortsBoardOrWrites)
{
    UseDemoSite();
    {
        QSettings settings(QStringLiteral("Parvio"), QStringLiteral("Parvio"));
        settings.setValue(QStringLiteral("Workspace/MainFrame/State"), QByteArray("stale layout"));
    }
    const std::set<std::string> files = FileNames(m_site.Path());
    CInstanceLock first;
    ASSERT_EQ(first.Acquire(), 1);

    EXPECT_EQ(Start(), nullptr);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{Cp949(STR_ALREADY_RUNNING)});
    EXPECT_EQ(g_DevTable.nCCM, 0);
    EXPECT_EQ(g_pManNetCommPoll, nullptr);
    EXPECT_FALSE(ListensHere(g_nCCMPortBase + 1));
    EXPECT_FALSE(m_board.HasPendingConnection());
    EXPECT_TRUE(QSettings(QStringLiteral("Parvio"), QStringLiteral("Parvio"))
                    .contains(QStringLiteral("Workspace/MainFrame/State")));
    EXPECT_EQ(FileNames(m_site.Path()), files);

    first.Release();
    ASSERT_NE(Start(), nullptr);
    EXPECT_TRUE(WaitUntil([&] { return m_board.HasPendingConnection(); }));
    EXPECT_EQ(m_boxes.Texts().size(), 1u);
}

// Closing the drawing settings would keep the dialog open while the file
// cannot be saved; a stop still ends the program, and the edits are kept
// beside the file.
TEST_F(CAppTest, StopWithTheDrawingSettingsOpenAndTheFileUnsaveableEndsTheProgram)
{
    InstallStopSignalHandlers();
    UseDemoSite();
    CMainFrame* pFrame = Start();
    ASSERT_NE(pFrame, nullptr);
    // The file's place is taken by a folder: the save's rename fails.
    std::filesystem::remove(m_site.File("InfoBDA.dat"));
    std::filesystem::create_directories(m_site.Path() / "InfoBDA.dat" / "x");

    bool bRan = false;
    QTimer::singleShot(0, [&] {
        auto* pDlg = qobject_cast<CDlgSettingBDI*>(QApplication::activeModalWidget());
        ASSERT_NE(pDlg, nullptr);
        bRan = true;
        // Delete the drawing at position 2 (two questions, answered Yes).
        auto* pTree = static_cast<QTreeWidget*>(pDlg->GetDlgItem(IDC_TREE_BDI));
        QTreeWidgetItem* pItem = pTree->topLevelItem(2);
        QTest::mouseClick(pTree->viewport(), Qt::LeftButton, Qt::NoModifier, pTree->visualItemRect(pItem).center());
        QTest::mouseClick(pDlg->GetDlgItem(IDC_BTN_DELETE), Qt::LeftButton);
        ::raise(SIGTERM);
    });
    QPointer<CMainFrame> pWatch(pFrame);
    pFrame->OnCommand(ID_SETTING_BDI);
    ASSERT_TRUE(bRan);
    EXPECT_TRUE(WaitUntil(
        [&] {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return pWatch.isNull();
        },
        10000));
    EXPECT_EQ(g_pManNetCommPoll, nullptr);
    EXPECT_EQ(m_boxes.Texts().size(), 2u);  // the questions; nothing during the stop
    ASSERT_EQ(g_InfoBDA.nMainBDI, 3);

    std::vector<std::filesystem::path> copies;
    for (const auto& e : std::filesystem::directory_iterator(m_site.Path()))
        if (e.path().filename().string().rfind("InfoBDA.dat.unsaved-", 0) == 0) copies.push_back(e.path());
    ASSERT_EQ(copies.size(), 1u);
    CTempDir expected;
    ASSERT_EQ(SaveInfoBDAFile(expected.File("InfoBDA.dat").c_str(), g_InfoBDA, nullptr), 1);
    EXPECT_EQ(ReadFileBytes(copies[0].string()), ReadFileBytes(expected.File("InfoBDA.dat")));
    EXPECT_TRUE(std::filesystem::is_directory(m_site.Path() / "InfoBDA.dat"));
}
