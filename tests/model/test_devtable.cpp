#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "model/DebugData.h"
#include "model/DevTable.h"
#include "platform/Cp949.h"
#include "platform/MessageBox.h"
#include "platform/StopRequest.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DevTableTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDevTable(); }
    void TearDown() override { ResetDevTable(); }

    // Parses a text from memory into CCM index c; the lines skipped with a message.
    static DebugDataErrors Parse(int c, const std::string& strText)
    {
        DebugDataErrors errors;
        FILE* fp = fmemopen(const_cast<char*>(strText.data()), strText.size(), "r");
        if (strText.empty()) fp = nullptr;  // fmemopen refuses size 0 on some libcs
        ParseDebugDataStream(c, fp, errors);
        if (fp) std::fclose(fp);
        return errors;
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

// A text that is there but cannot be read still creates its CCM, with
// nothing under it, and the operator is told which file and why. Whatever
// stands under the name (a folder, a pipe nobody writes, a link to a device
// that never ends, a link that leads nowhere or back to itself), start-up
// neither waits nor reads without end. A name that is not there at all is
// passed over in silence.
// The start runs as a user without privileges, as the operator's does: root
// reads any file, so the text without read permission would check nothing.
TEST_F(DevTableTest, ATextThatCannotBeReadStillCreatesItsCcmAndIsNamed)
{
    CTempDir dir;
    ASSERT_TRUE(HandToUnprivileged(dir.Path().string()));
    struct Case {
        int n;  // CCM number
        std::function<void(const std::string& strPath)> make;
        const char* pszWhy;
    };
    const std::vector<Case> cases = {
        {2, [](const std::string& strPath) { ASSERT_EQ(mkfifo(strPath.c_str(), 0644), 0); },
         "일반 파일이 아니라 이름 있는 파이프(FIFO)입니다"},
        {3, [](const std::string& strPath) { std::filesystem::create_symlink("/dev/zero", strPath); },
         "일반 파일이 아니라 장치 파일(문자 장치)입니다"},
        {4, [](const std::string& strPath) {
             std::ofstream(strPath) << "SCM\n001\n";
             std::filesystem::permissions(strPath, std::filesystem::perms::none);
         },
         "권한이 없습니다 (오류 13)"},
        {5, [](const std::string& strPath) { std::filesystem::create_directory(strPath); }, "파일이 아니라 폴더입니다"},
        {6, [](const std::string& strPath) { std::filesystem::create_symlink("nowhere.txt", strPath); },
         "파일이나 폴더가 없습니다 (오류 2)"},
        {7, [](const std::string& strPath) { std::filesystem::create_symlink(strPath, strPath); },
         "심볼릭 링크가 너무 많이 이어집니다 (오류 40)"},
    };
    dir.Write("DebugData_CCM1.txt", "");  // read, and empty: no box
    for (const Case& tc : cases) tc.make(dir.File("DebugData_CCM" + std::to_string(tc.n) + ".txt"));
    // CCM 8 to 16 have no text: no CCM, no box.

    // Runs in the child, so it answers in text: what differs from the cases.
    const auto fnStart = [&](bool bStop) -> std::string {
        // A start that hangs ends the child; the parent then reports signal 14.
        alarm(60);
        if (bStop) RequestStop();
        CMessageBoxRecorder boxes;
        LoadDebugData();
        ClearStopRequest();
        alarm(0);
        std::string strWrong;
        std::vector<std::string> expected;
        for (int n = 1; n <= NUM_CCM; ++n) {
            const auto it = std::find_if(cases.begin(), cases.end(), [n](const Case& tc) { return tc.n == n; });
            const bool bText = n == 1 || it != cases.end();
            if (T().stCCM[n - 1].bUse != (bText ? 1 : 0))
                strWrong += "CCM " + std::to_string(n) + (bText ? " not created\n" : " created without a text\n");
            if (T().nSCM[n - 1] != 0) strWrong += "CCM " + std::to_string(n) + " has SCMs\n";
            // One box per text that could not be read, in CCM order; none
            // while the program stops.
            if (it != cases.end() && !bStop)
                expected.push_back("설정 파일을 읽을 수 없어, 이 제어기에는 SCM과 장치가 없는 것으로 시작합니다.\n파일: " +
                                   dir.File("DebugData_CCM" + std::to_string(n) + ".txt") + "\n이유: " + it->pszWhy + "\n");
        }
        if (T().nCCM != static_cast<int>(cases.size()) + 1) strWrong += "nCCM " + std::to_string(T().nCCM) + "\n";
        std::vector<std::string> shown;
        for (const std::string& strText : boxes.Texts()) shown.push_back(Cp949ToUtf8(strText));
        for (size_t i = 0; i < std::max(shown.size(), expected.size()); ++i) {
            const std::string strShown = i < shown.size() ? shown[i] : "(none)\n";
            const std::string strExpected = i < expected.size() ? expected[i] : "(none)\n";
            if (strShown != strExpected)
                strWrong += "box " + std::to_string(i + 1) + ":\n" + strShown + "expected:\n" + strExpected;
        }
        return strWrong;
    };
    CCurrentDirGuard cwd(dir.Path());
    for (const bool bStop : {false, true}) {
        SCOPED_TRACE(bStop ? "during a stop" : "at start");
        const std::string strWrong = RunUnprivileged([&] { return fnStart(bStop); });
        EXPECT_TRUE(strWrong.empty()) << strWrong;
    }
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

// Each case parses one text as CCM number 1 and checks the lines skipped
// with a message (line number and message, in order) and what the tables hold.
using ErrorLines = std::vector<std::pair<int64_t, std::string>>;
struct ParseCase {
    const char* pszName;
    std::string strText;
    ErrorLines errors;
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
         {{3, STR_ERR_SCM_ID}, {4, STR_ERR_SCM_ID}}, [] {
             EXPECT_EQ(T().nSCM[0], 1);
             EXPECT_EQ(T().stUSM[0][1][0].bUse, 1);
         }},
        {"USM identity limits",
         "SCM\n1\nUSM\n127 1 0 129 300 100 05 03\n128 1 0 129 300 100 05 03\n"
         "0 1 0 129 300 100 05 03\n-3 1 0 129 300 100 05 03\n",
         {{5, STR_ERR_USM_ID}}, [] {
             EXPECT_EQ(T().stUSM[0][0][126].bUse, 1);
             EXPECT_STREQ(T().stUSM[0][0][126].szName, "USM 127");
             EXPECT_EQ(T().nUSM[0][0], 1);
         }},
        {"LGM identity limits",
         "SCM\n1\nLGM\n128 1 0\n129 5 0\n255 6 0\n256 7 0\n0 1 0\n",
         {{4, STR_ERR_LGM_ID}, {7, STR_ERR_LGM_ID}}, [] {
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
         {{2, STR_ERR_SCM_ID}, {4, STR_ERR_USM_ID}, {6, STR_ERR_LGM_ID}}, [] {}},
        {"the pieces of a long line share its number", "SCM\n1\nLGM\n" + std::string(1500, ' ') + "\n128 1 0\n",
         {{5, STR_ERR_LGM_ID}}, [] {}},
        {"a byte-order mark before the first line is skipped",
         "\xEF\xBB\xBFSCM\n003\nUSM\n005 00000042 0 130 300 100 05 03\n", {}, [] {
             EXPECT_EQ(T().nSCM[0], 1);
             EXPECT_EQ(T().stSCM[0][2].bUse, 1);
             EXPECT_EQ(T().stUSM[0][2][4].bUse, 1);
             EXPECT_EQ(CountUSM(), 1);
         }},
        {"a NUL byte inside a line keeps the numbers of the lines after it",
         std::string("SCM\n1\nUSM\nab") + '\0' + "cd\n200 1 0 129 300 100 05 03\n", {{5, STR_ERR_USM_ID}}, [] {}},
        {"a byte-order mark before a device line in the first section",
         "\xEF\xBB\xBF" "005 00000042 0 130 300 100 05 03\n", {}, [] {
             EXPECT_EQ(T().stUSM[0][0][4].nSN, 42);
         }},
    };
    for (const ParseCase& tc : cases) {
        SCOPED_TRACE(tc.pszName);
        ResetDevTable();
        CMessageBoxRecorder rec;
        const DebugDataErrors errors = Parse(0, tc.strText);
        ErrorLines got;
        for (const auto& line : errors.lines) got.emplace_back(line.nLine, line.pszMsg);
        EXPECT_EQ(got, tc.errors);
        EXPECT_EQ(errors.nTotal, static_cast<int64_t>(tc.errors.size()));
        EXPECT_TRUE(rec.Texts().empty());  // the stream parser shows nothing itself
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

namespace {

// A stream that hands out its text a few bytes per read, fails once with
// EIO, as a disk does at a bad block, and then hands out the rest, as a
// disk does once the block is read again: the C library reads on after an
// error when asked to, so only the loader can stop at the first one.
class CFailingStream {
public:
    CFailingStream(std::string strText, std::string strAfterError)
        : m_strText(std::move(strText)), m_strAfterError(std::move(strAfterError))
    {
        cookie_io_functions_t io{};
        io.read = &CFailingStream::Read;
        m_fp = fopencookie(this, "r", io);
    }
    ~CFailingStream()
    {
        if (m_fp) std::fclose(m_fp);
    }
    CFailingStream(const CFailingStream&) = delete;
    CFailingStream& operator=(const CFailingStream&) = delete;
    FILE* Get() const { return m_fp; }

private:
    static ssize_t Read(void* pCookie, char* pBuf, size_t nSize)
    {
        CFailingStream& stream = *static_cast<CFailingStream*>(pCookie);
        size_t nLeft = stream.m_strText.size() - stream.m_nPos;
        if (nLeft == 0) {
            if (stream.m_bFailed) return 0;
            stream.m_bFailed = true;
            stream.m_strText += stream.m_strAfterError;
            errno = EIO;
            return -1;
        }
        const size_t n = std::min({nSize, nLeft, size_t{5}});
        std::memcpy(pBuf, stream.m_strText.data() + stream.m_nPos, n);
        stream.m_nPos += n;
        return static_cast<ssize_t>(n);
    }

    std::string m_strText;
    std::string m_strAfterError;
    bool m_bFailed = false;
    size_t m_nPos = 0;
    FILE* m_fp = nullptr;
};

}  // namespace

// A read that fails part-way keeps the lines read whole before it, takes
// nothing after it (even where a later read would succeed: "01", the error,
// then "5" is not SCM 5), and the operator is told the text was not read to
// its end. When nothing of it could be used (the first read fails, or the
// failure cuts the first line) the message says the controller starts with
// nothing under it.
TEST_F(DevTableTest, AReadErrorKeepsTheLinesReadWholeBeforeIt)
{
    const std::string strFile = "\n파일: /site/DebugData_CCM1.txt\n이유: 저장 장치에서 입출력 오류가 났습니다 (오류 5)\n";
    const std::string strPartly = "설정 파일을 끝까지 읽지 못했습니다. 읽은 부분까지만 씁니다." + strFile;
    const std::string strNothing =
        "설정 파일을 읽을 수 없어, 이 제어기에는 SCM과 장치가 없는 것으로 시작합니다." + strFile;
    struct Case {
        const char* pszName;
        std::string strBeforeError;
        std::string strAfterError;
        std::string strMessage;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"whole lines, then the error",
         "SCM\n002\n016\nUSM\n005 00000042 0 130 300 100 05 03\nLGM\n130 00000077 0\n", "SCM\n003\n",
         strPartly + "\n다음 줄은 잘못되어 읽지 않았습니다.\n\n3번째 줄: ERROR: Invalid SCM device ID (1 to 15)\n", [] {
             EXPECT_EQ(T().nSCM[0], 1);
             EXPECT_EQ(T().stSCM[0][1].bUse, 1);
             EXPECT_EQ(T().stUSM[0][1][4].nSN, 42);
             EXPECT_EQ(T().stLGM[0][1][1].nSN, 77);
             EXPECT_EQ(CountUSM(), 1);
             EXPECT_EQ(CountLGM(), 1);
         }},
        {"the error cuts a line", "SCM\n002\n01", "5\n003\n", strPartly, [] {
             EXPECT_EQ(T().nSCM[0], 1);
             EXPECT_EQ(T().stSCM[0][1].bUse, 1);
             EXPECT_EQ(T().stSCM[0][0].bUse, 0);  // "01" is not SCM 1
             EXPECT_EQ(T().stSCM[0][4].bUse, 0);  // nor is "5" SCM 5
         }},
        {"the first read fails", "", "SCM\n003\n", strNothing, [] { EXPECT_EQ(T().nSCM[0], 0); }},
        {"the error cuts the first line", "SC", "SCM\n003\n", strNothing, [] { EXPECT_EQ(T().nSCM[0], 0); }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.pszName);
        ResetDevTable();
        DebugDataErrors errors;
        {
            CFailingStream stream(tc.strBeforeError, tc.strAfterError);
            ASSERT_NE(stream.Get(), nullptr);
            ParseDebugDataStream(0, stream.Get(), errors);
        }
        EXPECT_EQ(Cp949ToUtf8(DebugDataErrorMessage("/site/DebugData_CCM1.txt", errors)), tc.strMessage);
        EXPECT_EQ(T().stCCM[0].bUse, 1);
        tc.check();
    }
}

// A text full of errors gives one box, not one per line: the file, the
// first 20 lines with their numbers and messages, and how many more there
// were; every valid line between them is still taken.
TEST_F(DevTableTest, EachTextsErrorsComeInOneBox)
{
    CTempDir dir;
    std::string strFlood = "SCM\n001\nUSM\n";
    for (int i = 0; i < 2000; ++i) {
        strFlood += "200 1 0 129 300 100 05 03\n";
        if (i == 1000) strFlood += "005 00000042 0 130 300 100 05 03\n";
    }
    dir.Write("DebugData_CCM1.txt", strFlood);
    dir.Write("DebugData_CCM2.txt", "SCM\n016\n002\nLGM\n005 1 0\n");
    dir.Write("DebugData_CCM3.txt", "SCM\n001\n");
    CMessageBoxRecorder boxes;
    {
        CCurrentDirGuard cwd(dir.Path());
        LoadDebugData();
    }
    std::string strFirst = "설정 파일의 다음 줄은 잘못되어 읽지 않았습니다.\n파일: " + dir.File("DebugData_CCM1.txt") + "\n\n";
    for (int nLine = 4; nLine < 24; ++nLine)
        strFirst += std::to_string(nLine) + "번째 줄: ERROR: Invalid USM device ID (1 to 127)\n";
    strFirst += "그 밖에 잘못된 줄이 1980개 더 있습니다.\n";
    const std::string strSecond = "설정 파일의 다음 줄은 잘못되어 읽지 않았습니다.\n파일: " + dir.File("DebugData_CCM2.txt") +
                                  "\n\n2번째 줄: ERROR: Invalid SCM device ID (1 to 15)\n"
                                  "5번째 줄: ERROR: Invalid LGM device ID (129 to 255)\n";
    const auto shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(Cp949ToUtf8(shown[0].strText), strFirst);
    EXPECT_EQ(Cp949ToUtf8(shown[1].strText), strSecond);
    for (const auto& box : shown) EXPECT_EQ(box.nType, MB_OK);

    EXPECT_EQ(T().nCCM, 3);
    EXPECT_EQ(T().stUSM[0][0][4].nSN, 42);
    EXPECT_EQ(T().nUSM[0][0], 1);
    EXPECT_EQ(T().nSCM[1], 1);
    EXPECT_EQ(T().stSCM[1][1].bUse, 1);
}
