// Drawing windows in the document area, the queued image-error box, the
// panes' lists and Qt's own texts on a started application.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTest>
#include <QTranslator>
#include <QWindow>

#include "AppFixture.h"
#include "PaintCounter.h"
#include "platform/Cp949.h"
#include "comm/ManNetCommPoll.h"
#include "comm/StatusBuf.h"
#include "ui/AutoHidePanes.h"
#include "ui/BD_DispWnd.h"
#include "ui/ChildFrm.h"
#include "ui/MdiLayout.h"
#include "ui/PaneCaption.h"
#include "ui/ParvioView.h"
#include "ui/PollCycleDone.h"
#include "ui/QtTranslations.h"
#include "ui/Resource.h"

namespace {

QRect AreaRect(CMainFrame* pFrame) { return pFrame->GetMdiArea()->viewport()->rect(); }

// A failed ASSERT here returns only from this helper, and the calling test goes on. The
// processEvents call delivers the paints queued once the window is exposed.
void WaitUntilPainted(CMainFrame* pFrame)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pFrame));
    QCoreApplication::processEvents();
}

}  // namespace

// Pure layout checks with no application. The cases include 40 windows in 1000x600, where an
// unbroken stagger would run past the edge, and areas of 100x60 and 10x10, which are smaller than
// the room a stagger needs.
TEST(MdiLayout, WindowsStayInsideTheAreaAndKeepAUsableSize)
{
    struct Case {
        QSize szArea;
        int nWindows;
    };
    const Case cases[] = {
        {{1000, 600}, 1}, {{1000, 600}, 3}, {{1000, 600}, 40}, {{1280, 720}, 12}, {{100, 60}, 5}, {{10, 10}, 2},
    };
    // Each cascaded window sits this many pixels right and down from the one before, while there
    // is room.
    const int nStep = 24;
    for (const Case& c : cases) {
        const QRect rcArea(QPoint(0, 0), c.szArea);
        // One rectangle per window, in the order the windows are cascaded; asking for zero windows
        // gives an empty list.
        const std::vector<QRect> rects = CascadeLayout(c.szArea, c.nWindows, nStep);
        ASSERT_EQ(rects.size(), size_t(c.nWindows));
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_TRUE(rcArea.contains(rects[i])) << c.szArea.width() << "x" << c.nWindows << " #" << i;
            EXPECT_GE(rects[i].width(), c.szArea.width() / 2);
            EXPECT_GE(rects[i].height(), c.szArea.height() / 2);
        }
        // Staggered by one step while there is room, from the top-left.
        EXPECT_EQ(rects[0].topLeft(), QPoint(0, 0));
        // The second window is checked only where the area is at least 4 steps (96 pixels) high.
        // The 100x60 and 10x10 cases skip this check.
        if (c.nWindows > 1 && c.szArea.height() >= 4 * nStep) {
            EXPECT_EQ(rects[1].topLeft(), QPoint(nStep, nStep));
        }

        for (int nOpen = 0; nOpen < c.nWindows; ++nOpen) {
            const QRect rc = NewWindowRect(c.szArea, nOpen, nStep);
            EXPECT_TRUE(rcArea.contains(rc)) << c.szArea.width() << " open " << nOpen;
            EXPECT_LE(rc.width(), c.szArea.width());
            // The width floor is 320 pixels, or the whole area width when the area is narrower.
            // For example, 100x60 needs at least 100 and 10x10 needs at least 10.
            EXPECT_GE(rc.width(), std::min(c.szArea.width(), 320));
        }
    }
    EXPECT_TRUE(CascadeLayout({800, 600}, 0, nStep).empty());
    // The first new window takes three quarters of each side: 1280*3/4=960 and 720*3/4=540.
    EXPECT_EQ(NewWindowRect({1280, 720}, 0, nStep), QRect(0, 0, 960, 540));
    // With two windows already open, the new one is shifted by 2*24=48 on both axes.
    EXPECT_EQ(NewWindowRect({1280, 720}, 2, nStep), QRect(48, 48, 960, 540));
}

TEST_F(CAppTest, CascadeAndNewWindowsKeepEveryDrawingWindowInsideTheArea)
{
    UseDemoSite();
    CMainFrame* pFrame = Start();
    ASSERT_NE(pFrame, nullptr);
    // The size the operator found the fault at.
    pFrame->showNormal();
    pFrame->resize(1280, 720);
    WaitUntilPainted(pFrame);
    // Two new windows plus the one start-up opened give the three asserted below.
    pFrame->OnCommand(ID_FILE_NEW);
    pFrame->OnCommand(ID_FILE_NEW);
    const QList<CChildFrame*> frames = pFrame->GetChildFrames();
    ASSERT_EQ(frames.size(), 3);
    // Child frames live in the area's viewport, so their geometry and this rectangle share the
    // same coordinates.
    const QRect rcArea = AreaRect(pFrame);
    // Checks that the resize has reached the document area before the layout is judged.
    ASSERT_GT(rcArea.width(), 1000);
    for (CChildFrame* pChild : frames) EXPECT_TRUE(rcArea.contains(pChild->geometry())) << pChild->geometry().x();
    // The two new windows must not open on the same spot.
    EXPECT_NE(frames[1]->geometry().topLeft(), frames[2]->geometry().topLeft());

    CChildFrame* pActive = pFrame->MDIGetActive();
    pFrame->OnCommand(ID_WINDOW_CASCADE);
    // Each cascaded window gets its own x, so three windows give three distinct values.
    QSet<int> xs;
    for (CChildFrame* pChild : frames) {
        const QRect rc = pChild->geometry();
        EXPECT_TRUE(rcArea.contains(rc)) << rc.x() << "," << rc.y();
        EXPECT_GE(rc.width(), rcArea.width() / 2);
        EXPECT_GE(rc.height(), rcArea.height() / 2);
        // The drawing inside stays large too.
        EXPECT_GE(pChild->GetActiveView()->GetDispWnd()->height(), rcArea.height() / 3);
        xs.insert(rc.x());
    }
    EXPECT_EQ(xs.size(), 3);
    // The active window stays in front, at the end of the cascade.
    EXPECT_EQ(pFrame->MDIGetActive(), pActive);
    // The active window is cascaded last, so it has the largest x.
    EXPECT_EQ(pActive->geometry().x(), *std::max_element(xs.begin(), xs.end()));
}

TEST_F(CAppTest, ImageErrorBoxWaitsForThePaintedMainWindowAndNamesTheFile)
{
    UseDemoSite();
    std::filesystem::remove(m_site.File("Overview.png"));  // the image of base drawing 0
    struct Seen {
        std::vector<std::string> texts;
        bool bFramePainted = true;
    } seen;
    // The hook is a lambda without captures passed as a plain function pointer, so it reaches the
    // test's state only through these statics.
    static Seen* s_pSeen;
    static CMainFrame* s_pFrame;
    static CPaintCounter* s_pPanePaints;
    s_pSeen = &seen;
    SetMessageBoxHook(
        [](void*, const char* pszText, unsigned) {
            s_pSeen->texts.push_back(pszText);
            CMainFrame* pFrame = s_pFrame;
            const bool bPainted = pFrame && pFrame->isVisible() && pFrame->windowHandle() &&
                                  pFrame->windowHandle()->isExposed() && s_pPanePaints->m_nPaints > 0;
            // This flag starts true and is ANDed for every box, so it stays true only if each box
            // came after the frame was visible, exposed and its pane list painted.
            s_pSeen->bFramePainted = s_pSeen->bFramePainted && bPainted;
            return IDOK;
        },
        nullptr);
    // Start-up runs with no frame recorded, so a box shown during start-up counts as one shown
    // before painting.
    s_pFrame = nullptr;
    CMainFrame* pFrame = Start();
    ASSERT_NE(pFrame, nullptr);
    s_pFrame = pFrame;
    // Counts paints of the parking pane's list. It is attached only after Start returns, so
    // start-up's own paints are not counted.
    CPaintCounter panePaints(pFrame->m_wndPaneBD.GetList()->viewport());
    s_pPanePaints = &panePaints;
    // Start-up has returned; nothing has been painted or shown yet.
    EXPECT_TRUE(seen.texts.empty());

    WaitUntilPainted(pFrame);
    // The box arrives only later, from the event loop, after the window has painted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.texts.empty(); }));
    EXPECT_EQ(seen.texts.size(), 1u);
    EXPECT_TRUE(seen.bFramePainted);
    const std::string strText = Cp949ToUtf8(seen.texts[0]);
    // rfind with position 0 matches only at the start, so the text must begin with the file's name
    // on its own line.
    EXPECT_EQ(strText.rfind("Overview.png\n", 0), 0u) << strText;
    // Something must follow the name line, so the box gives more than the bare file name.
    EXPECT_GT(strText.size(), std::string("Overview.png\n").size());

    // Once per window: later paints of the same window say nothing more.
    CChildFrame* pChild = pFrame->GetChildFrames().at(0);
    // Shrinking the window by 40x40 and repainting it draws the missing image again. That repaint
    // must not bring a second box.
    pChild->resize(pChild->size() - QSize(40, 40));
    pChild->GetActiveView()->GetDispWnd()->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.texts.size(), 1u);
    // A later call of the hook then finds no frame from this test.
    s_pFrame = nullptr;
}

TEST_F(CAppTest, PaneListsShowEveryColumnWholeAtTheInitialSize)
{
    UseDemoSite();
    CMainFrame* pFrame = Start();
    ASSERT_NE(pFrame, nullptr);
    WaitUntilPainted(pFrame);
    struct Case {
        CDockablePaneBase* pPane;
        std::vector<int> widths;
    };
    // Expected widths for columns 0 to 3 of each pane. The parking pane's header is
    // 100+40+40+40=220 pixels long, and it must fit in its list's viewport.
    const Case cases[] = {{&pFrame->m_wndPaneBD, {100, 40, 40, 40}}, {&pFrame->m_wndPaneInfoEboard, {40, 40, 40, 100}}};
    for (const Case& c : cases) {
        CReportList* pList = c.pPane->GetList();
        for (int nCol = 0; nCol < 4; ++nCol) EXPECT_EQ(pList->columnWidth(nCol), c.widths[size_t(nCol)]);
        EXPECT_FALSE(pList->horizontalScrollBar()->isVisible()) << c.pPane->GetID();
        EXPECT_LE(pList->header()->length(), pList->viewport()->width()) << c.pPane->GetID();
    }
}

TEST_F(CAppTest, QtsOwnButtonsReadKoreanWhenTheCatalogueIsInstalled)
{
    // Without the catalogue nothing is installed and nothing is said.
    QTranslator missing;
    // A folder that holds no catalogue loads nothing and reports 0.
    EXPECT_EQ(LoadQtKoreanTranslations(missing, QString::fromStdString(m_config.Path().string())), 0);

    // The check depends on the system's Korean catalogue for Qt, so the test is skipped where that
    // file is missing.
    if (!QFileInfo::exists(QDir(QtTranslationsDir()).filePath(QStringLiteral("qtbase_ko.qm"))))
        GTEST_SKIP() << "qt6-translations-l10n is not installed";
    UseEmptySite();
    ASSERT_NE(Start(), nullptr);
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // The Korean texts keep Qt's mnemonic markers, (&Y) and (&N).
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("예(&Y)"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("아니요(&N)"));
    // Qt's own file dialog, whatever dialog the desktop would offer.
    QFileDialog dlg;
    dlg.setOption(QFileDialog::ReadOnly);
    dlg.show();
    // lookInLabel is the object name of a label inside Qt's widget-based file dialog; a native
    // dialog would not have it.
    auto* pLookIn = dlg.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(pLookIn, nullptr);
    EXPECT_FALSE(pLookIn->text().contains(QStringLiteral("Look in"))) << pLookIn->text().toStdString();
    dlg.close();
    // None of these Qt dialogs went through the program's own box hook.
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(CAppTest, UnpinnedPanesGiveTheirRoomToTheDrawingsAndSlideOutFromTheirTabs)
{
    UseDemoSite();
    CMainFrame* pFrame = Start();
    ASSERT_NE(pFrame, nullptr);
    pFrame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pFrame));
    CPaneBD& pane = pFrame->m_wndPaneBD;
    CPaneInfoEboard& paneInfo = pFrame->m_wndPaneInfoEboard;
    CAutoHidePanes* pAutoHide = pFrame->GetAutoHidePanes();
    ASSERT_NE(pAutoHide, nullptr);
    QMdiArea* pArea = pFrame->GetMdiArea();
    // Saved so that re-pinning can be checked to give back exactly the docked layout.
    const QRect rcDocked = pArea->geometry();
    const QSize szPane = pane.size();
    // The slid-out list must return to this docked width.
    const int nListWidth = pane.GetList()->width();

    // The pin stands in the caption beside float and close.
    auto* pCaption = qobject_cast<CPaneCaption*>(pane.titleBarWidget());
    ASSERT_NE(pCaption, nullptr);
    EXPECT_TRUE(pCaption->GetPinButton()->isVisible());
    EXPECT_TRUE(pCaption->GetFloatButton()->isVisible());
    EXPECT_TRUE(pCaption->GetCloseButton()->isVisible());
    EXPECT_LT(pCaption->GetPinButton()->x(), pCaption->GetFloatButton()->x());

    // Unpinned, the panes of the left column become tabs on a bar along the
    // frame's left edge and their width goes to the document area.
    QTest::mouseClick(pCaption->GetPinButton(), Qt::LeftButton);
    // The unpinning is waited for until the document area has actually widened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pArea->geometry().width() > rcDocked.width(); }));
    EXPECT_FALSE(pane.isVisible());
    EXPECT_FALSE(paneInfo.isVisible());
    QTabBar* pTabs = pAutoHide->GetTabBar(Qt::LeftDockWidgetArea);
    ASSERT_NE(pTabs, nullptr);
    ASSERT_TRUE(pTabs->isVisible());
    ASSERT_EQ(pTabs->count(), 2);
    EXPECT_EQ(pTabs->tabText(0), QStringLiteral("주차 상황"));
    EXPECT_EQ(pTabs->tabText(1), QStringLiteral("장치 정보"));
    const QRect rcBar = pAutoHide->GetBar(Qt::LeftDockWidgetArea)->geometry();
    EXPECT_EQ(rcBar.left(), 0);
    EXPECT_LT(rcBar.right(), pArea->geometry().left());
    const QRect rcUnpinned = pArea->geometry();
    // The area gains the pane's width, less the tab bar's width. For example, a 250-pixel pane and
    // a 24-pixel bar give at least 226 pixels more.
    EXPECT_GE(rcUnpinned.width(), rcDocked.width() + szPane.width() - rcBar.width());

    // Hidden, the pane keeps counting.
    WriteResByte((*g_pManNetCommPoll->GetStatusBuf())[0].bufSCM[13], RES_OFS_USM + 0, 1);
    OnPollCycleDone();
    pane.OnTimer(IDT_REFRESH);
    EXPECT_EQ(pane.GetList()->GetItemText(1, 3), QStringLiteral("1"));

    // A click on its tab slides it out over the document area, rows and all;
    // the drawing windows keep their room.
    QTest::mouseClick(pTabs, Qt::LeftButton, {}, pTabs->tabRect(0).center());
    CAutoHideFlyout* pFlyout = pAutoHide->GetFlyout(&pane);
    ASSERT_NE(pFlyout, nullptr);
    CReportList* pList = pane.GetList();
    // The flyout must give the list its full docked width, with no horizontal scroll bar.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return pList->width() == nListWidth && !pList->horizontalScrollBar()->isVisible(); }))
        << pList->width();
    // The flyout lies over the document area from its top-left corner, at its full height, without
    // resizing the area.
    EXPECT_EQ(pFlyout->geometry().topLeft(), rcUnpinned.topLeft());
    EXPECT_EQ(pFlyout->height(), rcUnpinned.height());
    EXPECT_TRUE(pFlyout->isAncestorOf(pList));
    EXPECT_TRUE(pList->isVisible());
    EXPECT_EQ(pList->GetItemText(1, 3), QStringLiteral("1"));
    EXPECT_EQ(pArea->geometry(), rcUnpinned);

    // Focus and pointer leave it: it slides back.
    QWidget* pViewport = pArea->viewport();
    // Moving the pointer to the far corner and focusing a drawing takes both pointer and focus off
    // the flyout.
    QTest::mouseMove(pViewport, QPoint(pViewport->width() - 5, pViewport->height() - 5));
    pFrame->GetChildFrames().at(0)->GetActiveView()->GetDispWnd()->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pFlyout->isVisible(); }));

    // Pointing at the other tab slides that pane out.
    QTest::mouseMove(pTabs, pTabs->tabRect(1).center());
    CAutoHideFlyout* pFlyoutInfo = pAutoHide->GetFlyout(&paneInfo);
    ASSERT_NE(pFlyoutInfo, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pFlyoutInfo->isVisible(); }));

    // Its pin docks both panes back where they were.
    QTest::mouseClick(pFlyoutInfo->GetCaption()->GetPinButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pArea->geometry() == rcDocked; })) << pArea->geometry().width();
    EXPECT_TRUE(pane.isVisible());
    EXPECT_TRUE(paneInfo.isVisible());
    EXPECT_EQ(pFrame->dockWidgetArea(&pane), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(pane.isFloating());
    // The docked order is restored, with the parking pane above the device pane.
    EXPECT_LT(pane.geometry().top(), paneInfo.geometry().top());
    // The list is back in its pane, no longer inside the flyout.
    EXPECT_EQ(pane.widget(), pane.GetList());
    EXPECT_EQ(paneInfo.widget(), paneInfo.GetList());
    EXPECT_FALSE(pAutoHide->IsAutoHidden(&pane));
    EXPECT_FALSE(pAutoHide->GetBar(Qt::LeftDockWidgetArea)->isVisible());

    // A floating pane has no pin.
    QTest::mouseClick(pCaption->GetFloatButton(), Qt::LeftButton);
    EXPECT_TRUE(pane.isFloating());
    EXPECT_FALSE(pCaption->GetPinButton()->isVisible());
    // Docked again, the pane shows its pin once more, and a click on that pin auto-hides it again.
    pane.setFloating(false);
    EXPECT_TRUE(pCaption->GetPinButton()->isVisible());
    QTest::mouseClick(pCaption->GetPinButton(), Qt::LeftButton);
    EXPECT_TRUE(pAutoHide->IsAutoHidden(&pane));

    // The close button of a slid-out pane closes that pane alone; the other
    // stays behind its tab.
    QTest::mouseClick(pTabs, Qt::LeftButton, {}, pTabs->tabRect(0).center());
    // A QPointer is used because closing the pane deletes its flyout; the wait below checks for
    // that deletion.
    QPointer<CAutoHideFlyout> pClosing = pAutoHide->GetFlyout(&pane);
    ASSERT_FALSE(pClosing.isNull());
    QToolButton* pClose = pClosing->GetCaption()->GetCloseButton();
    ASSERT_NE(pClose, nullptr);
    // The close button is clicked only once the flyout has slid out far enough to show it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pClose->isVisible(); }));
    QTest::mouseClick(pClose, Qt::LeftButton);
    EXPECT_FALSE(pAutoHide->IsAutoHidden(&pane));
    EXPECT_EQ(pAutoHide->GetSlidOut(), nullptr);
    EXPECT_FALSE(pane.isVisible());
    EXPECT_EQ(pane.widget(), pane.GetList());
    // The closed pane's tab goes away, and the device pane keeps the only tab left.
    ASSERT_EQ(pTabs->count(), 1);
    EXPECT_EQ(pTabs->tabText(0), QStringLiteral("장치 정보"));
    EXPECT_TRUE(pAutoHide->IsAutoHidden(&paneInfo));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pClosing.isNull(); }));
    // One pane is still auto-hidden, so the area keeps its unpinned size.
    EXPECT_EQ(pArea->geometry(), rcUnpinned);
    // Closing the frame with a pane still auto-hidden gives its list back
    // to it first.
}
