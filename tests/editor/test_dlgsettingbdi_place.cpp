// Placement editing in the drawing-settings dialog, driven offscreen with
// real mouse and key events on the canvas and the controls.
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionSlider>

#include "DlgFixture.h"
#include "editor/Placement.h"
#include "model/DeviceShape.h"

namespace {

// A 640 x 360 image lies centred on the 927 x 625 canvas.
constexpr int IMG_X0 = (927 - 640) / 2, IMG_Y0 = (625 - 360) / 2;

const char* const MSG_ALL_USM_PLACED = "선택된 SCM 에 속한 모든 USM 장치가 도면에 배치되어 있습니다.";

class DlgPlaceTest : public DlgTest {
protected:
    // One base drawing on a 640 x 360 image (or a path that cannot be read).
    BDInfo& MakeDrawing(bool bImage = true)
    {
        AddBase("B1", bImage ? Image("a.png", 640, 360, 0xFF102030) : std::string("missing.png"));
        return *RecordAt(0, -1);
    }
    // A placement made before the dialog opens, 20 x 20 at (x, y).
    static void PlaceBefore(BDInfo& iBDI, uint8_t byKind, int c, int s, int d, int x, int y,
                            uint8_t byLTDays = 0)
    {
        const DevChoice ch = {byKind, static_cast<uint8_t>(c), static_cast<uint8_t>(s), static_cast<uint8_t>(d)};
        const PlacementControls ctl = {20, 20, 0, x, y, byLTDays != 0, byLTDays, 6, 7};
        AddResult nResult;
        ASSERT_GE(AddPlacement(iBDI, &ch, ctl, &nResult), 0);
    }
    // A placement made before the dialog opens, of any size and angle.
    static void PlaceShaped(BDInfo& iBDI, int d, int x, int y, int w, int h, int nAngle)
    {
        const DevChoice ch = {DI_KIND_USM, 0, 0, static_cast<uint8_t>(d)};
        const PlacementControls ctl = {w, h, nAngle, x, y, 0, 0, 0, 0};
        AddResult nResult;
        ASSERT_GE(AddPlacement(iBDI, &ch, ctl, &nResult), 0);
    }
    // The middle of a placement's outline (image point).
    static QPoint Middle(const DIInfo& iDI)
    {
        int x = 0, y = 0;
        for (const PT16& pt : iDI.ptDI) {
            x += pt.x;
            y += pt.y;
        }
        return QPoint(x / 4, y / 4);
    }
    CBD_EditWnd* Canvas() const { return m_pDlg->GetEditWnd(); }
    static QPoint Wnd(int x, int y) { return QPoint(IMG_X0 + x, IMG_Y0 + y); }
    void ClickImage(int x, int y) { QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, Wnd(x, y)); }
    void Drag(QPoint ptFrom, std::initializer_list<QPoint> pts)
    {
        QTest::mousePress(Canvas(), Qt::LeftButton, Qt::NoModifier, Wnd(ptFrom.x(), ptFrom.y()));
        QPoint ptLast = ptFrom;
        for (QPoint pt : pts) {
            QTest::mouseMove(Canvas(), Wnd(pt.x(), pt.y()));
            ptLast = pt;
        }
        QTest::mouseRelease(Canvas(), Qt::LeftButton, Qt::NoModifier, Wnd(ptLast.x(), ptLast.y()));
    }
    // The Delete key as the operator types it into the focused control.
    static void PressDelete()
    {
        QWidget* pFocus = QApplication::focusWidget();
        ASSERT_NE(pFocus, nullptr);
        QTest::keyClick(pFocus, Qt::Key_Delete);
    }
    void ChooseRow(int nCombo, int nRow)
    {
        // What a choice in the open list reports.
        QComboBox* pCombo = Combo(nCombo);
        pCombo->setCurrentIndex(nRow);
        emit pCombo->activated(nRow);
    }
    std::vector<std::string> Rows(int nCombo) const
    {
        std::vector<std::string> v;
        for (int i = 0; i < Combo(nCombo)->count(); ++i) v.push_back(Combo(nCombo)->itemText(i).toStdString());
        return v;
    }
    std::vector<int> Devices(const BDInfo& iBDI) const
    {
        std::vector<int> v;
        for (int i = 0; i < iBDI.nDI; ++i) v.push_back(iBDI.pDI[i].idxDev);
        return v;
    }
};

TEST_F(DlgPlaceTest, TheDeviceListOffersFreeDevicesAndTheSelectedPlacementsOwn)
{
    BDInfo& iBDI = MakeDrawing();
    PlaceBefore(iBDI, DI_KIND_USM, 0, 0, 1, 100, 100);
    CDlgSettingBDI& dlg = Open();
    EXPECT_EQ(Rows(IDC_COMBO_DEVICE), (std::vector<std::string>{"1-00010000 : USM 1", "1-00010002 : USM 3"}));
    ClickImage(110, 110);
    EXPECT_EQ(dlg.GetSelectedDevice(), 0);
    EXPECT_EQ(Rows(IDC_COMBO_DEVICE),
              (std::vector<std::string>{"1-00010000 : USM 1", "1-00010001 : USM 2", "1-00010002 : USM 3"}));
    EXPECT_EQ(Combo(IDC_COMBO_DEVICE)->currentIndex(), 1);
    EXPECT_EQ(Canvas()->GetSelected(), 0);
}

TEST_F(DlgPlaceTest, ClicksOnEmptyImagePlaceTheFreeDevicesInTableOrderUntilNoneIsLeft)
{
    BDInfo& iBDI = MakeDrawing();
    CDlgSettingBDI& dlg = Open();
    const QPoint bufPt[] = {{50, 60}, {200, 61}, {300, 200}};
    for (int i = 0; i < 3; ++i) {
        ClickImage(bufPt[i].x(), bufPt[i].y());
        ASSERT_EQ(iBDI.nDI, i + 1);
        EXPECT_EQ(iBDI.pDI[i].idxDev, i);
        EXPECT_EQ(QPoint(iBDI.pDI[i].nX, iBDI.pDI[i].nY), bufPt[i]);
        EXPECT_EQ(iBDI.pDI[i].nWidth, 32);
        EXPECT_EQ(dlg.GetSelectedDevice(), i);
        EXPECT_EQ(Edit(IDC_EDIT_POS_X)->text(), QString::number(bufPt[i].x()));
    }
    EXPECT_EQ(TreeLabels(), (std::vector<std::string>{"B1 (3)"}));
    EXPECT_TRUE(TakeBoxes().empty());
    ClickImage(400, 300);
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{MSG_ALL_USM_PLACED}));
    EXPECT_EQ(iBDI.nDI, 3);
    EXPECT_EQ(dlg.GetSelectedDevice(), -1);
    EXPECT_EQ(Canvas()->GetSelected(), -1);
}

TEST_F(DlgPlaceTest, The8193rdPlacementIsRefused)
{
    BDInfo& iBDI = MakeDrawing();
    for (int i = 0; i < MAX_DI; ++i) PlaceBefore(iBDI, DI_KIND_USM, 0, 3, 0, i % 600, 300);
    Open();
    ClickImage(600, 20);
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"더이상 장치를 도면에 추가할 수 없습니다.\n"
                                                      "한 도면에서 표시 가능한 최대 장치 갯수는 8192 개 입니다."}));
    EXPECT_EQ(iBDI.nDI, MAX_DI);
    EXPECT_EQ(m_pDlg->GetSelectedDevice(), -1);
}

TEST_F(DlgPlaceTest, ClicksSelectDeselectAndSwitchTheSelection)
{
    BDInfo& iBDI = MakeDrawing();
    PlaceBefore(iBDI, DI_KIND_USM, 0, 0, 0, 100, 100);
    PlaceBefore(iBDI, DI_KIND_LGM, 0, 0, 0, 300, 100);
    CDlgSettingBDI& dlg = Open();
    const std::pair<QPoint, int32_t> bufStep[] = {{{110, 110}, 0}, {{111, 111}, -1}, {{110, 110}, 0}, {{310, 110}, 1}};
    for (const auto& [pt, idxSel] : bufStep) {
        ClickImage(pt.x(), pt.y());
        EXPECT_EQ(dlg.GetSelectedDevice(), idxSel);
        EXPECT_EQ(Canvas()->GetSelected(), idxSel);
    }
    // The LGM's kind shows in the radios and the label.
    EXPECT_TRUE(static_cast<QRadioButton*>(Item(IDC_RADIO_LGM))->isChecked());
    EXPECT_EQ(static_cast<QLabel*>(Item(IDC_STATIC_DEVKIND))->text(), QStringLiteral("LGM"));
    EXPECT_EQ(iBDI.nDI, 2);
}

TEST_F(DlgPlaceTest, DraggingCarriesAnchorsAndProgramSliderChangesEditNothing)
{
    BDInfo& iBDI = MakeDrawing();
    PlaceBefore(iBDI, DI_KIND_USM, 0, 0, 0, 100, 100);
    PlaceBefore(iBDI, DI_KIND_USM, 0, 0, 1, 300, 100);
    CDlgSettingBDI& dlg = Open();
    // Over itself it stays; over empty image its anchor jumps to the pointer;
    // over the other placement it takes that one's anchor.
    QTest::mousePress(Canvas(), Qt::LeftButton, Qt::NoModifier, Wnd(105, 105));
    EXPECT_EQ(QPoint(iBDI.pDI[0].nX, iBDI.pDI[0].nY), QPoint(100, 100));  // showing it moved nothing
    QTest::mouseMove(Canvas(), Wnd(110, 110));
    EXPECT_EQ(QPoint(iBDI.pDI[0].nX, iBDI.pDI[0].nY), QPoint(100, 100));
    QTest::mouseMove(Canvas(), Wnd(200, 250));
    EXPECT_EQ(QPoint(iBDI.pDI[0].nX, iBDI.pDI[0].nY), QPoint(200, 250));
    EXPECT_EQ(iBDI.pDI[0].ptDI[2].x, 220);
    EXPECT_EQ(Edit(IDC_EDIT_POS_Y)->text(), QStringLiteral("250"));
    QTest::mouseMove(Canvas(), Wnd(310, 110));
    EXPECT_EQ(QPoint(iBDI.pDI[0].nX, iBDI.pDI[0].nY), QPoint(300, 100));
    QTest::mouseMove(Canvas(), Wnd(500, 20));
    QTest::mouseRelease(Canvas(), Qt::LeftButton, Qt::NoModifier, Wnd(500, 20));
    EXPECT_EQ(QPoint(iBDI.pDI[0].nX, iBDI.pDI[0].nY), QPoint(500, 20));
    EXPECT_EQ(dlg.GetSelectedDevice(), 0);
    EXPECT_EQ(iBDI.nDI, 2);
    // With nothing selected the X and Y edits follow the pointer.
    ClickImage(505, 25);
    ASSERT_EQ(dlg.GetSelectedDevice(), -1);
    QTest::mouseMove(Canvas(), Wnd(7, 9));
    EXPECT_EQ(Edit(IDC_EDIT_POS_X)->text(), QStringLiteral("7"));
    EXPECT_EQ(Edit(IDC_EDIT_POS_Y)->text(), QStringLiteral("9"));

    // The operator's slider step edits the selected placement.
    ClickImage(310, 110);
    ASSERT_EQ(dlg.GetSelectedDevice(), 1);
    Slider(IDC_SLIDER_WIDTH)->setFocus();
    QTest::keyClick(Slider(IDC_SLIDER_WIDTH), Qt::Key_Right);
    EXPECT_EQ(iBDI.pDI[1].nWidth, 21);
    EXPECT_EQ(Edit(IDC_EDIT_WIDTH)->text(), QStringLiteral("21"));
    // The X and Y sliders hold the point the click carried: the anchor.
    EXPECT_EQ(QPoint(iBDI.pDI[1].nX, iBDI.pDI[1].nY), QPoint(300, 100));
}

TEST_F(DlgPlaceTest, TheDeleteKeyAsksFromAnyControlAndAlwaysClearsTheSelection)
{
    BDInfo& iBDI = MakeDrawing();
    for (int d = 0; d < 3; ++d) PlaceBefore(iBDI, DI_KIND_USM, 0, 0, d, 100 + 100 * d, 100);
    CDlgSettingBDI& dlg = Open();
    const std::string strQ = "선택한 장치를 도면에서 삭제하시겠습니까?";

    // Nothing selected: no question.
    PressDelete();
    EXPECT_TRUE(TakeBoxes().empty());

    // Typing in the name edit with placement 0 selected: asked, No keeps it,
    // the selection goes all the same, and the key still edits the name.
    ClickImage(110, 110);
    ASSERT_EQ(dlg.GetSelectedDevice(), 0);
    Type(IDC_EDIT_BDI_NAME, QStringLiteral("abc"));
    QTest::keyClick(Edit(IDC_EDIT_BDI_NAME), Qt::Key_Home);
    m_pBoxes->QueueAnswer(IDNO);
    PressDelete();
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{strQ}));
    EXPECT_EQ(Edit(IDC_EDIT_BDI_NAME)->text(), QStringLiteral("bc"));
    EXPECT_EQ(iBDI.nDI, 3);
    EXPECT_EQ(dlg.GetSelectedDevice(), -1);
    EXPECT_EQ(Canvas()->GetSelected(), -1);

    // Yes: the former last placement takes index 0.
    ClickImage(110, 110);
    PressDelete();
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{strQ}));
    EXPECT_EQ(Devices(iBDI), (std::vector<int>{2, 1}));
    EXPECT_EQ(TreeLabels(), (std::vector<std::string>{"B1 (2)"}));
    EXPECT_EQ(dlg.GetSelectedDevice(), -1);
    EXPECT_EQ(Rows(IDC_COMBO_DEVICE).size(), 1u);  // USM 1 is free again
}

TEST_F(DlgPlaceTest, ListChangesRebindOnlyTheSelectedPlacementOrAreRefusedAndRestored)
{
    BDInfo& iBDI = MakeDrawing();
    PlaceBefore(iBDI, DI_KIND_USM, 0, 0, 1, 100, 100);
    PlaceBefore(iBDI, DI_KIND_USM, 0, 3, 0, 300, 100);
    CDlgSettingBDI& dlg = Open();
    const std::vector<DIInfo> bufBefore(iBDI.pDI, iBDI.pDI + 2);

    // A device row chosen with nothing selected binds nothing.
    ChooseRow(IDC_COMBO_DEVICE, 1);
    EXPECT_EQ(std::memcmp(bufBefore.data(), iBDI.pDI, 2 * sizeof(DIInfo)), 0);

    // The radio of the kind already chosen re-binds the selected placement
    // to the lowest free device.
    ClickImage(110, 110);
    Click(IDC_RADIO_USM);
    EXPECT_EQ(iBDI.pDI[0].idxDev, 0);
    EXPECT_EQ(Combo(IDC_COMBO_DEVICE)->currentIndex(), 0);

    // LGM on an SCM without LGMs: refused, everything back as it was saved.
    ClickImage(310, 110);
    ASSERT_EQ(dlg.GetSelectedDevice(), 1);
    const DIInfo iSel = iBDI.pDI[1];
    const std::vector<std::string> bufScmRows = Rows(IDC_COMBO_SCM);
    Click(IDC_RADIO_LGM);
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"선택 가능한 LGM 장치가 없습니다."}));
    EXPECT_EQ(std::memcmp(&iSel, &iBDI.pDI[1], sizeof(DIInfo)), 0);
    EXPECT_TRUE(static_cast<QRadioButton*>(Item(IDC_RADIO_USM))->isChecked());
    EXPECT_FALSE(static_cast<QRadioButton*>(Item(IDC_RADIO_LGM))->isChecked());
    EXPECT_EQ(static_cast<QLabel*>(Item(IDC_STATIC_DEVKIND))->text(), QStringLiteral("USM"));
    // The saved state is the last change's (SCM 1 - 1, device row 0), not
    // the shown placement's; row 0 of the refilled list is now USM 2.
    EXPECT_EQ(Combo(IDC_COMBO_SCM)->currentText(), QStringLiteral("1-00000101 : SCM 1 - 1"));
    EXPECT_EQ(Combo(IDC_COMBO_DEVICE)->currentIndex(), 0);
    EXPECT_EQ(Combo(IDC_COMBO_DEVICE)->currentText(), QStringLiteral("1-00010001 : USM 2"));

    // Choosing SCM 1 - 1 for the selected placement binds it to that SCM's lowest free USM.
    ClickImage(310, 110);  // deselect
    ClickImage(310, 110);  // select again
    ChooseRow(IDC_COMBO_SCM, 0);
    EXPECT_EQ(iBDI.pDI[1].idxSCM, 0);
    EXPECT_EQ(iBDI.pDI[1].idxDev, 1);

    // A device row chosen with the placement selected binds it to that device.
    ASSERT_EQ(Rows(IDC_COMBO_DEVICE), (std::vector<std::string>{"1-00010001 : USM 2", "1-00010002 : USM 3"}));
    ChooseRow(IDC_COMBO_DEVICE, 1);
    EXPECT_EQ(iBDI.pDI[1].idxDev, 2);
    EXPECT_EQ(iBDI.pDI[0].idxDev, 0);
}

TEST_F(DlgPlaceTest, AUnconfiguredDevicesPlacementShowsBlankListsAndStaysAsItIs)
{
    BDInfo& iBDI = MakeDrawing();
    PlaceBefore(iBDI, DI_KIND_USM, 11, 4, 120, 100, 100, 9);
    CDlgSettingBDI& dlg = Open();
    const DIInfo iBefore = iBDI.pDI[0];
    QTest::mousePress(Canvas(), Qt::LeftButton, Qt::NoModifier, Wnd(110, 110));
    QTest::mouseRelease(Canvas(), Qt::LeftButton, Qt::NoModifier, Wnd(110, 110));
    EXPECT_EQ(dlg.GetSelectedDevice(), 0);
    EXPECT_EQ(Combo(IDC_COMBO_CCM)->currentIndex(), -1);
    EXPECT_EQ(Combo(IDC_COMBO_SCM)->count(), 0);
    EXPECT_EQ(Combo(IDC_COMBO_DEVICE)->count(), 0);
    EXPECT_EQ(std::memcmp(&iBefore, &iBDI.pDI[0], sizeof(DIInfo)), 0);
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(DlgPlaceTest, PointerMovesShowInTheXAndYEditsOnlyWhileNothingIsSelected)
{
    BDInfo& iBDI = MakeDrawing();
    PlaceBefore(iBDI, DI_KIND_USM, 0, 0, 0, 100, 100);
    CDlgSettingBDI& dlg = Open();
    auto edits = [&] { return QPoint(Edit(IDC_EDIT_POS_X)->text().toInt(), Edit(IDC_EDIT_POS_Y)->text().toInt()); };
    QTest::mouseMove(Canvas(), Wnd(17, 29));
    EXPECT_EQ(edits(), QPoint(17, 29));
    ClickImage(110, 110);
    ASSERT_EQ(dlg.GetSelectedDevice(), 0);
    EXPECT_EQ(edits(), QPoint(100, 100));
    QTest::mouseMove(Canvas(), Wnd(300, 200));
    EXPECT_EQ(edits(), QPoint(100, 100));
    ClickImage(110, 110);  // deselects
    ASSERT_EQ(dlg.GetSelectedDevice(), -1);
    QTest::mouseMove(Canvas(), Wnd(8, 10));
    EXPECT_EQ(edits(), QPoint(8, 10));
}

// The X and Y sliders run over the image only (0 to 0 without one). A
// placement whose anchor lies where they cannot go keeps it through size,
// angle and binding changes; only the X or Y slider itself, operated even
// without changing its value (Home at 0, a click on the thumb), moves it.
TEST_F(DlgPlaceTest, AnAnchorTheXAndYSlidersCannotHoldStaysUntilTheyAreOperated)
{
    struct Case {
        const char* pszName;
        bool bImage;
        int x, y, nAngle;
        QPoint ptImageOrigin;  // window point of image point (0, 0)
    };
    // Without an image the image area is the whole canvas. Turned half way
    // round, the second placement reaches back from beyond the image's
    // bottom right corner into the image, where it can be clicked.
    const Case cases[] = {
        {"no image", false, 100, 100, 0, QPoint(0, 0)},
        {"beyond a smaller image", true, 660, 400, 180, QPoint(IMG_X0, IMG_Y0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        m_pDlg.reset();
        FreeInfoBDA(g_InfoBDA);
        BDInfo& iBDI = MakeDrawing(c.bImage);
        PlaceShaped(iBDI, 0, c.x, c.y, 100, 100, c.nAngle);
        CDlgSettingBDI& dlg = Open();
        const QPoint ptMid = Middle(iBDI.pDI[0]);
        ASSERT_LT(ptMid.x(), c.bImage ? 640 : 927);
        ASSERT_LT(ptMid.y(), c.bImage ? 360 : 625);
        QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, c.ptImageOrigin + ptMid);
        ASSERT_EQ(dlg.GetSelectedDevice(), 0);
        EXPECT_EQ(Edit(IDC_EDIT_POS_X)->text(), QString::number(c.x));
        auto anchor = [&] { return QPoint(iBDI.pDI[0].nX, iBDI.pDI[0].nY); };

        // Width, angle, the kind radio (re-binding) and the device list.
        Slider(IDC_SLIDER_WIDTH)->setFocus();
        QTest::keyClick(Slider(IDC_SLIDER_WIDTH), Qt::Key_Right);
        ASSERT_EQ(iBDI.pDI[0].nWidth, 101);
        Slider(IDC_SLIDER_ANGLE)->setFocus();
        QTest::keyClick(Slider(IDC_SLIDER_ANGLE), Qt::Key_Right);
        ASSERT_EQ(iBDI.pDI[0].nAngle, c.nAngle + 1);
        Click(IDC_RADIO_USM);
        ChooseRow(IDC_COMBO_DEVICE, 2);
        ASSERT_EQ(iBDI.pDI[0].idxDev, 2);
        EXPECT_EQ(anchor(), QPoint(c.x, c.y));

        // Home on the X slider, already at 0 in the first case.
        Slider(IDC_SLIDER_POS_X)->setFocus();
        QTest::keyClick(Slider(IDC_SLIDER_POS_X), Qt::Key_Home);
        EXPECT_EQ(Edit(IDC_EDIT_POS_X)->text(), QStringLiteral("0"));
        EXPECT_EQ(anchor(), QPoint(0, c.y));
        // A click on the Y slider's thumb.
        QSlider* pY = Slider(IDC_SLIDER_POS_Y);
        QStyleOptionSlider opt;
        opt.initFrom(pY);
        opt.orientation = pY->orientation();
        opt.minimum = pY->minimum();
        opt.maximum = pY->maximum();
        opt.sliderPosition = opt.sliderValue = pY->value();
        opt.subControls = QStyle::SC_All;
        const QPoint ptThumb =
            pY->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, pY).center();
        QTest::mouseClick(pY, Qt::LeftButton, Qt::NoModifier, ptThumb);
        EXPECT_EQ(Edit(IDC_EDIT_POS_Y)->text(), QString::number(pY->value()));
        EXPECT_EQ(anchor(), QPoint(0, pY->value()));

        // What the operator left is what the file gets.
        const QPoint ptLeft = anchor();
        Click(IDC_BTN_OK);
        ASSERT_FALSE(dlg.isVisible());
        auto pSaved = std::make_unique<InfoBDAHeader>();
        ASSERT_EQ(LoadInfoBDAFile(m_site.File("InfoBDA.dat").c_str(), *pSaved), 1);
        const DIInfo& iSaved = pSaved->pBDI[pSaved->idxSlotMain[0]].pDI[0];
        EXPECT_EQ(QPoint(iSaved.nX, iSaved.nY), ptLeft);
        FreeInfoBDA(*pSaved);
    }
}

// A drawing window leaves the corners of the placements at its own zoom
// (and the file keeps them so); once their drawing is selected here they
// hold image points again, where the canvas draws and hits them.
TEST_F(DlgPlaceTest, SelectingADrawingBringsItsOutlinesBackToImageScale)
{
    MakeDrawing();
    AddBase("B2", Image("b.png", 640, 360, 0xFF405060));
    for (BDInfo* pBDI : {RecordAt(0, -1), RecordAt(1, -1)}) {
        PlaceShaped(*pBDI, 0, 200, 100, 40, 30, 0);
        CalcDeviceShape(pBDI->pDI[0], ZoomParam{ZOOM_ONE / 2, 15, 25, 0, 0, 0, 0});
    }
    CDlgSettingBDI& dlg = Open();
    ClickItem(RecordAt(1, -1));
    ASSERT_EQ(CurrentName(), "B2");
    for (BDInfo* pBDI : {RecordAt(0, -1), RecordAt(1, -1)}) {
        DIInfo iWant = pBDI->pDI[0];
        CalcDeviceShape(iWant, ZoomParam{ZOOM_ONE, 0, 0, 0, 0, 0, 0});
        EXPECT_EQ(std::memcmp(iWant.ptDI, pBDI->pDI[0].ptDI, sizeof(iWant.ptDI)), 0);
    }
    const QImage img = Canvas()->Compose();
    EXPECT_EQ(img.pixel(Wnd(220, 115)), qRgb(50, 255, 50));
    EXPECT_EQ(img.pixel(Wnd(125, 80)), qRgb(0x40, 0x50, 0x60));  // where the window's zoom had it
    ClickImage(220, 115);
    EXPECT_EQ(dlg.GetSelectedDevice(), 0);
}

TEST_F(DlgPlaceTest, WithoutAValidImageAClickAddsAtTheOriginWhileTheEditsShowThePoint)
{
    BDInfo& iBDI = MakeDrawing(false);
    Open();
    EXPECT_EQ(Slider(IDC_SLIDER_POS_X)->maximum(), 0);
    QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 120));
    ASSERT_EQ(iBDI.nDI, 1);
    EXPECT_EQ(QPoint(iBDI.pDI[0].nX, iBDI.pDI[0].nY), QPoint(0, 0));
    EXPECT_EQ(Edit(IDC_EDIT_POS_X)->text(), QStringLiteral("250"));
    EXPECT_EQ(Edit(IDC_EDIT_POS_Y)->text(), QStringLiteral("120"));
}

TEST_F(DlgPlaceTest, EditedPlacementsComeBackFromTheSavedFileAsTheOperatorLeftThem)
{
    BDInfo& iBDI = MakeDrawing();
    PlaceBefore(iBDI, DI_KIND_LGM, 0, 0, 0, 400, 200, 5);  // long-term 5 days 6 h 7 min
    Open();
    // Showing the LGM loads its long-term fields; a width step keeps them,
    // and the next new placement takes them.
    ClickImage(410, 210);
    Slider(IDC_SLIDER_ANGLE)->setFocus();
    QTest::keyClick(Slider(IDC_SLIDER_ANGLE), Qt::Key_PageUp);
    const int nAngle = Slider(IDC_SLIDER_ANGLE)->value();
    ASSERT_GT(nAngle, 0);
    ClickImage(411, 211);  // deselects the LGM
    Click(IDC_RADIO_USM);  // nothing selected: only the lists change
    ClickImage(50, 50);    // adds USM 1
    Drag({55, 55}, {{80, 90}});
    ClickImage(300, 40);   // deselects it, adds USM 2
    ClickImage(600, 300);  // deselects it, adds USM 3
    PressDelete();         // and deletes USM 3 again
    ASSERT_EQ(iBDI.nDI, 3);
    Click(IDC_BTN_OK);
    ASSERT_FALSE(m_pDlg->isVisible());

    auto pSaved = std::make_unique<InfoBDAHeader>();
    ASSERT_EQ(LoadInfoBDAFile(m_site.File("InfoBDA.dat").c_str(), *pSaved), 1);
    const BDInfo& iLoaded = pSaved->pBDI[pSaved->idxSlotMain[0]];
    ASSERT_EQ(iLoaded.nDI, 3);
    struct Want {
        uint8_t byKind, idxDev;
        int nX, nY, nWidth, nAngle, byLTDays;
    };
    const Want bufWant[] = {{DI_KIND_LGM, 0, 400, 200, 20, nAngle, 5},
                            {DI_KIND_USM, 0, 80, 90, 20, nAngle, 5},
                            {DI_KIND_USM, 1, 300, 40, 20, nAngle, 5}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const DIInfo& d = iLoaded.pDI[i];
        EXPECT_EQ(d.byKind, bufWant[i].byKind);
        EXPECT_EQ(d.idxCCM, 0);
        EXPECT_EQ(d.idxSCM, 0);
        EXPECT_EQ(d.idxDev, bufWant[i].idxDev);
        EXPECT_EQ(QPoint(d.nX, d.nY), QPoint(bufWant[i].nX, bufWant[i].nY));
        EXPECT_EQ(d.nWidth, bufWant[i].nWidth);
        EXPECT_EQ(d.nHeight, 20);
        EXPECT_EQ(d.nAngle, bufWant[i].nAngle);
        EXPECT_EQ(d.bLongTerm, 1);
        EXPECT_EQ(d.byLTDays, bufWant[i].byLTDays);
        EXPECT_EQ(d.byLTHours, 6);
        EXPECT_EQ(d.byLTMinutes, 7);
        EXPECT_EQ(std::memcmp(&d, &iBDI.pDI[i], sizeof(DIInfo)), 0);
    }
    FreeInfoBDA(*pSaved);
}

}  // namespace
