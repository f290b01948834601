// Commands that open or close drawing windows, run from the menu bar the way
// an operator runs them: the menu bar changes under the running command
// (no drawing window ↔ drawing windows open), and the server must go on
// polling, counting and answering its menus afterwards.
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <ostream>

#include "AppFixture.h"
#include "MenuDriver.h"
#include "comm/ManNetCommPoll.h"
#include "comm/StatusBuf.h"
#include "editor/DlgSettingBDI.h"
#include "ui/ChildFrm.h"
#include "ui/DlgSettingCDA.h"
#include "ui/PollCycleDone.h"
#include "ui/Resource.h"
#include "ui/WindowsDlg.h"

namespace {

const QString SETTINGS = QStringLiteral("설정(&S)");

QString Cell(CDockablePaneBase& pane, int nRow, int nCol) { return pane.GetList()->GetItemText(nRow, nCol); }

QPushButton* ButtonOf(QWidget* pDlg, const QString& strText)
{
    for (QPushButton* pButton : pDlg->findChildren<QPushButton*>())
        if (pButton->text() == strText) return pButton;
    return nullptr;
}

class CAppMenuTest : public CAppTest {
protected:
    CMainFrame* StartActive()
    {
        CMainFrame* pFrame = Start();
        if (!pFrame) return nullptr;
        pFrame->activateWindow();
        return QTest::qWaitForWindowActive(pFrame) ? pFrame : nullptr;
    }

    // After a command that changed the menu bar: a poll cycle's callback is
    // served by the pane's own timer, another menu command runs and closes,
    // and 파일 → 끝내기 shuts everything down.
    void ExpectTheServerRunsOn(CMainFrame* pFrame)
    {
        QPointer<CMainFrame> pGuard(pFrame);
        CPaneBD& pane = pFrame->m_wndPaneBD;
        const int nFree = Cell(pane, 1, 3).toInt();
        // A B3F sensor turns free; only the 500 ms timer recounts.
        WriteResByte((*g_pManNetCommPoll->GetStatusBuf())[0].bufSCM[13], RES_OFS_USM + 0, 1);
        OnPollCycleDone();
        EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(pane, 1, 3).toInt() == nFree + 1; }, 10000))
            << Cell(pane, 1, 3).toStdString();

        CModalAnswer closeStatus([](QWidget* pDlg) {
            EXPECT_NE(qobject_cast<CDlgSettingCDA*>(pDlg), nullptr);
            QTest::mouseClick(ButtonOf(pDlg, QStringLiteral("닫기")), Qt::LeftButton);
        });
        QMenu* pSettings = OpenPopupByMouse(pFrame, SETTINGS);
        ASSERT_NE(pSettings, nullptr);
        ClickMenuItem(pSettings, MenuItem(pSettings, ID_SETTING_CDA));
        EXPECT_TRUE(closeStatus.Answered());
        ASSERT_FALSE(pGuard.isNull());

        QMenu* pFile = OpenPopupByMouse(pFrame, QStringLiteral("파일(&F)"));
        ASSERT_NE(pFile, nullptr);
        ClickMenuItem(pFile, MenuItem(pFile, ID_APP_EXIT));
        EXPECT_EQ(g_pPaneBD.load(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(pGuard.isNull());
        EXPECT_EQ(g_pManNetCommPoll, nullptr);
    }
};

// How the drawing-settings command is started and how its dialog is closed.
struct SettingsRoute {
    const char* pszName;
    bool bByKeys;  // Alt+S, B instead of two clicks
    std::function<void(CDlgSettingBDI&)> fnClose;
};
void PrintTo(const SettingsRoute& r, std::ostream* pOs) { *pOs << r.pszName; }

class CAppSettingsMenuTest : public CAppMenuTest, public ::testing::WithParamInterface<SettingsRoute> {};

TEST_P(CAppSettingsMenuTest, DrawingSettingsFromTheMenuThenTheServerRunsOn)
{
    UseDemoSite();
    CMainFrame* pFrame = StartActive();
    ASSERT_NE(pFrame, nullptr);
    ASSERT_EQ(pFrame->GetMenuID(), IDR_ParvioTYPE);
    const auto tBefore = std::filesystem::last_write_time(m_site.File("InfoBDA.dat"));

    CModalAnswer answer([](QWidget* pModal) {
        auto* pDlg = qobject_cast<CDlgSettingBDI*>(pModal);
        ASSERT_NE(pDlg, nullptr);
        GetParam().fnClose(*pDlg);
    });
    if (GetParam().bByKeys) {
        QMenu* pMenu = OpenPopupByKeys(pFrame, SETTINGS, Qt::Key_S);
        ASSERT_NE(pMenu, nullptr);
        QTest::keyClick(pMenu, Qt::Key_B);
    } else {
        QMenu* pMenu = OpenPopupByMouse(pFrame, SETTINGS);
        ASSERT_NE(pMenu, nullptr);
        ClickMenuItem(pMenu, MenuItem(pMenu, ID_SETTING_BDI));
    }
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(pFrame->GetChildFrames().isEmpty());
    EXPECT_EQ(pFrame->GetMenuID(), IDR_MAINFRAME);
    EXPECT_NE(std::filesystem::last_write_time(m_site.File("InfoBDA.dat")), tBefore);
    ExpectTheServerRunsOn(pFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, CAppSettingsMenuTest,
    ::testing::Values(
        SettingsRoute{"ClicksThenExitButton", false,
                      [](CDlgSettingBDI& dlg) { QTest::mouseClick(dlg.GetDlgItem(IDC_BTN_OK), Qt::LeftButton); }},
        SettingsRoute{"KeysThenEnter", true,
                      [](CDlgSettingBDI& dlg) {
                          QWidget* pEdit = dlg.GetDlgItem(IDC_EDIT_BDI_NAME);
                          QTest::mouseClick(pEdit, Qt::LeftButton);
                          QTest::keyClick(pEdit, Qt::Key_Return);
                      }},
        SettingsRoute{"ClicksThenEscape", false, [](CDlgSettingBDI& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); }},
        SettingsRoute{"KeysThenCloseBox", true, [](CDlgSettingBDI& dlg) { dlg.close(); }}),
    [](const auto& info) { return std::string(info.param.pszName); });

// 창 → 창(&W)... → 창 닫기 on the only drawing window, then 확인.
TEST_F(CAppMenuTest, ClosingTheLastWindowFromTheWindowsDialog)
{
    UseDemoSite();
    CMainFrame* pFrame = StartActive();
    ASSERT_NE(pFrame, nullptr);
    ASSERT_EQ(pFrame->GetChildFrames().size(), 1);

    CModalAnswer answer([](QWidget* pModal) {
        auto* pDlg = qobject_cast<CWindowsDlg*>(pModal);
        ASSERT_NE(pDlg, nullptr);
        QListWidget* pList = pDlg->GetList();
        ASSERT_EQ(pList->count(), 1);
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pList->visualItemRect(pList->item(0)).center());
        QTest::mouseClick(ButtonOf(pDlg, QStringLiteral("창 닫기(&C)")), Qt::LeftButton);
        EXPECT_EQ(pList->count(), 0);
        QTest::mouseClick(ButtonOf(pDlg, QStringLiteral("확인")), Qt::LeftButton);
    });
    QMenu* pMenu = OpenPopupByMouse(pFrame, QStringLiteral("창(&W)"));
    ASSERT_NE(pMenu, nullptr);
    ClickMenuItem(pMenu, MenuItem(pMenu, 0, QStringLiteral("창(&W)...")));
    ASSERT_TRUE(answer.Answered());
    EXPECT_TRUE(pFrame->GetChildFrames().isEmpty());
    EXPECT_EQ(pFrame->GetMenuID(), IDR_MAINFRAME);
    ExpectTheServerRunsOn(pFrame);
}

// With no drawing window open, Ctrl+O's file dialog opens one: the menu bar
// becomes the document menu while the command still runs.
TEST_F(CAppMenuTest, FileDialogOpensAWindowAfterTheSettingsClosedThemAll)
{
    UseDemoSite();
    CMainFrame* pFrame = StartActive();
    ASSERT_NE(pFrame, nullptr);
    {
        CModalAnswer answer([](QWidget* pModal) { QTest::keyClick(pModal, Qt::Key_Escape); });
        QMenu* pMenu = OpenPopupByKeys(pFrame, SETTINGS, Qt::Key_S);
        ASSERT_NE(pMenu, nullptr);
        QTest::keyClick(pMenu, Qt::Key_B);
        ASSERT_TRUE(answer.Answered());
    }
    ASSERT_EQ(pFrame->GetMenuID(), IDR_MAINFRAME);

    // The operator pastes a file's whole path into the name and presses Enter
    // (where the dialog starts depends on earlier dialogs of the process).
    const QString strFile = QString::fromStdString(m_site.File("B3F.png"));
    CModalAnswer answer([&](QWidget* pModal) {
        auto* pDlg = qobject_cast<QFileDialog*>(pModal);
        ASSERT_NE(pDlg, nullptr);
        QLineEdit* pName = pDlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(pName, nullptr);
        pName->setText(strFile);
        // The name's completion list may be up: Escape closes only it.
        if (QWidget* pPopup = QApplication::activePopupWidget()) QTest::keyClick(pPopup, Qt::Key_Escape);
        QTest::keyClick(pName, Qt::Key_Return);
    });
    pFrame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pFrame));
    QTest::keyClick(pFrame, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(pFrame->GetChildFrames().size(), 1);
    EXPECT_EQ(pFrame->GetMenuID(), IDR_ParvioTYPE);
    ExpectTheServerRunsOn(pFrame);
}

// A stop request closes the main window while a dialog opened from its menu
// is still up: the window and its menus are freed only after the command
// has returned. Every dialog of the menus, the one a view runs included.
struct MenuDialog {
    const char* pszName;
    const char* pszPopup;
    int nID;
};
void PrintTo(const MenuDialog& d, std::ostream* pOs) { *pOs << d.pszName; }

class CAppClosedUnderDialogTest : public CAppMenuTest, public ::testing::WithParamInterface<MenuDialog> {};

TEST_P(CAppClosedUnderDialogTest, MainWindowClosedUnderADialogOpenedFromItsMenu)
{
    UseDemoSite();
    CMainFrame* pFrame = StartActive();
    ASSERT_NE(pFrame, nullptr);
    QPointer<CMainFrame> pGuard(pFrame);

    CModalAnswer answer([&](QWidget* pDlg) {
        pFrame->close();
        QTest::keyClick(pDlg, Qt::Key_Escape);
    });
    QMenu* pMenu = OpenPopupByMouse(pFrame, QString::fromUtf8(GetParam().pszPopup));
    ASSERT_NE(pMenu, nullptr);
    ClickMenuItem(pMenu, MenuItem(pMenu, GetParam().nID));
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(g_pPaneBD.load(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pGuard.isNull());
    EXPECT_EQ(g_pManNetCommPoll, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, CAppClosedUnderDialogTest,
                         ::testing::Values(MenuDialog{"DeviceStatus", "설정(&S)", ID_SETTING_CDA},
                                           MenuDialog{"ParkingLegendOfTheView", "설정(&S)", ID_SETTING_PARKINGSTATUS},
                                           MenuDialog{"About", "도움말(&H)", ID_APP_ABOUT}),
                         [](const auto& info) { return std::string(info.param.pszName); });

}  // namespace
