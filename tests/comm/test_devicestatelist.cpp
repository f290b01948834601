// The device-status lists without a window: icon rules, texts, captions,
// build versus refresh, and the selection notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommTestUtil.h"
#include "DeviceStateFakes.h"
#include "comm/DeviceStateList.h"
#include "comm/ManNetCommPoll.h"

namespace {

// What one list received, and how many writes of each kind.
class CRecordedList : public CDeviceListView {
public:
    struct Row {
        std::vector<std::string> cells;
        int nImage;
    };

    void DeleteAllItems() override { rows.clear(); }
    void InsertItem(int nRow, const std::string& strText, int nImage) override
    {
        ASSERT_LE(nRow, static_cast<int>(rows.size()));
        rows.insert(rows.begin() + nRow, Row{{strText}, nImage});
        ++nInserts;
    }
    void SetItemText(int nRow, int nCol, const std::string& strText) override
    {
        ASSERT_LT(nRow, static_cast<int>(rows.size()));
        Row& row = rows[nRow];
        if (static_cast<int>(row.cells.size()) <= nCol) row.cells.resize(nCol + 1);
        row.cells[nCol] = strText;
        ++nTextWrites;
    }
    void SetItemTextImage(int nRow, const std::string& strText, int nImage) override
    {
        ASSERT_LT(nRow, static_cast<int>(rows.size()));
        rows[nRow].cells[0] = strText;
        rows[nRow].nImage = nImage;
        ++nIconWrites;
        iconRows.push_back(nRow);
    }
    void SetCaption(const std::string& str) override
    {
        strCaption = str;
        ++nCaptions;
    }

    std::vector<int> Images() const
    {
        std::vector<int> v;
        for (const Row& r : rows) v.push_back(r.nImage);
        return v;
    }
    std::vector<std::string> Column(int nCol) const
    {
        std::vector<std::string> v;
        for (const Row& r : rows) v.push_back(r.cells.at(nCol));
        return v;
    }
    void ResetCounts()
    {
        nInserts = nTextWrites = nIconWrites = nCaptions = 0;
        iconRows.clear();
    }

    std::vector<Row> rows;
    std::string strCaption;
    int nInserts = 0, nTextWrites = 0, nIconWrites = 0, nCaptions = 0;
    std::vector<int> iconRows;
};

// CCM 1 with SCMs 1 and 3 (sensors 5, 7, 127 and guidance units 129, 130
// under SCM 3), CCM 3 with SCM 2 and nothing below it.
const char* const SITE_CCM1 =
    "SCM\n001\nSCM\n003\nUSM\n005 00000042 0 130 300 100 05 03\n007 00000043 0 129 150 50 01 01\n"
    "127 00000044 0 130 150 50 01 01\nLGM\n129 00000077 0\n130 00000078 0\n";
const char* const SITE_CCM3 = "SCM\n002\n";

class DeviceStateListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDevTable();
        for (int n = 0; n < NUM_DEV_LISTS; ++n) m_lists.SetView(n, &m_view[n]);
    }
    void TearDown() override { ResetDevTable(); }

    void LoadSite()
    {
        ParseSiteText(0, SITE_CCM1);
        ParseSiteText(2, SITE_CCM3);
    }
    void BuildAll()
    {
        m_lists.FillCcmList(1);
        m_lists.FillScmList(1);
        m_lists.FillUsmList(1);
        m_lists.FillLgmList(1);
    }
    void RefreshAll()
    {
        m_lists.FillCcmList(0);
        m_lists.FillScmList(0);
        m_lists.FillUsmList(0);
        m_lists.FillLgmList(0);
    }
    void ResetCounts()
    {
        for (CRecordedList& v : m_view) v.ResetCounts();
    }
    // A row gains the selection (and the focus) as a click gives it.
    void Gain(int nList, int nRow)
    {
        if (nList == DEV_LIST_CCM)
            m_lists.OnCcmListChanged(nRow, 0, LVIS_SELECTED | LVIS_FOCUSED);
        else
            m_lists.OnScmListChanged(nRow, 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
    void Lose(int nList, int nRow)
    {
        if (nList == DEV_LIST_CCM)
            m_lists.OnCcmListChanged(nRow, LVIS_SELECTED | LVIS_FOCUSED, 0);
        else
            m_lists.OnScmListChanged(nRow, LVIS_SELECTED | LVIS_FOCUSED, 0);
    }

    CFakeStateSource m_src;
    CDeviceStateLists m_lists{m_src};
    CRecordedList m_view[NUM_DEV_LISTS];
};

}  // namespace

TEST_F(DeviceStateListTest, CcmIconFollowsTheLinkState)
{
    struct Case {
        int nIdxErr, bConnected, bPollError, nIcon;
    };
    const Case cases[] = {
        {NET_IDXERR_NONE, 0, 0, 4},       // link starting or stopped
        {NET_IDXERR_NONE, 1, 0, 4},
        {NET_IDXERR_LISTENING, 0, 0, 2},  // listening, no controller
        {NET_IDXERR_CREATE, 0, 0, 2},     // the listening port failed
        {NET_IDXERR_LISTEN, 0, 1, 2},
        {NET_IDXERR_LISTENING, 1, 1, 4},  // connected, last poll failed
        {NET_IDXERR_LISTENING, 1, 0, 1},
    };
    for (const Case& c : cases) {
        m_src.m_link[4] = {c.nIdxErr, c.bConnected, c.bPollError};
        EXPECT_EQ(GetCcmState(m_src, 4), c.nIcon) << c.nIdxErr << c.bConnected << c.bPollError;
    }
    // Without a poll manager nothing has started.
    const CPollManagerStateSource none(nullptr);
    EXPECT_EQ(GetCcmState(none, 0), 4);
    EXPECT_EQ(GetScmState(none, 0, 0), 0);
    EXPECT_EQ(GetUsmState(none, 0, 0, 0), 0);
}

TEST_F(DeviceStateListTest, ScmIconFollowsItsFlagByteOnlyBelowANormalCcm)
{
    struct Case {
        int bAnswered;
        uint8_t byFlag;
        int nIcon;
    };
    const Case cases[] = {
        {0, 0x20, 0},         // never answered
        {1, 0x80, 3},        {1, 0x40, 3},        {1, 0x10, 4}, {1, 0x20, 9}, {1, 0x00, 8},
        {1, 0x80 | 0x20, 3}, {1, 0x40 | 0x10, 3}, {1, 0x10 | 0x20, 4},
        {1, 0x0F, 8},         // the other bits mean nothing here
        {1, 0x2F, 9},
    };
    for (const Case& c : cases) {
        CFakeStateSource src;
        if (c.bAnswered)
            src.Answer(1, 14, c.byFlag);
        else
            src.SetFlag(1, 14, c.byFlag);
        EXPECT_EQ(GetScmState(src, 1, 14), c.nIcon) << std::hex << int(c.byFlag);
        // Below a CCM that is not in its normal state every SCM shows 0.
        src.m_link[1].bPollError = 1;
        EXPECT_EQ(GetScmState(src, 1, 14), 0);
    }
}

TEST_F(DeviceStateListTest, DeviceIconIsTheStateNibbleBelowAnOvalScm)
{
    struct Case {
        uint8_t byStatus;
        int nIcon;
    };
    const Case cases[] = {
        {0x00, 5}, {0x01, 6}, {0x02, 7}, {0x03, 8}, {0x04, 9}, {0x05, 10}, {0x06, 11},
        {0x07, 4}, {0x0F, 4}, {0x83, 8}, {0x09, 4}, {0xF1, 6}, {0x46, 11},
    };
    m_src.Answer(3, 0, 0x20);
    m_src.Answer(3, 1, 0x00);
    for (const Case& c : cases) {
        // USM index u is byte u + 1, LGM index l byte l + 128: the last of
        // each, and the first, read their own byte.
        m_src.SetUsm(3, 0, 126, c.byStatus);
        m_src.SetLgm(3, 1, 0, c.byStatus);
        m_src.SetUsm(3, 1, 0, static_cast<uint8_t>(c.byStatus ^ 0x07));
        m_src.SetLgm(3, 0, 126, static_cast<uint8_t>(c.byStatus ^ 0x07));
        EXPECT_EQ(GetUsmState(m_src, 3, 0, 126), c.nIcon) << std::hex << int(c.byStatus);
        EXPECT_EQ(GetLgmState(m_src, 3, 1, 0), c.nIcon) << std::hex << int(c.byStatus);
    }
    // Only the two oval SCM icons let the device icons through.
    struct Upper {
        int bAnswered;
        uint8_t byFlag;
        int bConnected;
        int nIcon;
    };
    const Upper uppers[] = {
        {1, 0x80 | 0x20, 1, 0}, {1, 0x10 | 0x20, 1, 0}, {1, 0x40, 1, 0},
        {0, 0x00, 1, 0},  // SCM never answered
        {1, 0x00, 0, 0},  // CCM without controller
        {1, 0x00, 1, 6},
    };
    for (const Upper& u : uppers) {
        CFakeStateSource src;
        src.SetUsm(5, 2, 10, 0x01);
        src.SetLgm(5, 2, 10, 0x01);
        if (u.bAnswered) src.Answer(5, 2, u.byFlag);
        src.m_link[5].bConnected = u.bConnected;
        EXPECT_EQ(GetUsmState(src, 5, 2, 10), u.nIcon) << std::hex << int(u.byFlag);
        EXPECT_EQ(GetLgmState(src, 5, 2, 10), u.nIcon) << std::hex << int(u.byFlag);
    }
}

TEST_F(DeviceStateListTest, CaptionsOfAnEmptySiteAndOfASelection)
{
    BuildAll();
    EXPECT_EQ(m_view[DEV_LIST_CCM].strCaption, "CCM - ( 0)");
    EXPECT_EQ(m_view[DEV_LIST_SCM].strCaption, "SCM - (   0)");
    EXPECT_EQ(m_view[DEV_LIST_USM].strCaption, "USM - (     0)");
    EXPECT_EQ(m_view[DEV_LIST_LGM].strCaption, "LGM - (     0)");
    for (const CRecordedList& v : m_view) EXPECT_TRUE(v.rows.empty());

    LoadSite();
    // A sensor line repeated under SCM 3 counts twice in its counter but is
    // one record; a sensor under SCM 4, which no line names, counts nowhere.
    ParseSiteText(0, std::string(SITE_CCM1) + "USM\n005 00000042 0 130 300 100 05 03\nSCM\n002\n");
    g_DevTable.stUSM[0][3][0].bUse = 1;  // under SCM 4, which is not in use
    EXPECT_EQ(m_lists.GetSelCCM(), -1);
    BuildAll();
    EXPECT_EQ(m_view[DEV_LIST_CCM].strCaption, "CCM - ( 2)");
    EXPECT_EQ(m_view[DEV_LIST_SCM].strCaption, "SCM - (   4)");
    EXPECT_EQ(m_view[DEV_LIST_USM].strCaption, "USM - (     3)");
    EXPECT_EQ(m_view[DEV_LIST_LGM].strCaption, "LGM - (     2)");
    Gain(DEV_LIST_CCM, 0);
    EXPECT_EQ(m_view[DEV_LIST_SCM].strCaption, "SCM - ( 3 /    4)");
    EXPECT_EQ(m_view[DEV_LIST_USM].strCaption, "USM - (     3)");
    Gain(DEV_LIST_SCM, 2);  // SCM 3
    EXPECT_EQ(m_view[DEV_LIST_USM].strCaption, "USM - ( 4 /    3)");
    EXPECT_EQ(m_view[DEV_LIST_LGM].strCaption, "LGM - ( 2 /    2)");
    EXPECT_EQ(m_view[DEV_LIST_USM].rows.size(), 3u);
}

TEST_F(DeviceStateListTest, ColumnTextsOfEachLevel)
{
    LoadSite();
    g_DevTable.stUSM[0][2][4].timeStart = {0, 0, 0, 3, 9, 5, 7, 0};
    g_DevTable.stUSM[0][2][6].timeStart = {0, 0, 0, 0, 0, 0, 0, 0};
    USMInfo& stLast = g_DevTable.stUSM[0][2][126];
    stLast.timeStart = {0, 0, 0, 28, 23, 59, 59, 0};
    stLast.byMaxDist = stLast.byAdcAmp = stLast.byAdcSns = stLast.byTxCnt = 255;
    using Texts = std::vector<std::string>;
    EXPECT_EQ(DeviceRowTexts(DEV_LIST_CCM, -1, -1, 0), (Texts{" 01", "CCM 1", "CCM-1-00000001", " 2"}));
    EXPECT_EQ(DeviceRowTexts(DEV_LIST_CCM, -1, -1, 2), (Texts{" 03", "CCM 3", "CCM-1-00000003", " 1"}));
    EXPECT_EQ(DeviceRowTexts(DEV_LIST_SCM, 0, -1, 2), (Texts{" 03", "SCM 1 - 3", "SCM-1-00000103", " 3", " 2"}));
    EXPECT_EQ(DeviceRowTexts(DEV_LIST_USM, 0, 2, 4),
              (Texts{" 005", "USM 5", "USM-1-00000042", "130", "300 cm", "100", " 5", " 3", " 3: 9: 5"}));
    // 150 cm is stored as 0 and 2700 cm as 255; the shown values are byte
    // plus offset in int, so 256 stays 256.
    EXPECT_EQ(DeviceRowTexts(DEV_LIST_USM, 0, 2, 6),
              (Texts{" 007", "USM 7", "USM-1-00000043", "129", "150 cm", " 50", " 1", " 1", " 0: 0: 0"}));
    EXPECT_EQ(DeviceRowTexts(DEV_LIST_USM, 0, 2, 126),
              (Texts{" 127", "USM 127", "USM-1-00000044", "130", "2700 cm", "305", "256", "256", "28:23:59"}));
    EXPECT_EQ(DeviceRowTexts(DEV_LIST_LGM, 0, 2, 1), (Texts{" 130", "LGM 2", "LGM-1-00000078"}));

    struct Header {
        int nList;
        std::vector<std::string> headers;
        std::vector<int> widths;
    };
    const Header headers[] = {
        {DEV_LIST_CCM, {"DevID", "Name", "S/N", "NumSCM"}, {60, 100, 100, 60}},
        {DEV_LIST_SCM, {"DevID", "Name", "S/N", "NumUSM", "NumLGM"}, {60, 100, 100, 60, 60}},
        {DEV_LIST_USM,
         {"DevID", "Name", "S/N", "Linked LGM", "Max Dist", "ADC Amp", "ADC Sns", "TX Cnt", "Time"},
         {60, 50, 100, 70, 55, 55, 55, 50, 60}},
        {DEV_LIST_LGM, {"DevID", "Name", "S/N"}, {60, 100, 100}},
    };
    for (const Header& h : headers) {
        std::vector<std::string> got;
        std::vector<int> widths;
        for (const DeviceListColumn& col : DeviceListColumns(h.nList)) {
            got.emplace_back(col.pszHeader);
            widths.push_back(col.nWidth);
        }
        EXPECT_EQ(got, h.headers);
        EXPECT_EQ(widths, h.widths);
    }
}

TEST_F(DeviceStateListTest, RowsAreTheRecordsInUseInIndexOrder)
{
    LoadSite();
    g_DevTable.stCCM[9].bUse = 2;        // only 1 defines a record
    g_DevTable.stSCM[0][7].bUse = 2;
    g_DevTable.stUSM[0][2][50].bUse = 2;
    m_src.m_link[2].bConnected = 0;
    BuildAll();
    EXPECT_EQ(m_view[DEV_LIST_CCM].Column(1), (std::vector<std::string>{"CCM 1", "CCM 3"}));
    EXPECT_EQ(m_view[DEV_LIST_CCM].Images(), (std::vector<int>{1, 2}));
    EXPECT_EQ(m_view[DEV_LIST_CCM].rows[0].cells.size(), 4u);
    EXPECT_EQ(m_lists.GetRowIndex(DEV_LIST_CCM, 1), 2);
    EXPECT_EQ(m_lists.GetRowIndex(DEV_LIST_CCM, 2), -1);
    EXPECT_TRUE(m_view[DEV_LIST_SCM].rows.empty());

    Gain(DEV_LIST_CCM, 0);
    Gain(DEV_LIST_SCM, 1);
    EXPECT_EQ(m_view[DEV_LIST_SCM].Column(1), (std::vector<std::string>{"SCM 1 - 1", "SCM 1 - 3"}));
    EXPECT_EQ(m_view[DEV_LIST_USM].Column(0), (std::vector<std::string>{" 005", " 007", " 127"}));
    EXPECT_EQ(m_view[DEV_LIST_USM].rows[2].cells.size(), 9u);
    EXPECT_EQ(m_lists.GetRowIndex(DEV_LIST_USM, 2), 126);
    EXPECT_EQ(m_view[DEV_LIST_LGM].Column(0), (std::vector<std::string>{" 129", " 130"}));
    EXPECT_EQ(m_view[DEV_LIST_LGM].rows[1].cells.size(), 3u);
    EXPECT_EQ(m_lists.GetRowIndex(DEV_LIST_LGM, 1), 1);
    // SCM 3 never answered: it and everything below it show 0.
    EXPECT_EQ(m_view[DEV_LIST_SCM].Images(), (std::vector<int>{0, 0}));
    EXPECT_EQ(m_view[DEV_LIST_USM].Images(), (std::vector<int>{0, 0, 0}));
}

TEST_F(DeviceStateListTest, RefreshRewritesOnlyTheIconsThatChanged)
{
    LoadSite();
    m_src.Answer(0, 2, 0x00);
    m_src.SetUsm(0, 2, 4, 0x01);
    m_src.SetUsm(0, 2, 6, 0x02);
    BuildAll();
    Gain(DEV_LIST_CCM, 0);
    Gain(DEV_LIST_SCM, 1);
    EXPECT_EQ(m_view[DEV_LIST_USM].Images(), (std::vector<int>{6, 7, 5}));
    EXPECT_EQ(m_view[DEV_LIST_LGM].Images(), (std::vector<int>{5, 5}));

    ResetCounts();
    RefreshAll();
    for (const CRecordedList& v : m_view) {
        EXPECT_EQ(v.nIconWrites + v.nInserts + v.nTextWrites, 0);
        EXPECT_EQ(v.nCaptions, 1);  // captions every tick
    }

    // One sensor flips back and forth: its row is rewritten on each change,
    // with its column-0 text, and no other row or column is touched.
    for (uint8_t by : {0x04, 0x01, 0x04}) {
        m_src.SetUsm(0, 2, 4, by);
        ResetCounts();
        RefreshAll();
        EXPECT_EQ(m_view[DEV_LIST_USM].iconRows, (std::vector<int>{0}));
        EXPECT_EQ(m_view[DEV_LIST_USM].rows[0].nImage, by == 0x04 ? 9 : 6);
        EXPECT_EQ(m_view[DEV_LIST_USM].rows[0].cells[0], " 005");
        EXPECT_EQ(m_view[DEV_LIST_USM].nTextWrites, 0);
        EXPECT_EQ(m_view[DEV_LIST_LGM].nIconWrites, 0);
        EXPECT_EQ(m_view[DEV_LIST_SCM].nIconWrites, 0);
    }

    // The SCM reports a fault: its row turns to the barred box and every
    // device row below it to 0; the CCM row stays.
    m_src.Answer(0, 2, 0x80);
    ResetCounts();
    RefreshAll();
    EXPECT_EQ(m_view[DEV_LIST_SCM].iconRows, (std::vector<int>{1}));
    EXPECT_EQ(m_view[DEV_LIST_SCM].rows[1].nImage, 3);
    EXPECT_EQ(m_view[DEV_LIST_USM].Images(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(m_view[DEV_LIST_LGM].Images(), (std::vector<int>{0, 0}));
    EXPECT_EQ(m_view[DEV_LIST_CCM].nIconWrites, 0);
    EXPECT_EQ(m_lists.GetRowIcon(DEV_LIST_USM, 0), 0);
}

TEST_F(DeviceStateListTest, SelectionNotificationsListTheDevicesBelowTheNotifyingRow)
{
    LoadSite();
    BuildAll();
    // Rewrites of text or icon (both states 0) and rows that do not exist
    // change nothing.
    m_lists.OnCcmListChanged(0, 0, 0);
    m_lists.OnCcmListChanged(2, 0, LVIS_SELECTED);
    m_lists.OnCcmListChanged(-1, 0, LVIS_SELECTED);
    m_lists.OnScmListChanged(0, 0, LVIS_SELECTED);
    EXPECT_EQ(m_lists.GetSelCCM(), -1);
    EXPECT_EQ(m_lists.GetSelSCM(), -1);
    EXPECT_TRUE(m_view[DEV_LIST_SCM].rows.empty());

    Gain(DEV_LIST_CCM, 0);
    EXPECT_EQ(m_lists.GetSelCCM(), 0);
    EXPECT_EQ(m_view[DEV_LIST_SCM].rows.size(), 2u);
    EXPECT_TRUE(m_view[DEV_LIST_USM].rows.empty());
    Gain(DEV_LIST_SCM, 1);
    EXPECT_EQ(m_lists.GetSelSCM(), 2);
    EXPECT_EQ(m_view[DEV_LIST_USM].rows.size(), 3u);
    EXPECT_EQ(m_view[DEV_LIST_LGM].rows.size(), 2u);
    m_lists.OnScmListChanged(1, 0, 0);
    EXPECT_EQ(m_view[DEV_LIST_USM].rows.size(), 3u);

    // The same CCM row loses its selection (a click on empty list space):
    // the SCM list is built again for it and the SCM selection is gone.
    Lose(DEV_LIST_CCM, 0);
    EXPECT_EQ(m_lists.GetSelCCM(), 0);
    EXPECT_EQ(m_lists.GetSelSCM(), -1);
    EXPECT_EQ(m_view[DEV_LIST_SCM].rows.size(), 2u);
    EXPECT_TRUE(m_view[DEV_LIST_USM].rows.empty());
    EXPECT_EQ(m_view[DEV_LIST_USM].strCaption, "USM - (     3)");

    // Moving from CCM 1 to CCM 3: the loss, then the gain; CCM 3 is listed.
    Gain(DEV_LIST_SCM, 0);
    Lose(DEV_LIST_CCM, 0);
    Gain(DEV_LIST_CCM, 1);
    EXPECT_EQ(m_lists.GetSelCCM(), 2);
    EXPECT_EQ(m_view[DEV_LIST_SCM].Column(1), (std::vector<std::string>{"SCM 3 - 2"}));
    EXPECT_EQ(m_view[DEV_LIST_SCM].strCaption, "SCM - ( 1 /    3)");
    EXPECT_TRUE(m_view[DEV_LIST_USM].rows.empty());
    EXPECT_TRUE(m_view[DEV_LIST_LGM].rows.empty());
    // Below SCM 2 of CCM 3 nothing is configured: empty lists, own captions.
    Gain(DEV_LIST_SCM, 0);
    EXPECT_TRUE(m_view[DEV_LIST_USM].rows.empty());
    EXPECT_EQ(m_view[DEV_LIST_USM].strCaption, "USM - ( 0 /    3)");
}

// The rules over the real poll manager while its poll thread writes the
// status buffer: a connected controller answering, a CCM nobody connects to.
TEST(DeviceStatePollTest, IconsFollowTheLivePollResults)
{
    using namespace commtest;
    ResetDevTable();
    ParseSiteText(0, "SCM\n001\nUSM\n001 1 0 129 300 100 05 03\n002 2 0 129 300 100 05 03\n003 3 0 129 300 100 05 03\n"
                     "LGM\n129 9 0\n");
    ParseSiteText(1, "SCM\n001\n");
    std::unique_ptr<CManNetCommPoll> pPoll;
    for (int nAttempt = 0; nAttempt < 5; ++nAttempt) {
        g_nCCMPortBase = FindFreePortBase({1, 2});
        pPoll = std::make_unique<CManNetCommPoll>();
        if (pPoll->GetIdxErr(0) == NET_IDXERR_LISTENING && pPoll->GetIdxErr(1) == NET_IDXERR_LISTENING) break;
    }
    ASSERT_EQ(pPoll->GetIdxErr(0), NET_IDXERR_LISTENING);
    Bytes payload(SCM_RES_BYTES, 0);
    payload[RES_OFS_FLAG] = 0x20;
    payload[RES_OFS_USM + 0] = 0x01;
    payload[RES_OFS_USM + 1] = 0x83;
    payload[RES_OFS_USM + 2] = 0x09;
    payload[RES_OFS_LGM + 0] = 0x06;
    CPeerCCM peer(g_nCCMPortBase + 1, [&](const Bytes& f, int) {
        return PeerAction{Frame(0x11, f[7], 0, payload), false};
    });
    ASSERT_TRUE(peer.Connected());

    const CPollManagerStateSource src(pPoll.get());
    CDeviceStateLists lists(src);
    CRecordedList view[NUM_DEV_LISTS];
    for (int n = 0; n < NUM_DEV_LISTS; ++n) lists.SetView(n, &view[n]);
    lists.FillCcmList(1);
    lists.FillScmList(1);
    lists.FillUsmList(1);
    lists.FillLgmList(1);
    lists.OnCcmListChanged(0, 0, LVIS_SELECTED);
    lists.OnScmListChanged(0, 0, LVIS_SELECTED);
    // Refresh as the window's timer does until the sensors show the reply.
    EXPECT_TRUE(WaitUntil([&] {
        lists.FillCcmList(0);
        lists.FillScmList(0);
        lists.FillUsmList(0);
        lists.FillLgmList(0);
        return view[DEV_LIST_USM].Images() == std::vector<int>{6, 8, 4};
    }));
    EXPECT_EQ(view[DEV_LIST_CCM].Images(), (std::vector<int>{1, 2}));
    EXPECT_EQ(view[DEV_LIST_SCM].Images(), (std::vector<int>{9}));
    EXPECT_EQ(view[DEV_LIST_LGM].Images(), (std::vector<int>{11}));
    peer.Close();
    pPoll.reset();
    g_nCCMPortBase = CCM_PORT_BASE;
    ResetDevTable();
}
