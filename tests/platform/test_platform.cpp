#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/Cp949.h"
#include "platform/FileSys.h"
#include "platform/LogHook.h"
#include "platform/MessageBox.h"
#include "platform/StopRequest.h"
#include "platform/StopSignalHandler.h"
#include "support/HangWatch.h"
#include "support/TempDir.h"

TEST(FileSys, JoinPathRefusesWhatDoesNotFitTheBuffer)
{
    char szPath[MAX_PATH];
    EXPECT_EQ(JoinPath(szPath, "/tmp", "InfoBDA.dat"), 1);
    EXPECT_STREQ(szPath, "/tmp/InfoBDA.dat");

    // 259 characters fit; 260 do not.
    const std::string strDir(259 - 1 - 3, 'd');
    EXPECT_EQ(JoinPath(szPath, strDir.c_str(), "abc"), 1);
    EXPECT_EQ(std::strlen(szPath), 259u);
    EXPECT_EQ(JoinPath(szPath, strDir.c_str(), "abcd"), 0);
    EXPECT_STREQ(szPath, "");
}

TEST(FileSys, CurrentDirectoryAndExistence)
{
    CTempDir dir;
    CCurrentDirGuard cwd(dir.Path());
    char szDir[MAX_PATH];
    const uint32_t n = GetCurrentDirectoryA(MAX_PATH, szDir);
    EXPECT_EQ(std::filesystem::canonical(szDir), std::filesystem::canonical(dir.Path()));
    EXPECT_EQ(n, std::strlen(szDir));

    char szSmall[4] = "xyz";
    EXPECT_EQ(GetCurrentDirectoryA(sizeof(szSmall), szSmall), n + 1);  // size needed
    EXPECT_STREQ(szSmall, "");

    dir.Write("here.txt", "x");
    EXPECT_EQ(PathFileExistsA(dir.File("here.txt").c_str()), 1);
    EXPECT_EQ(PathFileExistsA(dir.File("absent.txt").c_str()), 0);
    // A link counts by its own entry, even one whose target is gone.
    std::filesystem::create_symlink(dir.File("absent.txt"), dir.File("dangling.txt"));
    EXPECT_EQ(PathFileExistsA(dir.File("dangling.txt").c_str()), 1);
}

TEST(Cp949, ConvertsKoreanBothWaysAndMarksDamage)
{
    const std::string strCp949 = "\xC0\xFC\xC3\xBC";  // "전체"
    EXPECT_EQ(Cp949ToUtf8(strCp949), "전체");
    std::string strBack;
    ASSERT_TRUE(Utf8ToCp949("전체 B3F", strBack));
    EXPECT_EQ(strBack, strCp949 + " B3F");

    // A lone lead byte shows as a replacement character, the rest survives.
    EXPECT_EQ(Cp949ToUtf8("A\xC0"), "A\xEF\xBF\xBD");
    EXPECT_FALSE(Utf8ToCp949("\xF0\x9F\x98\x80", strBack));  // no emoji in code page 949
}

TEST(MessageBoxHook, RecorderKeepsOrderAndAnswersAsTold)
{
    CMessageBoxRecorder rec;
    rec.QueueAnswer(IDNO);
    EXPECT_EQ(AfxMessageBox("first?", MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox("second", MB_OK), IDOK);
    EXPECT_EQ(AfxMessageBox("third?", MB_YESNO | MB_ICONQUESTION), IDYES);
    const auto boxes = rec.Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].strText, "first?");
    EXPECT_EQ(boxes[1].nType, MB_OK);
    EXPECT_EQ(boxes[2].nType, MB_YESNO | MB_ICONQUESTION);
}

// During a stop no box waits for anyone, the operator behind the hook
// included: each answers at once with the answer that changes nothing.
TEST(MessageBoxHook, DuringAStopEveryBoxAnswersAtOnceWithoutShowing)
{
    struct Case {
        unsigned nType;
        int nAnswer;
    };
    const Case cases[] = {
        {MB_YESNO | MB_ICONQUESTION, IDNO},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, IDCANCEL},
        {MB_OK | MB_ICONSTOP, IDOK},
    };
    CMessageBoxRecorder rec;
    RequestStop();
    for (const Case& c : cases) EXPECT_EQ(AfxMessageBox("?", c.nType), c.nAnswer) << c.nType;
    ClearStopRequest();
    EXPECT_TRUE(rec.Boxes().empty());
}

// A supervisor repeats its SIGTERM while nobody reads the wake-up channel:
// the handler never waits on the full channel, leaves errno as it was, and
// the reader finds one wake-up's worth however many signals came.
TEST(StopSignalHandler, ABurstNeverBlocksAndLeavesOneWakeUp)
{
    InstallStopSignalHandler();
    const int fd = OpenStopWakeChannel();
    ASSERT_GE(fd, 0);
    int nErrnoChanged = 0;
    {
        CHangWatch watch("a burst of stop signals");
        // Far more than any pipe or socket buffer holds.
        for (int i = 0; i < 200000; ++i) {
            errno = EDOM;
            ::raise(SIGTERM);
            if (errno != EDOM) ++nErrnoChanged;
        }
    }
    EXPECT_EQ(nErrnoChanged, 0);
    EXPECT_TRUE(IsStopRequested());
    EXPECT_TRUE(DrainStopWakeChannel(fd));
    EXPECT_FALSE(DrainStopWakeChannel(fd));
    ClearStopRequest();
}

TEST(LogHookTest, NothingIsFormattedWithoutAHookAndLinesArriveWithOne)
{
    EXPECT_FALSE(IsLogHookSet());
    {
        CLogRecorder rec;
        EXPECT_TRUE(IsLogHookSet());
        auto log = [](const char* fmt, ...) {
            va_list args;
            va_start(args, fmt);
            LogHookV(fmt, args);
            va_end(args);
        };
        log("[%2d] line %s\n", 3, "x");
        EXPECT_TRUE(rec.Contains("[ 3] line x\n"));
    }
    EXPECT_FALSE(IsLogHookSet());
}
