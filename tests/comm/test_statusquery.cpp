#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "comm/ManNetCommPoll.h"
#include "comm/StatusQuery.h"
#include "support/Placements.h"

namespace {

// A poll manager with no CCM in use: nothing listens and nothing is polled,
// so the test owns the status buffer's contents.
class StatusQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDevTable();
        m_pPoll = std::make_unique<CManNetCommPoll>();
        g_pManNetCommPoll = m_pPoll.get();
    }
    void TearDown() override
    {
        g_pManNetCommPoll = nullptr;
        m_pPoll.reset();
    }

    void SetByte(int c, int s, int nOffset, uint8_t by)
    {
        WriteResByte((*m_pPoll->GetStatusBuf())[c].bufSCM[s], nOffset, by);
    }

    static DIInfo Usm(int c, int s, int d) { return MakePlacement(DI_KIND_USM, c, s, d); }
    static DIInfo Lgm(int c, int s, int d) { return MakePlacement(DI_KIND_LGM, c, s, d); }

    std::unique_ptr<CManNetCommPoll> m_pPoll;
};

TEST_F(StatusQueryTest, StateIsTheLowNibbleOfTheDevicesStatusByte)
{
    SetByte(2, 5, 1 + 10, 0x84);     // USM index 10
    SetByte(2, 5, 128 + 10, 0x23);   // LGM index 10
    SetByte(2, 5, 1 + 126, 0x06);    // last USM
    SetByte(2, 5, 128 + 126, 0x05);  // last LGM, payload offset 254
    EXPECT_EQ(GetDeviceState(Usm(2, 5, 10)), 4);
    EXPECT_EQ(GetDeviceState(Lgm(2, 5, 10)), 3);
    EXPECT_EQ(GetDeviceState(Usm(2, 5, 126)), 6);
    EXPECT_EQ(GetDeviceState(Lgm(2, 5, 126)), 5);
    EXPECT_EQ(GetDeviceState(Usm(2, 4, 10)), 0);  // never answered

    DIInfo iOther = Usm(2, 5, 10);
    iOther.byKind = 2;
    EXPECT_EQ(GetDeviceState(iOther), 0);
}

TEST_F(StatusQueryTest, PlacementsOutsideTheTablesReadAsStateZero)
{
    for (int s = 0; s < NUM_SCM; ++s) SetByte(NUM_CCM - 1, s, 1, 0x01);
    EXPECT_EQ(GetDeviceState(Usm(NUM_CCM, 0, 0)), 0);
    EXPECT_EQ(GetDeviceState(Usm(255, 255, 255)), 0);
    EXPECT_EQ(GetDeviceState(Usm(0, NUM_SCM, 0)), 0);
    EXPECT_EQ(GetDeviceState(Lgm(0, 0, NUM_DEV)), 0);
    EXPECT_EQ(GetDeviceState(Usm(NUM_CCM - 1, 0, 0)), 1);

    // Without a divider such a marker is drawn steadily; nothing is written.
    EXPECT_EQ(BlinkTick(Usm(0, 0, NUM_DEV)), 1);
    EXPECT_EQ(BlinkTick(Usm(NUM_CCM, 0, 0)), 1);
}

TEST_F(StatusQueryTest, SensorsShareOneDividerAndLgmsAlwaysFill)
{
    const DIInfo iA = Usm(1, 2, 3);
    const DIInfo iB = Usm(1, 2, 3);  // the same sensor placed a second time
    const DIInfo iOtherSensor = Usm(1, 2, 4);
    std::vector<int> answers;
    for (int i = 0; i < 6; ++i) answers.push_back(BlinkTick(i % 2 ? iB : iA));
    EXPECT_EQ(answers, (std::vector<int>{0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(BlinkTick(iOtherSensor), 0);  // its own divider, untouched by the others

    const DIInfo iLgm = Lgm(1, 2, 3);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(BlinkTick(iLgm), 1);
    EXPECT_EQ(g_DevTable.stUSM[1][2][3].byBlinkCnt, 0);
}

TEST_F(StatusQueryTest, CountParkingGroupsSensorsByFloor)
{
    struct Case {
        DIInfo iDI;
        uint8_t byStatus;
    };
    const Case cases[] = {
        {Usm(0, 13, 0), 0x01},   // B3F free
        {Usm(0, 14, 1), 0x84},   // B3F free (upper bits ignored)
        {Usm(3, 14, 2), 0x03},   // B3F parked
        {Usm(0, 12, 0), 0x02},   // B4F parked
        {Usm(0, 0, 5), 0x04},    // B4F free
        {Usm(5, 7, 9), 0x09},    // B4F: state 9 counts as parked
        {Usm(6, 1, 1), 0x00},    // B4F: never answered, parked
        {Lgm(0, 13, 0), 0x01},   // LGMs are never counted
        {Usm(NUM_CCM, 13, 0), 0x01},  // outside the tables: state 0, B3F parked
    };
    std::vector<DIInfo> placements;
    for (const Case& c : cases) {
        const int nOfs = (c.iDI.byKind == DI_KIND_USM ? 1 : 128) + c.iDI.idxDev;
        if (c.iDI.idxCCM < NUM_CCM) SetByte(c.iDI.idxCCM, c.iDI.idxSCM, nOfs, c.byStatus);
        placements.push_back(c.iDI);
    }
    BDInfo iBDI{};
    iBDI.bUse = 1;
    iBDI.nDI = static_cast<int32_t>(placements.size());
    iBDI.nDIAlloc = iBDI.nDI;
    iBDI.pDI = placements.data();

    ParkingStat stAll{7, 8, 9};
    ParkingStat stB1F{1, 1, 1}, stB2F{2, 2, 2}, stB3F{3, 3, 3}, stB4F{4, 4, 4};
    CountParking(iBDI, stAll, stB1F, stB2F, stB3F, stB4F);
    auto eq = [](const ParkingStat& st, int t, int p, int f) {
        return st.nTotal == t && st.nParked == p && st.nFree == f;
    };
    EXPECT_TRUE(eq(stAll, 7, 8, 9));
    EXPECT_TRUE(eq(stB1F, 0, 0, 0));
    EXPECT_TRUE(eq(stB2F, 0, 0, 0));
    EXPECT_TRUE(eq(stB3F, 4, 2, 2));
    EXPECT_TRUE(eq(stB4F, 4, 3, 1));

    BDInfo iEmpty{};
    CountParking(iEmpty, stAll, stB1F, stB2F, stB3F, stB4F);
    EXPECT_TRUE(eq(stAll, 7, 8, 9));
    EXPECT_TRUE(eq(stB3F, 0, 0, 0));
    EXPECT_TRUE(eq(stB4F, 0, 0, 0));
}

}  // namespace
