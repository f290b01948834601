#include <gtest/gtest.h>

#include <vector>

#include "EditorSite.h"
#include "editor/DevLists.h"

namespace {

class DevListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDevTable();
        DefineScm(0, 0, {0}, {});
        DefineScm(2, 4, {0, 1, 2}, {5});
        DefineScm(2, 9, {}, {0});
        m_bdi = BDInfo{};
        m_bdi.bUse = 1;
    }
    void TearDown() override { ResetDevTable(); }

    void Place(const DIInfo& iDI)
    {
        m_placements.push_back(iDI);
        m_bdi.pDI = m_placements.data();
        m_bdi.nDI = m_bdi.nDIAlloc = static_cast<int32_t>(m_placements.size());
    }
    static std::vector<int32_t> Indexes(const std::vector<DevRow>& rows)
    {
        std::vector<int32_t> v;
        for (const DevRow& r : rows) v.push_back(r.idx);
        return v;
    }
    // Lists on CCM index 2, SCM index 4.
    CDevLists ListsOnScm5()
    {
        CDevLists lists;
        lists.FillCcm();
        lists.SelectCcm(1);
        lists.FillScm();
        lists.SelectScm(0);
        return lists;
    }

    BDInfo m_bdi{};
    std::vector<DIInfo> m_placements;
};

TEST_F(DevListsTest, RowsReadPrefixSerialAndNameInIndexOrder)
{
    CDevLists lists;
    lists.FillCcm();
    EXPECT_EQ(Indexes(lists.m_rowsCCM), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(lists.m_rowsCCM[0].strText, "1-00000001 : CCM 1");
    EXPECT_EQ(lists.m_selCCM, -1);
    lists.SelectCcm(1);
    lists.ResetScm();
    EXPECT_EQ(Indexes(lists.m_rowsSCM), (std::vector<int32_t>{4, 9}));
    EXPECT_EQ(lists.m_rowsSCM[0].strText, "1-00000305 : SCM 3 - 5");
    EXPECT_EQ(lists.m_selSCM, 0);
    lists.m_nDevKind = DI_KIND_LGM;
    lists.ResetDev(nullptr, -1);
    EXPECT_EQ(Indexes(lists.m_rowsDev), (std::vector<int32_t>{5}));
    EXPECT_EQ(lists.m_rowsDev[0].strText, "1-00020005 : LGM 6");
    // A kind that is neither USM nor LGM lists nothing; nor does a list
    // without a CCM.
    lists.m_nDevKind = 2;
    lists.ResetDev(nullptr, -1);
    EXPECT_TRUE(lists.m_rowsDev.empty());
    EXPECT_EQ(lists.m_selDev, -1);
    lists.SelectCcm(-1);
    lists.FillScm();
    EXPECT_TRUE(lists.m_rowsSCM.empty());
}

TEST_F(DevListsTest, PlacedDevicesLeaveTheListExceptTheSelectedPlacementsOwn)
{
    // Devices 1, 2, 3 with 2 placed (as USM; an LGM of the same index and a
    // USM of another SCM do not count).
    Place(MakePlacement(DI_KIND_USM, 2, 4, 1));
    Place(MakePlacement(DI_KIND_LGM, 2, 4, 0));
    Place(MakePlacement(DI_KIND_USM, 2, 9, 2));
    CDevLists lists = ListsOnScm5();
    lists.FillDev(&m_bdi, -1);
    EXPECT_EQ(Indexes(lists.m_rowsDev), (std::vector<int32_t>{0, 2}));
    lists.FillDev(&m_bdi, 0);  // placement 0 selected: its own device is listed
    EXPECT_EQ(Indexes(lists.m_rowsDev), (std::vector<int32_t>{0, 1, 2}));
    lists.FillDev(nullptr, -1);  // no drawing: every device is free
    EXPECT_EQ(Indexes(lists.m_rowsDev), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(DevListsTest, ShowingAPlacementSelectsItsRowsOrLeavesListsWithoutSelection)
{
    Place(MakePlacement(DI_KIND_USM, 2, 4, 1));
    Place(MakePlacement(DI_KIND_LGM, 2, 9, 0));
    CDevLists lists;
    lists.FillCcm();
    lists.SelectCcm(0);
    lists.ResetScm();
    lists.ResetDev(&m_bdi, -1);

    lists.ShowPlacement(m_placements[1], &m_bdi, 1);
    EXPECT_EQ(lists.m_selCCM, 1);
    EXPECT_EQ(lists.m_selSCM, 1);
    EXPECT_EQ(lists.m_nDevKind, DI_KIND_LGM);
    EXPECT_EQ(Indexes(lists.m_rowsDev), (std::vector<int32_t>{0}));
    EXPECT_EQ(lists.m_selDev, 0);
    DevChoice ch{};
    ASSERT_TRUE(lists.GetChoice(&ch));
    EXPECT_EQ((std::vector<int>{ch.byKind, ch.idxCCM, ch.idxSCM, ch.idxDev}), (std::vector<int>{1, 2, 9, 0}));

    // A device the configuration no longer defines (USM 100), then an SCM
    // and a CCM it no longer defines: those lists show no selection and
    // no device can be chosen; the placement stays as it is.
    struct Case {
        DIInfo iDI;
        int32_t nSelCCM, nSelSCM;
        size_t nDevRows;
    };
    const Case bufCase[] = {
        {MakePlacement(DI_KIND_USM, 2, 4, 99), 1, 0, 2},
        {MakePlacement(DI_KIND_USM, 2, 7, 0), 1, -1, 0},
        {MakePlacement(DI_KIND_USM, 11, 4, 0), -1, -1, 0},
    };
    for (const Case& c : bufCase) {
        const DIInfo iBefore = c.iDI;
        lists.ShowPlacement(c.iDI, &m_bdi, -1);
        EXPECT_EQ(lists.m_selCCM, c.nSelCCM);
        EXPECT_EQ(lists.m_selSCM, c.nSelSCM);
        EXPECT_EQ(lists.m_rowsDev.size(), c.nDevRows);
        EXPECT_EQ(lists.m_selDev, -1);
        EXPECT_FALSE(lists.GetChoice(&ch));
        EXPECT_EQ(std::memcmp(&iBefore, &c.iDI, sizeof(DIInfo)), 0);
    }
}

TEST_F(DevListsTest, RestoreReturnsToTheSavedKindAndRows)
{
    CDevLists lists = ListsOnScm5();
    lists.ResetDev(&m_bdi, -1);
    lists.SelectDev(2);
    lists.Save();
    // An LGM change on SCM 10 of another CCM, then back.
    lists.m_nDevKind = DI_KIND_LGM;
    lists.SelectScm(1);
    lists.ResetDev(&m_bdi, -1);
    ASSERT_EQ(Indexes(lists.m_rowsDev), (std::vector<int32_t>{0}));
    lists.Restore(&m_bdi, -1);
    EXPECT_EQ(lists.m_nDevKind, DI_KIND_USM);
    EXPECT_EQ(lists.m_selCCM, 1);
    EXPECT_EQ(lists.m_selSCM, 0);
    EXPECT_EQ(Indexes(lists.m_rowsDev), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(lists.m_selDev, 2);
}

}  // namespace
