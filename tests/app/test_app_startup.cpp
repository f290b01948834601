// Start-up and shut-down of the whole application on a scratch site.
#include <QMdiArea>
#include <QMenuBar>
#include <QSettings>

#include <QKeyEvent>

#include <QTimer>

#include "AppFixture.h"
#include "platform/qt/KeyState.h"
#include "comm/ManNetCommPoll.h"
#include "model/InfoBDAFixture.h"
#include "platform/Cp949.h"
#include "ui/ChildFrm.h"
#include "ui/ParvioView.h"
#include "ui/Resource.h"

namespace {

QStringList MenuTitles(CMainFrame* pFrame)
{
    QStringList titles;
    for (QAction* pAction : pFrame->menuBar()->actions()) titles << pAction->text();
    return titles;
}

QStringList MenuItems(CMainFrame* pFrame, int idxPopup)
{
    QStringList items;
    QMenu* pMenu = pFrame->menuBar()->actions().at(idxPopup)->menu();
    for (QAction* pAction : pMenu->actions())
        items << QStringLiteral("%1=%2").arg(pAction->text()).arg(pAction->property("nCommandID").toInt());
    return items;
}

QString Cell(CDockablePaneBase& pane, int nRow, int nCol) { return pane.GetList()->GetItemText(nRow, nCol); }

}  // namespace

TEST_F(CAppTest, DemoSiteStartsWithOneDrawingWindowAndDockedPanes)
{
    UseDemoSite();
    {
        QSettings settings(QStringLiteral("Parvio"), QStringLiteral("Parvio"));
        settings.setValue(QStringLiteral("Workspace/MainFrame/State"), QByteArray("stale layout"));
    }
    CMainFrame* pFrame = Start();
    ASSERT_NE(pFrame, nullptr);

    // A layout an earlier run stored is gone.
    EXPECT_FALSE(QSettings(QStringLiteral("Parvio"), QStringLiteral("Parvio"))
                     .contains(QStringLiteral("Workspace/MainFrame/State")));
    EXPECT_TRUE(pFrame->isMaximized());
    EXPECT_EQ(pFrame->windowTitle(), QStringLiteral("Parvio"));

    // One drawing window, captioned with the drawing at base position 0,
    // registered in that drawing's record.
    const QList<CChildFrame*> frames = pFrame->GetChildFrames();
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0]->windowTitle(), QStringLiteral("주차장 전체"));
    EXPECT_EQ(g_ViewOpenReq.bDone, 1);
    const int idxSlot = g_InfoBDA.idxSlotMain[0];
    EXPECT_EQ(g_InfoBDA.pBDI[idxSlot].pView, frames[0]->GetActiveView());
    // The caption stays the application's even with a maximised drawing window.
    frames[0]->showMaximized();
    EXPECT_EQ(pFrame->windowTitle(), QStringLiteral("Parvio"));

    // The document menu, with its commands.
    EXPECT_EQ(pFrame->GetMenuID(), IDR_ParvioTYPE);
    EXPECT_EQ(MenuTitles(pFrame), (QStringList{"파일(&F)", "설정(&S)", "창(&W)", "도움말(&H)"}));
    EXPECT_EQ(MenuItems(pFrame, 1),
              (QStringList{"배경 도면 설정(&B)...=32773", "장치 상태 확인(&S)...=32775", "주차 상태 확인=32808"}));
    EXPECT_EQ(MenuItems(pFrame, 2), (QStringList{"계단식 배열(&C)=57650", "상하 배열(&T)=57651", "좌우 배열(&H)=32799"}));
    EXPECT_FALSE(pFrame->m_wndToolBar.isVisible());

    // Panes: captions and ids, both on the left, the device pane below the
    // parking pane in the same column.
    CPaneBD& paneBD = pFrame->m_wndPaneBD;
    CPaneInfoEboard& paneInfo = pFrame->m_wndPaneInfoEboard;
    EXPECT_EQ(paneBD.windowTitle(), QStringLiteral("주차 상황"));
    EXPECT_EQ(paneInfo.windowTitle(), QStringLiteral("장치 정보"));
    EXPECT_EQ(paneBD.GetID(), ID_PANE_BD);
    EXPECT_EQ(paneInfo.GetID(), ID_PANE_INFO_EBOARD);
    EXPECT_EQ(pFrame->dockWidgetArea(&paneBD), Qt::LeftDockWidgetArea);
    EXPECT_EQ(pFrame->dockWidgetArea(&paneInfo), Qt::LeftDockWidgetArea);
    EXPECT_EQ(paneBD.geometry().x(), paneInfo.geometry().x());
    EXPECT_LE(paneBD.geometry().bottom(), paneInfo.geometry().top());
    EXPECT_FALSE(paneBD.isFloating());
    EXPECT_EQ(g_pPaneBD.load(), &paneBD);

    // Rows and headers of the parking pane; nothing polled yet, so every
    // sensor (state 0) counts as parked; "전체" is the sum of the floors.
    CReportList* pList = paneBD.GetList();
    ASSERT_EQ(pList->GetItemCount(), 3);
    EXPECT_EQ(pList->headerItem()->text(0), QStringLiteral("구역"));
    EXPECT_EQ(pList->headerItem()->text(3), QStringLiteral("빈곳"));
    EXPECT_EQ(Cell(paneBD, 0, 0), QStringLiteral("전체"));
    EXPECT_EQ(Cell(paneBD, 1, 0), QStringLiteral("B3F"));
    EXPECT_EQ(Cell(paneBD, 2, 0), QStringLiteral("B4F"));
    for (int nCol = 1; nCol <= 3; ++nCol)
        EXPECT_EQ(Cell(paneBD, 0, nCol).toInt(), Cell(paneBD, 1, nCol).toInt() + Cell(paneBD, 2, nCol).toInt());
    EXPECT_EQ(Cell(paneBD, 1, 1), QStringLiteral("24"));
    EXPECT_EQ(Cell(paneBD, 2, 2), QStringLiteral("24"));
    EXPECT_EQ(paneInfo.GetList()->GetItemCount(), 0);
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(CAppTest, ClosingTheMainWindowStopsEveryThread)
{
    UseDemoSite();
    const int nBefore = CountOwnThreads();
    CMainFrame* pFrame = Start();
    ASSERT_NE(pFrame, nullptr);
    // Two link threads, the poll thread and the board's sender run.
    EXPECT_GE(CountOwnThreads(), nBefore + 4);
    pFrame->close();
    EXPECT_EQ(g_pPaneBD.load(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_app.GetMainFrame(), nullptr);
    EXPECT_EQ(g_pManNetCommPoll, nullptr);
    // Every thread has been joined; the kernel may list a joined thread for
    // a moment longer while it reaps it.
    EXPECT_TRUE(WaitUntil([nBefore] { return CountOwnThreads() == nBefore; }, 5000)) << CountOwnThreads();
    // The drawing file is never written on the way out.
    EXPECT_FALSE(std::filesystem::exists(m_site.File("InfoBDA.dat.tmp")));
}

TEST_F(CAppTest, MissingDrawingDataStartsWithAnEmptyWindowAndZeroCounts)
{
    UseEmptySite();
    CMainFrame* pFrame = Start();
    ASSERT_NE(pFrame, nullptr);
    const QList<CChildFrame*> frames = pFrame->GetChildFrames();
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0]->windowTitle(), QString());
    for (int nRow = 0; nRow < 3; ++nRow)
        for (int nCol = 1; nCol <= 3; ++nCol) EXPECT_EQ(Cell(pFrame->m_wndPaneBD, nRow, nCol), QStringLiteral("0"));
    // Everything that walks the drawings still works on nothing.
    pFrame->OnCommand(ID_FILE_NEW);
    EXPECT_EQ(pFrame->GetChildFrames().size(), 2);
    pFrame->OnWindowTileQuad();
    // The drawing-settings dialog opens on the empty table and closes.
    QTimer::singleShot(0, [] {
        if (QWidget* pDlg = QApplication::activeModalWidget()) pDlg->close();
    });
    pFrame->OnSettingBdi();
    EXPECT_TRUE(pFrame->GetChildFrames().isEmpty());
    EXPECT_EQ(pFrame->GetMenuID(), IDR_MAINFRAME);
    EXPECT_TRUE(m_boxes.Texts().empty());
}

// A drawing file that is refused is kept as a copy before the program runs
// on without drawings, and one message says why and where the copy is.
TEST_F(CAppTest, RefusedDrawingFileIsKeptAndToldThenStartUpGoesOn)
{
    UseEmptySite();
    std::vector<unsigned char> damaged(INFOBDA_HEADER_BYTES - 1, 0x5A);  // cut short
    WriteBytes(m_site.File("InfoBDA.dat"), damaged);
    CMainFrame* pFrame = Start();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_NE(g_pManNetCommPoll, nullptr);
    EXPECT_EQ(pFrame->GetChildFrames().size(), 1);

    std::vector<std::filesystem::path> copies;
    for (const auto& e : std::filesystem::directory_iterator(m_site.Path()))
        if (e.path().filename().string().rfind("InfoBDA.dat.damaged-", 0) == 0) copies.push_back(e.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFileBytes(copies[0].string()), damaged);
    const std::vector<std::string> texts = m_boxes.Texts();
    ASSERT_EQ(texts.size(), 1u);
    const QString strText = QString::fromStdString(Cp949ToUtf8(texts[0]));
    EXPECT_TRUE(strText.contains(QStringLiteral("파일이 너무 짧습니다"))) << strText.toStdString();
    EXPECT_TRUE(strText.contains(QString::fromStdString(copies[0].filename().string()))) << strText.toStdString();

    // Saving the (empty) drawing settings replaces the original; the copy stays.
    ASSERT_EQ(SaveInfoBDA(), 1);
    EXPECT_EQ(ReadFileBytes(m_site.File("InfoBDA.dat")).size(), INFOBDA_HEADER_BYTES);
    EXPECT_EQ(ReadFileBytes(copies[0].string()), damaged);
}

TEST_F(CAppTest, SocketFailureShowsOnlyItsMessageAndCreatesNoWindow)
{
    UseDemoSite();
    m_app.m_bSocketFail = 1;
    EXPECT_EQ(Start(), nullptr);
    std::string strExpected;
    Utf8ToCp949("Windows 소켓을 초기화하지 못했습니다.", strExpected);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{strExpected});
    EXPECT_EQ(g_pManNetCommPoll, nullptr);
}

// The application watches the keys itself: a left-Shift press reaches the
// drawing windows' rules without any test hook.
TEST_F(CAppTest, StartUpInstallsTheModifierKeyWatch)
{
    UseEmptySite();
    CMainFrame* pFrame = Start();
    ASSERT_NE(pFrame, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 0, 0xFFE1, 0);
    QApplication::sendEvent(pFrame, &press);
    EXPECT_TRUE(IsLeftShiftDown());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, 0, 0xFFE1, 0);
    QApplication::sendEvent(pFrame, &release);
    EXPECT_FALSE(IsLeftShiftDown());
}
