#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/DrawingTable.h"
#include "editor/DrawingTableCheck.h"
#include "model/InfoBDA.h"

namespace {

class DrawingTable : public ::testing::Test {
protected:
    void SetUp() override { FreeInfoBDA(g_InfoBDA); }
    void TearDown() override { FreeInfoBDA(g_InfoBDA); }

    static BDInfo& RecordAt(int32_t idxMainBDI, int32_t idxSubBDI)
    {
        return g_InfoBDA.pBDI[SlotOfPosition(g_InfoBDA, idxMainBDI, idxSubBDI)];
    }

    // Gives a record placements and run-time fields, so a test can see what
    // a delete frees and what a reuse wipes.
    static void FillRecord(BDInfo& iBDI, int32_t nDI)
    {
        ASSERT_EQ(GrowDIArray(iBDI), 1);
        iBDI.nDI = nDI;
        iBDI.pDI[0].nX = 77;
        iBDI.hTreeItem = &iBDI;
        iBDI.pView = reinterpret_cast<CParvioView*>(&iBDI);
        iBDI.szName[200] = 'z';  // a byte after the NUL
    }
};

enum class Op { AddBase, AddSub, Modify, Delete, Up, Down };

struct Step {
    Op op;
    int32_t idxMain;
    int32_t idxSub;
    const char* pszName;
    int32_t nResult;  // result of the operation; Delete has none
    TreeSlots tree;   // slots by position after the step
};

int32_t RunStep(const Step& st)
{
    const std::string strPath = std::string("/srv/plans/") + (st.pszName ? st.pszName : "") + ".png";
    switch (st.op) {
    case Op::AddBase: return AddBaseDrawing(st.pszName, strPath.c_str());
    case Op::AddSub: return AddSubDrawing(st.idxMain, st.pszName, strPath.c_str());
    case Op::Modify: return ModifyDrawing(st.idxMain, st.idxSub, st.pszName, strPath.c_str());
    case Op::Delete: DeleteDrawing(st.idxMain, st.idxSub); return 0;
    case Op::Up: return MoveDrawingUp(st.idxMain, st.idxSub);
    case Op::Down: return MoveDrawingDown(st.idxMain, st.idxSub);
    }
    return -2;
}

}  // namespace

// One editing session over a small table: after every step the position
// tables, the counts and the records in use are exactly as expected.
TEST_F(DrawingTable, EditingSequenceKeepsTablesCountsAndSlots)
{
    const std::vector<Step> bufSteps = {
        {Op::AddBase, 0, -1, "A", 0, {{0}}},
        {Op::AddBase, 0, -1, "B", 1, {{0}, {1}}},
        {Op::AddSub, 0, 0, "a1", 0, {{0, 2}, {1}}},
        {Op::AddSub, 0, 0, "a2", 1, {{0, 2, 3}, {1}}},
        {Op::AddSub, 1, 0, "b1", 0, {{0, 2, 3}, {1, 4}}},
        {Op::AddBase, 0, -1, "C", 2, {{0, 2, 3}, {1, 4}, {5}}},
        {Op::Up, 0, 1, nullptr, 1, {{0, 3, 2}, {1, 4}, {5}}},         // sub-drawing stays under A
        {Op::Down, 0, -1, nullptr, 1, {{1, 4}, {0, 3, 2}, {5}}},      // A moves with its row
        {Op::Up, 0, -1, nullptr, 0, {{1, 4}, {0, 3, 2}, {5}}},        // first base drawing
        {Op::Down, 2, -1, nullptr, 0, {{1, 4}, {0, 3, 2}, {5}}},      // last base drawing
        {Op::Down, 1, 1, nullptr, 0, {{1, 4}, {0, 3, 2}, {5}}},       // last sub-drawing
        {Op::Up, 1, 0, nullptr, 0, {{1, 4}, {0, 3, 2}, {5}}},         // first sub-drawing
        {Op::Delete, 1, 0, nullptr, 0, {{1, 4}, {0, 2}, {5}}},        // frees slot 3
        {Op::AddSub, 2, 0, "c1", 0, {{1, 4}, {0, 2}, {5, 3}}},        // lowest free slot
        {Op::Delete, 0, -1, nullptr, 0, {{0, 2}, {5, 3}}},            // B and b1: slots 1 and 4
        {Op::AddBase, 0, -1, "D", 2, {{0, 2}, {5, 3}, {1}}},          // no sub-drawings of its own
        {Op::AddSub, 2, 0, "d1", 0, {{0, 2}, {5, 3}, {1, 4}}},
        {Op::Modify, 1, 0, "c1-new", 1, {{0, 2}, {5, 3}, {1, 4}}},
        {Op::Modify, 2, -1, "D-new", 1, {{0, 2}, {5, 3}, {1, 4}}},
        {Op::Delete, 1, 0, nullptr, 0, {{0, 2}, {5}, {1, 4}}},
        {Op::Delete, 0, -1, nullptr, 0, {{5}, {1, 4}}},
        {Op::Delete, 1, -1, nullptr, 0, {{5}}},
        {Op::Delete, 0, -1, nullptr, 0, {}},                          // the last one
    };

    for (size_t i = 0; i < bufSteps.size(); ++i) {
        const Step& st = bufSteps[i];
        const std::string strWhere = "step " + std::to_string(i);
        EXPECT_EQ(RunStep(st), st.nResult) << strWhere;
        ExpectTree(st.tree, strWhere);
        ASSERT_EQ(g_InfoBDA.nSlotAlloc, BDI_GROW_STEP) << strWhere;

        // An added or modified drawing carries its texts at its position.
        int32_t idxSub = -2;
        if (st.op == Op::AddBase) idxSub = -1;
        if (st.op == Op::AddSub || st.op == Op::Modify) idxSub = st.op == Op::AddSub ? st.nResult : st.idxSub;
        if (idxSub != -2) {
            const int32_t idxMain = st.op == Op::AddBase ? st.nResult : st.idxMain;
            EXPECT_STREQ(RecordAt(idxMain, idxSub).szName, st.pszName) << strWhere;
            EXPECT_EQ(std::string(RecordAt(idxMain, idxSub).szImgFilePath),
                      std::string("/srv/plans/") + st.pszName + ".png") << strWhere;
        }
    }
    ASSERT_NE(g_InfoBDA.pBDI, nullptr);  // the array stays allocated, every record free
}

// The 129th base drawing and the 129th sub-drawing of one base drawing are
// refused with the table unchanged, even with every record in use; other
// base drawings still take sub-drawings.
TEST_F(DrawingTable, LimitsAreRefusedBeforeAnythingChanges)
{
    for (int i = 0; i < MAX_MAIN_BDI; ++i) ASSERT_EQ(AddBaseDrawing("B", "p"), i);
    ASSERT_EQ(g_InfoBDA.nSlotUsed, g_InfoBDA.nSlotAlloc);  // no record free
    {
        const TableSnapshot snap;
        EXPECT_EQ(AddBaseDrawing("one too many", "p"), -1);
        EXPECT_TRUE(snap.Unchanged());
    }

    for (int j = 0; j < MAX_SUB_BDI; ++j) ASSERT_EQ(AddSubDrawing(0, "S", "p"), j);
    while (g_InfoBDA.nSlotUsed < g_InfoBDA.nSlotAlloc) ASSERT_GE(AddSubDrawing(1, "S", "p"), 0);
    {
        const TableSnapshot snap;
        EXPECT_EQ(AddSubDrawing(0, "one too many", "p"), -1);
        EXPECT_TRUE(snap.Unchanged());
    }
    const int32_t nSubBefore = g_InfoBDA.nSubBDI[1];
    EXPECT_EQ(AddSubDrawing(1, "still room", "p"), nSubBefore);
    EXPECT_EQ(g_InfoBDA.nSubBDI[0], MAX_SUB_BDI);
}

// The 33rd drawing in use grows the array from 32 to 64 records; the first
// 32 come across byte for byte, placements and run-time fields included,
// and the new ones are zero.
TEST_F(DrawingTable, GrowthKeepsTheOldRecordsByteForByte)
{
    ASSERT_EQ(AddBaseDrawing("A", "a.png"), 0);
    for (int i = 0; i < 15; ++i) ASSERT_EQ(AddSubDrawing(0, "sub", "s.png"), i);
    for (int i = 1; i < 17; ++i) ASSERT_EQ(AddBaseDrawing("B", "b.png"), i);
    ASSERT_EQ(g_InfoBDA.nSlotAlloc, 32);
    ASSERT_EQ(g_InfoBDA.nSlotUsed, 32);
    FillRecord(g_InfoBDA.pBDI[0], 5);
    FillRecord(g_InfoBDA.pBDI[31], 1);
    const std::vector<BDInfo> bufOld(g_InfoBDA.pBDI, g_InfoBDA.pBDI + 32);

    EXPECT_EQ(AddSubDrawing(5, "33rd", "c.png"), 0);

    ASSERT_EQ(g_InfoBDA.nSlotAlloc, 64);
    EXPECT_EQ(std::memcmp(g_InfoBDA.pBDI, bufOld.data(), sizeof(BDInfo) * 32), 0);
    EXPECT_EQ(g_InfoBDA.idxSlotSub[5][0], 32);
    EXPECT_EQ(g_InfoBDA.pBDI[0].pDI[0].nX, 77);  // the placements moved with their record
    const BDInfo iZero{};
    for (int32_t i = 33; i < 64; ++i)
        EXPECT_EQ(std::memcmp(&g_InfoBDA.pBDI[i], &iZero, sizeof(BDInfo)), 0) << "slot " << i;
}

// A delete frees the record (placements gone, name and path kept) and the
// next adds take the lowest free records, so record order and tree order
// differ; a reused record holds nothing of its previous drawing.
TEST_F(DrawingTable, DeleteThenAddReusesTheLowestFreeRecord)
{
    for (const char* psz : {"A", "B", "C", "D"}) ASSERT_GE(AddBaseDrawing(psz, "old.png"), 0);
    FillRecord(g_InfoBDA.pBDI[1], 3);
    FillRecord(g_InfoBDA.pBDI[3], 1);
    DeleteDrawing(3, -1);
    DeleteDrawing(1, -1);
    ExpectTree({{0}, {2}}, "after deletes");

    const BDInfo& iFreed = g_InfoBDA.pBDI[1];
    EXPECT_EQ(iFreed.nDI, 0);
    EXPECT_EQ(iFreed.nDIAlloc, 0);
    EXPECT_EQ(iFreed.pDI, nullptr);
    EXPECT_STREQ(iFreed.szName, "B");
    EXPECT_EQ(iFreed.szName[200], 'z');
    EXPECT_STREQ(iFreed.szImgFilePath, "old.png");
    EXPECT_NE(iFreed.pView, nullptr);  // run-time fields stay with a freed record

    // A free record of a loaded file may still own placements; reusing it
    // must not lose them (the leak check of the asan build sees it).
    ASSERT_EQ(GrowDIArray(g_InfoBDA.pBDI[3]), 1);

    ASSERT_EQ(AddBaseDrawing("E", "new.png"), 2);
    ASSERT_EQ(AddBaseDrawing("F", "new.png"), 3);
    ExpectTree({{0}, {2}, {1}, {3}}, "after adds");

    BDInfo iFresh{};
    iFresh.bUse = 1;
    std::strcpy(iFresh.szName, "E");
    std::strcpy(iFresh.szImgFilePath, "new.png");
    EXPECT_EQ(std::memcmp(&g_InfoBDA.pBDI[1], &iFresh, sizeof(BDInfo)), 0);
}

// Deleting a base drawing with k sub-drawings frees k + 1 records and moves
// the later base drawings up with their rows; the row and slot left behind
// at the old last position keep their contents.
TEST_F(DrawingTable, DeletingABaseDrawingTakesItsSubDrawingsAlong)
{
    ASSERT_EQ(AddBaseDrawing("A", "p"), 0);  // slot 0
    ASSERT_EQ(AddBaseDrawing("B", "p"), 1);  // slot 1, subs in slots 2..4
    for (int j = 0; j < 3; ++j) ASSERT_EQ(AddSubDrawing(1, "b", "p"), j);
    ASSERT_EQ(AddBaseDrawing("C", "p"), 2);  // slot 5, subs in 6..7
    for (int j = 0; j < 2; ++j) ASSERT_EQ(AddSubDrawing(2, "c", "p"), j);
    ASSERT_EQ(AddBaseDrawing("D", "p"), 3);  // slot 8
    g_InfoBDA.idxSlotSub[3][4] = 6;          // stale entry beyond D's count
    for (int32_t i : {1, 2, 4}) FillRecord(g_InfoBDA.pBDI[i], 1);
    int32_t bufRowLeft[MAX_SUB_BDI];
    std::memcpy(bufRowLeft, g_InfoBDA.idxSlotSub[3], sizeof(bufRowLeft));

    DeleteDrawing(1, -1);

    ExpectTree({{0}, {5, 6, 7}, {8}}, "after delete");
    EXPECT_EQ(g_InfoBDA.nSlotUsed, 9 - 4);
    for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(g_InfoBDA.pBDI[i].pDI, nullptr) << "slot " << i;
    EXPECT_EQ(g_InfoBDA.idxSlotSub[2][4], 6);  // D's row moved whole, stale entry included
    EXPECT_EQ(g_InfoBDA.idxSlotMain[3], 8);
    EXPECT_EQ(std::memcmp(g_InfoBDA.idxSlotSub[3], bufRowLeft, sizeof(bufRowLeft)), 0);
}

// A move at the end of its list, or at a position that names no drawing,
// returns 0 and changes nothing.
TEST_F(DrawingTable, MovesPastTheEndOfTheListChangeNothing)
{
    ASSERT_EQ(AddBaseDrawing("A", "p"), 0);
    ASSERT_EQ(AddSubDrawing(0, "a1", "p"), 0);
    ASSERT_EQ(AddSubDrawing(0, "a2", "p"), 1);
    ASSERT_EQ(AddBaseDrawing("B", "p"), 1);

    struct Case {
        bool bUp;
        int32_t idxMain;
        int32_t idxSub;
    };
    const Case bufCases[] = {
        {true, 0, -1}, {false, 1, -1},  // first base up, last base down
        {true, 0, 0},  {false, 0, 1},   // first sub up, last sub down
        {true, 1, 0},  {false, 2, -1},  // no such drawing
        {true, -1, -1}, {false, 0, 2},
    };
    for (const Case& c : bufCases) {
        const TableSnapshot snap;
        const int nResult = c.bUp ? MoveDrawingUp(c.idxMain, c.idxSub) : MoveDrawingDown(c.idxMain, c.idxSub);
        EXPECT_EQ(nResult, 0) << c.bUp << " " << c.idxMain << " " << c.idxSub;
        EXPECT_TRUE(snap.Unchanged()) << c.bUp << " " << c.idxMain << " " << c.idxSub;
    }
}

// Texts are stored up to their field's size and refused beyond it, so
// nothing is ever written past a field; a refused add or modify changes
// nothing.
TEST_F(DrawingTable, TextsLongerThanTheirFieldsAreRefused)
{
    ASSERT_EQ(AddBaseDrawing("A", "p"), 0);
    const std::string strName255(255, '\xB0');   // lead bytes of code page 949
    const std::string strPath259(259, 'p');
    const std::string strName256 = strName255 + "x";
    const std::string strPath260 = strPath259 + "x";

    struct Case {
        const char* pszName;
        const char* pszPath;
        bool bFits;
    };
    const Case bufCases[] = {
        {strName255.c_str(), strPath259.c_str(), true},
        {strName256.c_str(), "p", false},
        {"n", strPath260.c_str(), false},
        {nullptr, "p", false},
        {"n", nullptr, false},
    };
    for (const Case& c : bufCases) {
        SCOPED_TRACE(c.bFits ? "fits" : "does not fit");
        const TableSnapshot snap;
        const int32_t idxAdded = AddBaseDrawing(c.pszName, c.pszPath);
        const int32_t idxSubAdded = AddSubDrawing(0, c.pszName, c.pszPath);
        const int nModified = ModifyDrawing(0, -1, c.pszName, c.pszPath);
        if (!c.bFits) {
            EXPECT_EQ(idxAdded, -1);
            EXPECT_EQ(idxSubAdded, -1);
            EXPECT_EQ(nModified, 0);
            EXPECT_TRUE(snap.Unchanged());
            continue;
        }
        ASSERT_GE(idxAdded, 0);
        ASSERT_GE(idxSubAdded, 0);
        EXPECT_EQ(nModified, 1);
        for (const BDInfo* p : {&RecordAt(idxAdded, -1), &RecordAt(0, idxSubAdded), &RecordAt(0, -1)}) {
            EXPECT_EQ(std::string(p->szName), strName255);
            EXPECT_EQ(std::string(p->szImgFilePath), strPath259);
        }
    }
}
