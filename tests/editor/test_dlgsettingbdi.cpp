// The drawing-settings dialog: opening, the drawing tree and the drawing
// buttons, driven through real widget events offscreen.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "DlgFixture.h"

namespace {

// Two opaque colours that differ, so one canvas pixel tells which drawing's image the canvas is
// showing.
constexpr QRgb RGB_A = 0xFF102030;
constexpr QRgb RGB_B = 0xFF405060;

// Reads the edit window's composed image at a window point, so a check sees what the canvas would
// paint, background included, rather than what the model holds.
QRgb CanvasPixel(CDlgSettingBDI& dlg, int x, int y) { return dlg.GetEditWnd()->Compose().pixel(x, y); }

TEST_F(DlgTest, TemplateLaysOutEveryControlWithItsTextAndTheCanvasBesideTheTree)
{
    CDlgSettingBDI& dlg = Open();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("배경 도면 설정"));
    EXPECT_EQ(dlg.size(), QSize(1272, 803));  // 848 x 494 dialog units of 6 x 13 pixels
    EXPECT_EQ(dlg.GetEditWnd()->geometry(), QRect(333, 17, 927, 625));
    EXPECT_EQ(dlg.GetEditWnd()->parentWidget(), &dlg);
    // The drawing column and the editing groups stay clear of the canvas.
    for (QGroupBox* pGroup : dlg.findChildren<QGroupBox*>()) {
        // Only visible groups must stay clear of the canvas rectangle; hidden ones are skipped.
        if (!pGroup->isVisible()) continue;
        EXPECT_FALSE(pGroup->geometry().intersects(dlg.GetEditWnd()->geometry())) << pGroup->title().toStdString();
    }
    EXPECT_EQ(Item(IDC_TREE_BDI)->geometry(), QRect(21, 33, 284, 354));
    const std::pair<int, const char*> bufText[] = {
        {IDC_BTN_OK, "나가기"}, {IDC_BTN_BROWSE, ".."}, {IDC_BTN_ADD_MAIN, "기본 도면 추가"},
        {IDC_BTN_ADD_SUB, "부속 도면 추가"}, {IDC_BTN_MODIFY, "선택 도면 수정"}, {IDC_BTN_DELETE, "선택 도면 삭제"},
        {IDC_BTN_UP, "위로"}, {IDC_BTN_DOWN, "아래로"}, {IDC_RADIO_USM, "USM"}, {IDC_RADIO_LGM, "LGM"},
        {IDC_CHECK_LONGTERM, "장기주차 감시 여부"},
    };
    // Every listed ID is a push button, radio or check box, so the cast to QAbstractButton holds;
    // streaming nID names the control that failed.
    for (const auto& [nID, pszText] : bufText)
        EXPECT_EQ(static_cast<QAbstractButton*>(Item(nID))->text().toStdString(), pszText) << nID;
    // Being the default button is what lets Return pressed in an edit act on OK.
    EXPECT_TRUE(static_cast<QPushButton*>(Item(IDC_BTN_OK))->isDefault());
    EXPECT_EQ(static_cast<QLabel*>(Item(IDC_STATIC_DEVKIND))->text(), QStringLiteral("USM"));
    // With the USM kind shown, the long-term check and its three combos start both hidden and
    // disabled.
    for (int nID : {IDC_CHECK_LONGTERM, IDC_COMBO_LONGTERM_DAYS, IDC_COMBO_LONGTERM_HOURS, IDC_COMBO_LONGTERM_MINUTES}) {
        EXPECT_FALSE(Item(nID)->isVisible()) << nID;
        EXPECT_FALSE(Item(nID)->isEnabled()) << nID;
    }
    // The size, angle and position edits are read-only, so their values come from the sliders; the
    // name edit takes typing.
    for (int nID : {IDC_EDIT_WIDTH, IDC_EDIT_HEIGHT, IDC_EDIT_ANGLE, IDC_EDIT_POS_X, IDC_EDIT_POS_Y})
        EXPECT_TRUE(Edit(nID)->isReadOnly()) << nID;
    EXPECT_FALSE(Edit(IDC_EDIT_BDI_NAME)->isReadOnly());

    // Tab order: the template's, from the button on; hidden controls are skipped.
    const int bufExpected[] = {IDC_BTN_OK, IDC_TREE_BDI, IDC_EDIT_BDI_NAME, IDC_EDIT_BDI_PATH, IDC_BTN_BROWSE,
                               IDC_BTN_ADD_MAIN, IDC_BTN_ADD_SUB, IDC_BTN_MODIFY, IDC_BTN_DELETE, IDC_BTN_UP,
                               IDC_BTN_DOWN, IDC_RADIO_USM, IDC_RADIO_LGM, IDC_EDIT_WIDTH, IDC_SLIDER_WIDTH,
                               IDC_EDIT_HEIGHT, IDC_SLIDER_HEIGHT, IDC_EDIT_ANGLE, IDC_SLIDER_ANGLE, IDC_EDIT_POS_X,
                               IDC_SLIDER_POS_X, IDC_EDIT_POS_Y, IDC_SLIDER_POS_Y, IDC_COMBO_CCM, IDC_COMBO_SCM,
                               IDC_COMBO_DEVICE};
    // The walk starts at OK and follows nextInFocusChain, which is cyclic and holds OK, so the
    // inner loop always reaches a stop again.
    QWidget* p = Item(IDC_BTN_OK);
    for (size_t i = 0; i < std::size(bufExpected); ++i) {
        EXPECT_EQ(p, Item(bufExpected[i])) << "tab stop " << i;
        // The chain also holds hidden widgets, unnamed widgets and widgets that take no focus;
        // skipping them leaves only the named template controls to compare with bufExpected.
        p = p->nextInFocusChain();
        while (p->focusPolicy() == Qt::NoFocus || !p->isVisible() || p->objectName().isEmpty()) p = p->nextInFocusChain();
    }
}

TEST_F(DlgTest, OpeningAnEmptyTableLeavesNoCurrentDrawingAndTheListsFilled)
{
    CDlgSettingBDI& dlg = Open();
    // An empty table gives an empty tree, no current drawing and nothing bound to the canvas.
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);
    EXPECT_EQ(dlg.GetCurrentDrawing(), nullptr);
    EXPECT_EQ(dlg.GetEditWnd()->GetDrawing(), nullptr);
    // With no drawing, the canvas shows the palette's Button colour.
    EXPECT_EQ(CanvasPixel(dlg, 400, 300), dlg.GetEditWnd()->palette().color(QPalette::Button).rgb());
    EXPECT_EQ(Edit(IDC_EDIT_POS_X)->text(), QString());  // left as created
    // Focus opens on OK, the first tab stop.
    EXPECT_EQ(QApplication::focusWidget(), Item(IDC_BTN_OK));

    EXPECT_TRUE(static_cast<QRadioButton*>(Item(IDC_RADIO_USM))->isChecked());
    // ASSERT rather than EXPECT, because currentText below needs a row to exist.
    ASSERT_EQ(Combo(IDC_COMBO_CCM)->count(), 1);
    EXPECT_EQ(Combo(IDC_COMBO_CCM)->currentText(), QStringLiteral("1-00000001 : CCM 1"));
    EXPECT_EQ(Combo(IDC_COMBO_SCM)->count(), 2);
    EXPECT_EQ(Combo(IDC_COMBO_SCM)->currentText(), QStringLiteral("1-00000101 : SCM 1 - 1"));
    EXPECT_EQ(Combo(IDC_COMBO_DEVICE)->count(), 3);
    EXPECT_EQ(Combo(IDC_COMBO_DEVICE)->currentText(), QStringLiteral("1-00010000 : USM 1"));
    // There are 201 day rows with right-aligned three-character text ("  7" at row 7), 24 hour
    // rows, and two-digit minute rows, with row 0 current.
    EXPECT_EQ(Combo(IDC_COMBO_LONGTERM_DAYS)->count(), 201);
    EXPECT_EQ(Combo(IDC_COMBO_LONGTERM_DAYS)->itemText(7), QStringLiteral("  7"));
    EXPECT_EQ(Combo(IDC_COMBO_LONGTERM_HOURS)->count(), 24);
    EXPECT_EQ(Combo(IDC_COMBO_LONGTERM_MINUTES)->itemText(59), QStringLiteral("59"));
    EXPECT_EQ(Combo(IDC_COMBO_LONGTERM_MINUTES)->currentIndex(), 0);
    // Each tuple is a slider, its edit, its maximum and its start value: width and height start at
    // 32 of 255, angle at 0 of 359, and each edit shows its slider's value.
    const std::tuple<int, int, int, int> bufSlider[] = {
        {IDC_SLIDER_WIDTH, IDC_EDIT_WIDTH, 255, 32}, {IDC_SLIDER_HEIGHT, IDC_EDIT_HEIGHT, 255, 32},
        {IDC_SLIDER_ANGLE, IDC_EDIT_ANGLE, 359, 0}};
    for (const auto& [nSlider, nEdit, nMax, nPos] : bufSlider) {
        EXPECT_EQ(Slider(nSlider)->maximum(), nMax);
        EXPECT_EQ(Slider(nSlider)->value(), nPos);
        EXPECT_EQ(Edit(nEdit)->text(), QString::number(nPos));
    }
}

TEST_F(DlgTest, OpeningWithDrawingsMakesTheFirstBaseDrawingCurrentWithLabelsAndCounts)
{
    const std::string strA = Image("a.png", 640, 360, RGB_A);
    AddBase("지하 3층", strA);
    AddSub(0, "동쪽", Image("b.png", 100, 100, RGB_B));
    AddBase("B4F", strA);
    // RecordAt(n, -1) is base n itself and RecordAt(n, k) is its k-th sub-drawing, as the tree
    // labels below bear out.
    BDInfo* pFirst = RecordAt(0, -1);
    // The array grows to room for one placement, then nDI is set to 2 by hand; the label's count
    // is taken from nDI, as "(2)" shows.
    ASSERT_EQ(GrowDIArray(*pFirst), 1);
    pFirst->nDI = 2;
    CDlgSettingBDI& dlg = Open();
    // Each label is the name followed by its nDI in brackets; sub-drawings are indented two spaces
    // under their base.
    EXPECT_EQ(TreeLabels(), (std::vector<std::string>{"지하 3층 (2)", "  동쪽 (0)", "B4F (0)"}));
    // The first base is expanded and current, so its sub-drawing is shown.
    EXPECT_TRUE(Tree()->topLevelItem(0)->isExpanded());
    EXPECT_EQ(Tree()->currentItem(), Tree()->topLevelItem(0));
    EXPECT_EQ(dlg.GetCurrentDrawing(), pFirst);
    EXPECT_EQ(dlg.GetEditWnd()->GetDrawing(), pFirst);
    EXPECT_EQ(Edit(IDC_EDIT_BDI_NAME)->text(), QStringLiteral("지하 3층"));
    EXPECT_EQ(Edit(IDC_EDIT_BDI_PATH)->text(), QString::fromStdString(strA));
    EXPECT_EQ(CanvasPixel(dlg, 400, 300), RGB_A);  // 640 x 360 centred: rows 132 .. 491
    // The position sliders end at the image size less one: 640 gives 639, and 360 gives 359.
    EXPECT_EQ(Slider(IDC_SLIDER_POS_X)->maximum(), 639);
    EXPECT_EQ(Slider(IDC_SLIDER_POS_Y)->maximum(), 359);
    EXPECT_EQ(Edit(IDC_EDIT_POS_Y)->text(), QStringLiteral("0"));

    // Clicking the sub-drawing makes it current.
    ClickItem(RecordAt(0, 0));
    EXPECT_EQ(CurrentName(), "동쪽");
    // The 100 x 100 image is centred at window (413, 262), so window (463, 312) is image point
    // (50, 50).
    EXPECT_EQ(CanvasPixel(dlg, 463, 312), RGB_B);
    // An image 100 wide gives an X maximum of 99.
    EXPECT_EQ(Slider(IDC_SLIDER_POS_X)->maximum(), 99);
}

// A label is the name as typed: '%' signs, "%1" and "%2" included.
TEST_F(DlgTest, LabelsShowNamesWithPercentSignsAsTyped)
{
    const std::string strA = Image("a.png", 50, 50, RGB_A);
    AddBase("50%2 off", strA);
    AddSub(0, "B%1", strA);
    AddBase("100% %", strA);
    // The counts are set by hand, so each label puts digits right after a name holding '%'.
    ASSERT_EQ(GrowDIArray(*RecordAt(0, -1)), 1);
    RecordAt(0, -1)->nDI = 3;
    ASSERT_EQ(GrowDIArray(*RecordAt(0, 0)), 1);
    RecordAt(0, 0)->nDI = 7;
    Open();
    EXPECT_EQ(TreeLabels(), (std::vector<std::string>{"50%2 off (3)", "  B%1 (7)", "100% % (0)"}));
    // Placing a device relabels every item.
    QTest::mouseClick(m_pDlg->GetEditWnd(), Qt::LeftButton, Qt::NoModifier, QPoint(463, 312));
    // The click lands at image point (25, 25) of the 50 x 50 image placed at (438, 287). It adds
    // one placement to the current first base, so 3 becomes 4, and the other labels are rebuilt
    // unchanged.
    EXPECT_EQ(TreeLabels(), (std::vector<std::string>{"50%2 off (4)", "  B%1 (7)", "100% % (0)"}));
}

TEST_F(DlgTest, AddButtonsAddAfterTheLastAndMakeTheNewDrawingCurrent)
{
    const std::string strA = Image("a.png", 50, 50, RGB_A);
    AddBase("B1", strA);
    AddSub(0, "S1", strA);
    AddBase("B2", strA);
    CDlgSettingBDI& dlg = Open();

    // TypeDrawing fills the name and path edits; the add button then stores them.
    TypeDrawing(QStringLiteral("B3"), QString::fromStdString(strA));
    // A base drawing goes after the last base, B2, not after the current drawing.
    Click(IDC_BTN_ADD_MAIN);
    EXPECT_EQ(TreeLabels(), (std::vector<std::string>{"B1 (0)", "  S1 (0)", "B2 (0)", "B3 (0)"}));
    EXPECT_EQ(CurrentName(), "B3");
    // The canvas follows the new current drawing.
    EXPECT_EQ(dlg.GetEditWnd()->GetDrawing(), dlg.GetCurrentDrawing());

    // With a sub-drawing selected, the new one goes last under its base.
    ClickItem(RecordAt(0, 0));
    // The path need not exist: the add still succeeds and stores it as typed.
    TypeDrawing(QStringLiteral("S2"), QStringLiteral("s2.png"));
    Click(IDC_BTN_ADD_SUB);
    EXPECT_EQ(TreeLabels(), (std::vector<std::string>{"B1 (0)", "  S1 (0)", "  S2 (0)", "B2 (0)", "B3 (0)"}));
    EXPECT_EQ(CurrentName(), "S2");
    EXPECT_STREQ(RecordAt(0, 1)->szImgFilePath, "s2.png");
    // Blanks are a name: accepted unchanged.
    TypeDrawing(QStringLiteral("  "), QStringLiteral(" "));
    // No box appears for the blank name and the blank path.
    Click(IDC_BTN_ADD_MAIN);
    EXPECT_STREQ(RecordAt(3, -1)->szName, "  ");
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(DlgTest, RefusalsShowTheirMessageAndChangeNothing)
{
    const std::string strA = Image("a.png", 50, 50, RGB_A);
    // The table is filled to MAX_MAIN_BDI bases so that the add-base limit refusal can be reached.
    for (int i = 0; i < MAX_MAIN_BDI; ++i) AddBase("B", strA);
    AddSub(0, "S", strA);
    Open();
    // The snapshot is taken once, after opening, and every refusal is compared with it.
    const TableSnapshot snap;
    QString strLongName;
    for (int i = 0; i < 128; ++i) strLongName += QStringLiteral("가");  // 256 bytes in code page 949
    struct Case {
        QString strName, strPath;
        int nButton;
        const char* pszMsg;
    };
    // The first row meets the empty check while the table is full. The name row uses 128 two-byte
    // characters, one byte over 255, and the path row uses 260 bytes, one over 259.
    const Case bufCase[] = {
        // The empty check comes before the limit and the selection checks.
        {QString(), QStringLiteral("p.png"), IDC_BTN_ADD_MAIN, "이름과 도면 이미지 파일 경로를 설정해 주세요."},
        {QStringLiteral("n"), QString(), IDC_BTN_MODIFY, "이름과 도면 이미지 파일 경로를 설정해 주세요."},
        {QString(), QString(), IDC_BTN_ADD_SUB, "이름과 도면 이미지 파일 경로를 설정해 주세요."},
        {QStringLiteral("n"), QStringLiteral("p.png"), IDC_BTN_ADD_MAIN,
         "더 이상 기본 도면을 추가할 수 없습니다.\n기본 도면의 최대 갯수는 128개 입니다."},
        {strLongName, QStringLiteral("p.png"), IDC_BTN_MODIFY,
         "도면 이름이 너무 깁니다.\n이름은 최대 255 바이트(한글은 한 글자에 2 바이트)까지 입력할 수 있습니다."},
        {QStringLiteral("n"), QString(260, QChar('p')), IDC_BTN_ADD_SUB,
         "도면 이미지 파일 경로가 너무 깁니다.\n경로는 최대 259 바이트(한글은 한 글자에 2 바이트)까지 입력할 수 있습니다."},
        {QStringLiteral("n\U0001F600"), QStringLiteral("p.png"), IDC_BTN_MODIFY, "도면 이름에 저장할 수 없는 문자가 있습니다."},
    };
    for (const Case& c : bufCase) {
        // SCOPED_TRACE tags each failure with the message that was expected.
        SCOPED_TRACE(c.pszMsg);
        TypeDrawing(c.strName, c.strPath);
        Click(c.nButton);
        // Exactly one box appears per refused click, carrying that text.
        EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{c.pszMsg}));
        EXPECT_TRUE(snap.Unchanged());
    }
}

// One button and the box it should bring up on a table with no drawings.
struct NoDrawingCase {
    int nButton;
    const char* pszMsg;  // null: silent
};
// Gives gtest a readable parameter name instead of raw bytes.
void PrintTo(const NoDrawingCase& c, std::ostream* pOs) { *pOs << "button " << c.nButton; }

class DlgNoDrawingTest : public DlgTest, public ::testing::WithParamInterface<NoDrawingCase> {};

TEST_P(DlgNoDrawingTest, ButtonsOnAnEmptyTableAnswerWithTheirMessage)
{
    Open();
    // A valid name and path are typed, so only the missing drawing can lead to a refusal.
    TypeDrawing(QStringLiteral("n"), QStringLiteral("p.png"));
    Click(GetParam().nButton);
    const std::vector<std::string> boxes = TakeBoxes();
    if (GetParam().pszMsg)
        EXPECT_EQ(boxes, (std::vector<std::string>{GetParam().pszMsg}));
    else
        EXPECT_TRUE(boxes.empty());
    // Whatever the button, no base drawing is stored.
    EXPECT_EQ(g_InfoBDA.nMainBDI, 0);
}

// Up and Down with no drawings stay silent.
INSTANTIATE_TEST_SUITE_P(
    Buttons, DlgNoDrawingTest,
    ::testing::Values(NoDrawingCase{IDC_BTN_ADD_SUB, "기본 도면이 없습니다. 먼저 기본 도면을 추가해 주세요."},
                      NoDrawingCase{IDC_BTN_MODIFY, "먼저 수정할 도면을 선택해 주세요."},
                      NoDrawingCase{IDC_BTN_DELETE, "먼저 삭제할 도면을 선택해 주세요."},
                      NoDrawingCase{IDC_BTN_UP, nullptr}, NoDrawingCase{IDC_BTN_DOWN, nullptr}));

TEST_F(DlgTest, ModifyKeepsTheLoadedImageOfTheCurrentFirstDrawingUntilItIsSelectedAgain)
{
    const std::string strA = Image("a.png", 640, 360, RGB_A);
    const std::string strB = Image("b.png", 640, 360, RGB_B);
    AddBase("B1", strA);
    AddBase("B2", strA);
    CDlgSettingBDI& dlg = Open();
    TypeDrawing(QStringLiteral("B1 new"), QString::fromStdString(strB));
    Click(IDC_BTN_MODIFY);
    EXPECT_EQ(TreeLabels(), (std::vector<std::string>{"B1 new (0)", "B2 (0)"}));
    EXPECT_STREQ(RecordAt(0, -1)->szImgFilePath, strB.c_str());
    // Modifying the current first drawing updates its path, but the canvas keeps the image it
    // already loaded.
    EXPECT_EQ(CanvasPixel(dlg, 400, 300), RGB_A);
    ClickItem(RecordAt(1, -1));
    // Selecting another drawing and coming back loads the new path.
    ClickItem(RecordAt(0, -1));
    EXPECT_EQ(CanvasPixel(dlg, 400, 300), RGB_B);

    // Any other drawing reloads from its new path at once.
    ClickItem(RecordAt(1, -1));
    TypeDrawing(QStringLiteral("B2"), QString::fromStdString(strB));
    Click(IDC_BTN_MODIFY);
    EXPECT_EQ(CurrentName(), "B2");
    EXPECT_EQ(CanvasPixel(dlg, 400, 300), RGB_B);
}

TEST_F(DlgTest, DeleteAsksTwiceForABaseDrawingAndEachNoKeepsEverything)
{
    const std::string strA = Image("a.png", 50, 50, RGB_A);
    AddBase("B1", strA);
    AddSub(0, "S1", strA);
    AddBase("B2", strA);
    CDlgSettingBDI& dlg = Open();
    const std::string strQ1 = "기본 도면을 삭제하면 기본 도면에 부속된 부속 도면들도 전부 삭제됩니다.\n계속하시겠습니까?";
    const std::string strQ2 = "선택한 도면과 장치 배치 정보를 삭제하시겠습니까?";

    ClickItem(RecordAt(1, -1));
    // The queued answer is what the next question box returns; No to the first question stops the
    // delete.
    m_pBoxes->QueueAnswer(IDNO);
    Click(IDC_BTN_DELETE);
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{strQ1}));
    m_pBoxes->QueueAnswer(IDYES);
    // Yes to the first question and No to the second: both questions show and the base stays.
    m_pBoxes->QueueAnswer(IDNO);
    Click(IDC_BTN_DELETE);
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{strQ1, strQ2}));
    EXPECT_EQ(g_InfoBDA.nMainBDI, 2);
    EXPECT_EQ(CurrentName(), "B2");

    // A sub-drawing: one question.
    ClickItem(RecordAt(0, 0));
    // No answer is queued and the sub-drawing is still deleted, so the box helper's default answer
    // lets the delete go on.
    Click(IDC_BTN_DELETE);
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{strQ2}));
    EXPECT_EQ(TreeLabels(), (std::vector<std::string>{"B1 (0)", "B2 (0)"}));
    // B1 here is both the deleted sub-drawing's base and the first base.
    EXPECT_EQ(CurrentName(), "B1");

    // The first base drawing becomes current; with none left, none is.
    ClickItem(RecordAt(0, -1));
    // B1 has no sub-drawings now, and the delete goes ahead with no answers queued.
    Click(IDC_BTN_DELETE);
    EXPECT_EQ(TreeLabels(), (std::vector<std::string>{"B2 (0)"}));
    EXPECT_EQ(CurrentName(), "B2");
    // Deleting the last base leaves no current drawing and clears the canvas.
    Click(IDC_BTN_DELETE);
    EXPECT_TRUE(TreeLabels().empty());
    EXPECT_EQ(dlg.GetCurrentDrawing(), nullptr);
    EXPECT_EQ(dlg.GetEditWnd()->GetDrawing(), nullptr);
}

TEST_F(DlgTest, MovesCarrySubDrawingsAndAtTheEndsChangeNothing)
{
    const std::string strA = Image("a.png", 50, 50, RGB_A);
    AddBase("B1", strA);
    AddSub(0, "S1", strA);
    AddSub(0, "S2", strA);
    AddBase("B2", strA);
    AddBase("B3", strA);
    Open();

    // First up and last down: no rebuild (the items stay the same objects).
    QTreeWidgetItem* pItemB1 = Tree()->topLevelItem(0);
    Click(IDC_BTN_UP);
    ClickItem(RecordAt(2, -1));
    QTreeWidgetItem* pItemB3 = Tree()->topLevelItem(2);
    Click(IDC_BTN_DOWN);
    // S2 is the last sub-drawing under B1, so Down on it also changes nothing.
    ClickItem(RecordAt(0, 1));
    Click(IDC_BTN_DOWN);
    EXPECT_EQ(Tree()->topLevelItem(0), pItemB1);
    EXPECT_EQ(Tree()->topLevelItem(2), pItemB3);
    EXPECT_EQ(TreeLabels(), (std::vector<std::string>{"B1 (0)", "  S1 (0)", "  S2 (0)", "B2 (0)", "B3 (0)"}));

    ClickItem(RecordAt(0, -1));
    // Down on B1 swaps it with B2 and carries S1 and S2 along with it.
    Click(IDC_BTN_DOWN);
    EXPECT_EQ(TreeLabels(), (std::vector<std::string>{"B2 (0)", "B1 (0)", "  S1 (0)", "  S2 (0)", "B3 (0)"}));
    EXPECT_EQ(CurrentName(), "B1");
    // The tree's current item follows the moved base to row 1.
    EXPECT_EQ(Tree()->currentItem(), Tree()->topLevelItem(1));
    // After the move, B1 is base 1, so this selects S2; Up swaps it with S1 within the same base.
    ClickItem(RecordAt(1, 1));
    Click(IDC_BTN_UP);
    EXPECT_EQ(TreeLabels(), (std::vector<std::string>{"B2 (0)", "B1 (0)", "  S2 (0)", "  S1 (0)", "B3 (0)"}));
    EXPECT_EQ(CurrentName(), "S2");
    // None of the moves or no-op clicks opened a box.
    EXPECT_TRUE(TakeBoxes().empty());
}

}  // namespace
