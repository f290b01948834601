// The drawing-settings command on a started application: the drawing
// windows close, the dialog runs modally, the pane recounts afterwards.
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "AppFixture.h"
#include "editor/DlgSettingBDI.h"
#include "ui/ChildFrm.h"
#include "ui/Resource.h"

namespace {

QString Cell(CDockablePaneBase& pane, int nRow, int nCol) { return pane.GetList()->GetItemText(nRow, nCol); }

TEST_F(CAppTest, DrawingSettingsRunAfterTheWindowsCloseAndThePaneFollowsTheEdits)
{
    UseDemoSite();
    CMainFrame* pFrame = Start();
    ASSERT_NE(pFrame, nullptr);
    ASSERT_EQ(pFrame->GetChildFrames().size(), 1);
    ASSERT_EQ(Cell(pFrame->m_wndPaneBD, 1, 1), QStringLiteral("24"));

    bool bRan = false;
    QTimer::singleShot(0, [&] {
        auto* pDlg = qobject_cast<CDlgSettingBDI*>(QApplication::activeModalWidget());
        ASSERT_NE(pDlg, nullptr);
        bRan = true;
        EXPECT_TRUE(pFrame->GetChildFrames().isEmpty());
        for (int32_t i = 0; i < g_InfoBDA.nSlotAlloc; ++i) EXPECT_EQ(g_InfoBDA.pBDI[i].pView, nullptr);
        // Delete the B3F drawing (position 2): the B4F drawing takes its place.
        auto* pTree = static_cast<QTreeWidget*>(pDlg->GetDlgItem(IDC_TREE_BDI));
        QTreeWidgetItem* pItem = pTree->topLevelItem(2);
        QTest::mouseClick(pTree->viewport(), Qt::LeftButton, Qt::NoModifier, pTree->visualItemRect(pItem).center());
        QTest::mouseClick(pDlg->GetDlgItem(IDC_BTN_DELETE), Qt::LeftButton);
        QTest::mouseClick(pDlg->GetDlgItem(IDC_BTN_OK), Qt::LeftButton);
    });
    pFrame->OnCommand(ID_SETTING_BDI);
    ASSERT_TRUE(bRan);
    EXPECT_EQ(m_boxes.Texts().size(), 2u);  // the two questions, answered Yes
    EXPECT_EQ(g_InfoBDA.nMainBDI, 3);
    EXPECT_TRUE(pFrame->GetChildFrames().isEmpty());
    // Position 2 is now the B4F drawing, whose sensors are not B3F's, and
    // there is no position 3 any more.
    EXPECT_EQ(Cell(pFrame->m_wndPaneBD, 1, 1), QStringLiteral("0"));
    EXPECT_EQ(Cell(pFrame->m_wndPaneBD, 2, 1), QStringLiteral("0"));
    // The file on disk holds the edit.
    InfoBDAHeader* pSaved = new InfoBDAHeader{};
    ASSERT_EQ(LoadInfoBDAFile((m_site.Path() / "InfoBDA.dat").c_str(), *pSaved), 1);
    EXPECT_EQ(pSaved->nMainBDI, 3);
    FreeInfoBDA(*pSaved);
    delete pSaved;
}

}  // namespace
