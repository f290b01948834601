// Drawing views, the poll cycle's requests and the panes on a started
// application.
#include <QMdiArea>
#include <QMenuBar>
#include <QTest>

#include "AppFixture.h"
#include "PaintCounter.h"
#include "comm/ManNetCommPoll.h"
#include "comm/StatusBuf.h"
#include "ui/BD_DispWnd.h"
#include "ui/ChildFrm.h"
#include "ui/ParvioView.h"
#include "ui/PollCycleDone.h"
#include "ui/Resource.h"

namespace {

void SetUsmState(int idxCCM, int idxSCM, int idxDev, uint8_t byState)
{
    WriteResByte((*g_pManNetCommPoll->GetStatusBuf())[idxCCM].bufSCM[idxSCM], RES_OFS_USM + idxDev, byState);
}

QString Cell(CDockablePaneBase& pane, int nRow, int nCol) { return pane.GetList()->GetItemText(nRow, nCol); }

}  // namespace

TEST_F(CAppTest, ClickOnAMarkerShowsItsDeviceInTheDevicePane)
{
    UseDemoSite();
    CMainFrame* pFrame = Start();
    ASSERT_NE(pFrame, nullptr);
    CParvioView* pView = pFrame->GetChildFrames().at(0)->GetActiveView();
    CBD_DispWnd* pDisp = pView->GetDispWnd();
    ASSERT_GT(pDisp->width(), 100);
    pDisp->RunPaintStages();

    // The fifth sensor of SCM 14 on CCM 1 (linked to LGM 129).
    const BDInfo& iBDI = g_InfoBDA.pBDI[g_InfoBDA.idxSlotMain[0]];
    const DIInfo& iDI = iBDI.pDI[4];
    ASSERT_EQ(iDI.idxSCM, 13);
    ASSERT_EQ(iDI.idxDev, 4);
    const DispRect& rcSrc = pDisp->GetSrcRect();
    const QPoint ptCenter((iDI.ptDI[0].x + iDI.ptDI[2].x) / 2 - rcSrc.left,
                          (iDI.ptDI[0].y + iDI.ptDI[2].y) / 2 - rcSrc.top);
    QTest::mouseClick(pDisp, Qt::LeftButton, Qt::NoModifier, ptCenter);

    CReportList* pList = pFrame->m_wndPaneInfoEboard.GetList();
    ASSERT_EQ(pList->GetItemCount(), 1);
    EXPECT_EQ(pList->GetItemText(0, 0), QStringLiteral("01"));
    EXPECT_EQ(pList->GetItemText(0, 1), QStringLiteral("14"));
    EXPECT_EQ(pList->GetItemText(0, 2), QStringLiteral("005"));
    EXPECT_EQ(pList->GetItemText(0, 3), QStringLiteral("129"));
    EXPECT_EQ(pList->headerItem()->text(3), QStringLiteral("USM-LGM"));
}

TEST_F(CAppTest, CallbacksBetweenTwoTicksGiveOneRecount)
{
    UseDemoSite();
    CMainFrame* pFrame = Start();
    ASSERT_NE(pFrame, nullptr);
    CPaneBD& pane = pFrame->m_wndPaneBD;
    ASSERT_EQ(Cell(pane, 1, 3), QStringLiteral("0"));

    // Two B3F sensors turn free (states 1 and 4); the poll thread's callbacks
    // only raise the flag, the tick recounts.
    SetUsmState(0, 13, 0, 1);
    SetUsmState(0, 14, 0, 4);
    OnPollCycleDone();
    OnPollCycleDone();
    EXPECT_EQ(Cell(pane, 1, 3), QStringLiteral("0"));
    pane.OnTimer(IDT_REFRESH);
    EXPECT_EQ(Cell(pane, 1, 3), QStringLiteral("2"));
    EXPECT_EQ(Cell(pane, 0, 3), QStringLiteral("2"));

    // A tick without a callback since the last one recounts nothing.
    SetUsmState(1, 0, 0, 1);
    pane.OnTimer(IDT_REFRESH);
    EXPECT_EQ(Cell(pane, 2, 3), QStringLiteral("0"));
    OnPollCycleDone();
    pane.OnTimer(IDT_REFRESH);
    EXPECT_EQ(Cell(pane, 2, 3), QStringLiteral("1"));
    EXPECT_EQ(Cell(pane, 0, 3), QStringLiteral("3"));
}

TEST_F(CAppTest, EveryOpenViewOfADrawingRepaintsAfterACycle)
{
    UseDemoSite();
    CMainFrame* pFrame = Start();
    ASSERT_NE(pFrame, nullptr);
    pFrame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pFrame));
    CChildFrame* pFirst = pFrame->GetChildFrames().at(0);

    // Three views of one drawing; the record names the latest.
    QTest::keyClick(pFrame, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(pFrame, Qt::Key_N, Qt::ControlModifier);
    const QList<CChildFrame*> frames = pFrame->GetChildFrames();
    ASSERT_EQ(frames.size(), 3);
    CChildFrame* pLast = pFrame->MDIGetActive();
    ASSERT_NE(pLast, pFirst);
    CChildFrame* pMiddle = nullptr;
    for (CChildFrame* pChild : frames)
        if (pChild != pFirst && pChild != pLast) pMiddle = pChild;
    ASSERT_NE(pMiddle, nullptr);
    EXPECT_EQ(pMiddle->windowTitle(), QStringLiteral("주차장 전체"));
    BDInfo& iBDI = g_InfoBDA.pBDI[g_InfoBDA.idxSlotMain[0]];
    EXPECT_EQ(iBDI.pView, pLast->GetActiveView());

    auto disp = [](CChildFrame* pChild) { return pChild->GetActiveView()->GetDispWnd(); };
    // One callback: every view repaints on its next tick, once.
    OnPollCycleDone();
    OnPollCycleDone();
    for (CChildFrame* pChild : frames) EXPECT_EQ(PaintsOfOneTick(disp(pChild)), 1);
    for (CChildFrame* pChild : frames) EXPECT_EQ(PaintsOfOneTick(disp(pChild)), 0);

    // Closing the view the record names, then an older one: the record's
    // pointer is cleared, the views left open stay live.
    pLast->close();
    EXPECT_EQ(iBDI.pView, nullptr);
    OnPollCycleDone();
    EXPECT_EQ(PaintsOfOneTick(disp(pFirst)), 1);
    EXPECT_EQ(PaintsOfOneTick(disp(pMiddle)), 1);
    pFirst->close();
    ASSERT_EQ(pFrame->GetChildFrames().size(), 1);
    OnPollCycleDone();
    EXPECT_EQ(PaintsOfOneTick(disp(pMiddle)), 1);

    // With no drawing window left the main menu returns, and the legend's
    // item (handled only by a view) is disabled.
    pMiddle->close();
    EXPECT_EQ(pFrame->GetMenuID(), IDR_MAINFRAME);
    EXPECT_EQ(pFrame->IsCommandHandled(ID_SETTING_PARKINGSTATUS_MAIN), 0);
    EXPECT_EQ(pFrame->IsCommandHandled(ID_SETTING_BDI), 1);
    OnPollCycleDone();  // reaches no freed view
}

TEST_F(CAppTest, TileQuadArrangesTheViewsOfSlotsZeroToThree)
{
    UseDemoSite();
    CMainFrame* pFrame = Start();
    ASSERT_NE(pFrame, nullptr);
    // Views on positions 1 to 3 (slots 1 to 3 in the demo site).
    for (int idxMain = 1; idxMain < 4; ++idxMain) {
        g_ViewOpenReq = {0, idxMain, -1};
        m_app.OnFileNew();
    }
    for (int idxSlot = 0; idxSlot < 4; ++idxSlot) ASSERT_NE(g_InfoBDA.pBDI[idxSlot].pView, nullptr);
    pFrame->OnWindowTileQuad();
    const int W = pFrame->width() - pFrame->m_wndPaneBD.frameGeometry().width();
    const int H = pFrame->height() - pFrame->menuWidget()->height();
    for (int idxSlot = 0; idxSlot < 4; ++idxSlot) {
        const QRect rc = g_InfoBDA.pBDI[idxSlot].pView->parentWidget()->geometry();
        EXPECT_EQ(rc, QRect((idxSlot % 2) * (W / 2), (idxSlot / 2) * (H / 2), W / 2, H / 2)) << idxSlot;
    }
    EXPECT_EQ(g_InfoBDA.pBDI[3].pView->parentWidget()->windowTitle(), QStringLiteral("지하 4층"));
}

TEST_F(CAppTest, OpeningAFileAddsAViewUnlessADocumentHoldsItAlready)
{
    UseDemoSite();
    CMainFrame* pFrame = Start();
    ASSERT_NE(pFrame, nullptr);
    m_site.Write("notes.txt", "not a drawing");
    m_site.Write("other.txt", "");
    const QString strNotes = QString::fromStdString(m_site.File("notes.txt"));

    CChildFrame* pOpened = m_app.OpenDocumentFile(strNotes);
    ASSERT_NE(pOpened, nullptr);
    EXPECT_EQ(pFrame->GetChildFrames().size(), 2);
    EXPECT_EQ(pOpened->windowTitle(), QStringLiteral("주차장 전체"));  // always position 0

    EXPECT_EQ(m_app.OpenDocumentFile(strNotes), pOpened);  // held already: activated, not reopened
    EXPECT_EQ(pFrame->GetChildFrames().size(), 2);
    EXPECT_EQ(pFrame->GetMdiArea()->activeSubWindow(), pOpened);

    EXPECT_NE(m_app.OpenDocumentFile(QString::fromStdString(m_site.File("other.txt"))), pOpened);
    EXPECT_EQ(pFrame->GetChildFrames().size(), 3);
    EXPECT_EQ(ReadFileBytes(m_site.File("notes.txt")).size(), 13u);  // never changed
}
