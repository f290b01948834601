#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/DebugData.h"
#include "model/DevTable.h"
#include "platform/MessageBox.h"
#include "support/TempDir.h"

namespace {

class DevTableTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDevTable(); }
    void TearDown() override { ResetDevTable(); }

    // Parses a text from memory into CCM index c.
    static void Parse(int c, const std::string& strText)
    {
        FILE* fp = fmemopen(const_cast<char*>(strText.data()), strText.size(), "r");
        if (strText.empty()) fp = nullptr;  // fmemopen refuses size 0 on some libcs
        if (fp) {
            ParseDebugDataStream(c, fp);
            std::fclose(fp);
        } else {
            ParseDebugDataStream(c, nullptr);
        }
    }
};

const DevTable& T() { return g_DevTable; }

}  // namespace

TEST_F(DevTableTest, ReadsTheTextOfCcm3FromTheCurrentDirectory)
{
    CTempDir dir;
    dir.Write("DebugData_CCM3.txt",
              "SCM\n001\nUSM\n005 00000042 0 130 300 100 05 03\nLGM\n130 00000077 0\n");
    dir.Write("DebugData_CCM17.txt", "SCM\n001\n");   // not a CCM number
    dir.Write("debugdata_ccm4.txt", "SCM\n001\n");    // spelled differently
    CMessageBoxRecorder boxes;
    {
        CCurrentDirGuard cwd(dir.Path());
        LoadDebugData();
    }
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(T().nCCM, 1);
    const CCMInfo& ccm = T().stCCM[2];
    EXPECT_EQ(ccm.bUse, 1);
    EXPECT_STREQ(ccm.szName, "CCM 3");
    EXPECT_EQ(ccm.nSN, 3);
    EXPECT_EQ(ccm.byDevID, 3);
    EXPECT_EQ(ccm.bySNPrefix, 1);
    EXPECT_EQ(T().stCCM[3].bUse, 0);

    const SCMInfo& scm = T().stSCM[2][0];
    EXPECT_STREQ(scm.szName, "SCM 3 - 1");
    EXPECT_EQ(scm.nSN, 301);
    EXPECT_EQ(scm.byDevID, 1);
    EXPECT_EQ(T().nSCM[2], 1);

    const USMInfo& usm = T().stUSM[2][0][4];
    EXPECT_EQ(usm.bUse, 1);
    EXPECT_STREQ(usm.szName, "USM 5");
    EXPECT_EQ(usm.nSN, 42);
    EXPECT_EQ(usm.byDevID, 5);
    EXPECT_EQ(usm.byLinkedLGM, 130);
    EXPECT_EQ(usm.byMaxDist, 15);
    EXPECT_EQ(usm.byAdcAmp, 50);
    EXPECT_EQ(usm.byAdcSns, 4);
    EXPECT_EQ(usm.byTxCnt, 2);
    EXPECT_EQ(usm.byBlinkCnt, 0);
    EXPECT_EQ(usm.timeStart.wYear, 0);
    EXPECT_EQ(usm.timeStart.wMonth, 0);
    EXPECT_EQ(usm.timeStart.wDayOfWeek, 0);
    EXPECT_EQ(usm.timeStart.wMilliseconds, 0);
    EXPECT_GE(usm.timeStart.wDay, 1);

    const LGMInfo& lgm = T().stLGM[2][0][1];
    EXPECT_STREQ(lgm.szName, "LGM 2");
    EXPECT_EQ(lgm.nSN, 77);
    EXPECT_EQ(lgm.byDevID, 130);
    EXPECT_EQ(CountSCM(), 1);
    EXPECT_EQ(CountUSM(), 1);
    EXPECT_EQ(CountLGM(), 1);
}

TEST_F(DevTableTest, ATextThatCannotBeReadStillCreatesItsCcm)
{
    CTempDir dir;
    std::filesystem::create_directory(dir.Path() / "DebugData_CCM5.txt");  // exists, reads nothing
    dir.Write("DebugData_CCM1.txt", "");
    {
        CCurrentDirGuard cwd(dir.Path());
        LoadDebugData();
    }
    EXPECT_EQ(T().nCCM, 2);
    EXPECT_EQ(T().stCCM[0].bUse, 1);
    EXPECT_EQ(T().stCCM[4].bUse, 1);
    EXPECT_EQ(T().nSCM[0], 0);
    EXPECT_EQ(T().nSCM[4], 0);
}

TEST_F(DevTableTest, APathThatDoesNotFitCountsAsMissing)
{
    CTempDir dir;
    // Deep enough that directory + "/DebugData_CCM1.txt" passes 259 characters.
    std::filesystem::path deep = dir.Path();
    while (deep.string().size() < 250) deep /= std::string(40, 'd');
    std::filesystem::create_directories(deep);
    std::ofstream(deep / "DebugData_CCM1.txt") << "SCM\n001\n";
    {
        CCurrentDirGuard cwd(deep);
        LoadDebugData();
    }
    EXPECT_EQ(T().nCCM, 0);
    EXPECT_EQ(T().stCCM[0].bUse, 0);
}

// Each case parses one text as CCM number 1 and checks the boxes shown (in
// order) and what the tables hold.
struct ParseCase {
    const char* pszName;
    std::string strText;
    std::vector<std::string> boxes;
    std::function<void()> check;
};

TEST_F(DevTableTest, ParsingRulesAndMessages)
{
    const std::string strLong = std::string(1022, ' ') + "LGM\n130 00000077 0\n";
    const std::vector<ParseCase> cases = {
        {"empty text", "", {}, [] {
             EXPECT_EQ(T().stCCM[0].bUse, 1);
             EXPECT_EQ(T().nSCM[0], 0);
         }},
        {"devices before any SCM line go under SCM index 0, which stays free",
         "007 00000001 0 129 300 100 05 03\nLGM\n129 00000002 0\n", {}, [] {
             EXPECT_EQ(T().stUSM[0][0][6].bUse, 1);
             EXPECT_EQ(T().stLGM[0][0][0].bUse, 1);
             EXPECT_EQ(T().stSCM[0][0].bUse, 0);
             EXPECT_EQ(T().nUSM[0][0], 1);
             EXPECT_EQ(CountUSM(), 0);
             EXPECT_EQ(CountLGM(), 0);
         }},
        {"SCM 0 and 16 are refused and leave the current SCM",
         "SCM\n002\n000\n016\nUSM\n001 00000001 0 129 300 100 05 03\n",
         {STR_ERR_SCM_ID, STR_ERR_SCM_ID}, [] {
             EXPECT_EQ(T().nSCM[0], 1);
             EXPECT_EQ(T().stUSM[0][1][0].bUse, 1);
         }},
        {"USM identity limits",
         "SCM\n1\nUSM\n127 1 0 129 300 100 05 03\n128 1 0 129 300 100 05 03\n"
         "0 1 0 129 300 100 05 03\n-3 1 0 129 300 100 05 03\n",
         {STR_ERR_USM_ID}, [] {
             EXPECT_EQ(T().stUSM[0][0][126].bUse, 1);
             EXPECT_STREQ(T().stUSM[0][0][126].szName, "USM 127");
             EXPECT_EQ(T().nUSM[0][0], 1);
         }},
        {"LGM identity limits",
         "SCM\n1\nLGM\n128 1 0\n129 5 0\n255 6 0\n256 7 0\n0 1 0\n",
         {STR_ERR_LGM_ID, STR_ERR_LGM_ID}, [] {
             EXPECT_STREQ(T().stLGM[0][0][0].szName, "LGM 1");
             EXPECT_EQ(T().stLGM[0][0][0].nSN, 5);
             EXPECT_STREQ(T().stLGM[0][0][126].szName, "LGM 127");
             EXPECT_EQ(T().nLGM[0][0], 2);
         }},
        {"keyword needs the first three bytes exactly",
         "SCM\n1\nLGMs follow\n130 1 0\n USM\n131 2 0\nlgm\n", {}, [] {
             EXPECT_EQ(T().stLGM[0][0][1].bUse, 1);
             EXPECT_EQ(T().stLGM[0][0][2].bUse, 1);  // " USM" did not switch sections
         }},
        {"a repeated USM keeps the second line and counts twice",
         "SCM\n1\nUSM\n5 11 0 129 300 100 05 03\n5 22 0 130 100 60 2 2\n", {}, [] {
             const USMInfo& usm = T().stUSM[0][0][4];
             EXPECT_EQ(usm.nSN, 22);
             EXPECT_EQ(usm.byLinkedLGM, 130);
             EXPECT_EQ(usm.byMaxDist, 251);  // 100 cm wraps
             EXPECT_EQ(T().nUSM[0][0], 2);
             EXPECT_EQ(CountUSM(), 1);
         }},
        {"a repeated SCM line only makes it current again",
         "SCM\n1\n2\n1\nUSM\n9 1 0 129 300 100 05 03\n", {}, [] {
             EXPECT_EQ(T().nSCM[0], 2);
             EXPECT_EQ(T().stUSM[0][0][8].bUse, 1);
             EXPECT_EQ(CountSCM(), 2);
         }},
        {"an incomplete USM line is ignored silently",
         "SCM\n1\nUSM\n5 11 0 129 300 100 05\nnot a line\n", {}, [] {
             EXPECT_EQ(T().nUSM[0][0], 0);
         }},
        {"a line over 1022 characters is handled in pieces", "SCM\n1\n" + strLong, {}, [] {
             EXPECT_EQ(T().stLGM[0][0][1].bUse, 1);
         }},
        {"messages come one per line in file order",
         "SCM\n16\nUSM\n200 1 0 129 300 100 05 03\nLGM\n5 1 0\n",
         {STR_ERR_SCM_ID, STR_ERR_USM_ID, STR_ERR_LGM_ID}, [] {}},
    };
    for (const ParseCase& tc : cases) {
        SCOPED_TRACE(tc.pszName);
        ResetDevTable();
        CMessageBoxRecorder rec;
        Parse(0, tc.strText);
        EXPECT_EQ(rec.Texts(), tc.boxes);
        for (const auto& box : rec.Boxes()) EXPECT_EQ(box.nType, MB_OK);
        tc.check();
    }
}

TEST_F(DevTableTest, ParsingAgainReplacesEverythingBelowTheCcm)
{
    Parse(0, "SCM\n1\nUSM\n5 11 0 129 300 100 05 03\n");
    Parse(0, "SCM\n2\n");
    EXPECT_EQ(T().nCCM, 1);
    EXPECT_EQ(T().stSCM[0][0].bUse, 0);
    EXPECT_EQ(T().stUSM[0][0][4].bUse, 0);
    EXPECT_EQ(T().nUSM[0][0], 0);
    EXPECT_EQ(T().nSCM[0], 1);
}
