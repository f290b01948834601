// A drawing file that is there but refused at start: kept as a copy before
// anything can save over it, and told to the operator.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "model/InfoBDA.h"
#include "model/InfoBDAFixture.h"
#include "model/InfoBDARefused.h"
#include "model/InfoBDAUnsaved.h"
#include "model/SiteFiles.h"
#include "platform/Cp949.h"
#include "platform/MessageBox.h"
#include "platform/StopRequest.h"
#include "support/HangWatch.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::string Cp949(const std::string& strUtf8)
{
    std::string str;
    EXPECT_TRUE(Utf8ToCp949(strUtf8, str)) << strUtf8;
    return str;
}

// Files of the folder whose names mark them as kept copies.
std::vector<std::string> KeptCopies(const std::filesystem::path& dir)
{
    std::vector<std::string> copies;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind("InfoBDA.dat.damaged-", 0) == 0) copies.push_back(e.path().string());
    return copies;
}

// "InfoBDA.dat.damaged-" followed by YYYYMMDD-HHMMSS.
bool IsStampedCopyName(const std::string& strName)
{
    const std::string strPrefix = "InfoBDA.dat.damaged-";
    if (strName.size() != strPrefix.size() + 15 || strName.compare(0, strPrefix.size(), strPrefix) != 0) return false;
    for (size_t i = 0; i < 15; ++i) {
        const char c = strName[strPrefix.size() + i];
        if (i == 8 ? c != '-' : (c < '0' || c > '9')) return false;
    }
    return true;
}

// A good file of the small table, as saved.
Bytes SmallFile()
{
    CTempDir dir;
    InfoBDAHeader h{};
    BuildSmallTable(h);
    SaveInfoBDAFile(dir.File("InfoBDA.dat").c_str(), h, nullptr);
    FreeInfoBDA(h);
    return ReadFileBytes(dir.File("InfoBDA.dat"));
}

// A site folder as the current directory, with the drawing table freed
// before and after.
class RefusedSite {
public:
    RefusedSite() : m_cwd(m_dir.Path()) { FreeInfoBDA(g_InfoBDA); }
    ~RefusedSite() { FreeInfoBDA(g_InfoBDA); }
    std::string File() const { return m_dir.File("InfoBDA.dat"); }
    const std::filesystem::path& Path() const { return m_dir.Path(); }

private:
    CTempDir m_dir;
    CCurrentDirGuard m_cwd;
};

}  // namespace

TEST(InfoBDARefused, RefusedFileIsCopiedThenToldAndTheCopyOutlivesTheNextSave)
{
    const Bytes good = SmallFile();
    constexpr size_t kRec0 = INFOBDA_HEADER_BYTES;
    struct Case {
        const char* pszName;
        std::function<Bytes()> make;
        const char* pszReason;  // what the message must say
    };
    const std::vector<Case> cases = {
        {"cut short inside the records", [&] { return Bytes(good.begin(), good.begin() + kRec0 + 10 * 540); },
         "파일이 너무 짧습니다"},
        {"random bytes", [] {
             std::mt19937 gen(13);
             Bytes b(70000);
             for (auto& c : b) c = static_cast<unsigned char>(gen());
             return b;
         }, "개수가 불가능한 값입니다"},
        {"129 base drawings", [&] { Bytes b = good; SetLe32(b, 0, 129); return b; }, "도면 개수가 불가능한 값입니다"},
        {"slot beyond the records", [&] { Bytes b = good; SetLe32(b, 516, 32); return b; },
         "도면 슬롯 번호가 범위를 벗어났습니다"},
        {"placement capacity over 8192", [&] { Bytes b = good; SetLe32(b, kRec0 + 532, 8193); return b; },
         "장치 배치 개수가 불가능한 값입니다"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.pszName);
        RefusedSite site;
        const Bytes damaged = tc.make();
        WriteBytes(site.File(), damaged);
        CMessageBoxRecorder boxes;
        LoadInfoBDA();

        EXPECT_EQ(g_InfoBDA.pBDI, nullptr);
        EXPECT_EQ(g_InfoBDA.nMainBDI, 0);
        const auto copies = KeptCopies(site.Path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(IsStampedCopyName(std::filesystem::path(copies[0]).filename().string())) << copies[0];
        EXPECT_EQ(ReadFileBytes(copies[0]), damaged);
        const auto shown = boxes.Boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].nType & 0xF, MB_OK);
        EXPECT_NE(shown[0].strText.find(Cp949(tc.pszReason)), std::string::npos) << Cp949ToUtf8(shown[0].strText);
        // Named by its full path, as the program sees its working folder.
        const std::string strShown = (std::filesystem::current_path() / std::filesystem::path(copies[0]).filename()).string();
        EXPECT_NE(shown[0].strText.find(strShown), std::string::npos) << Cp949ToUtf8(shown[0].strText);

        // The next save replaces the original; the copy stays as it was.
        BuildSmallTable(g_InfoBDA);
        ASSERT_EQ(SaveInfoBDA(), 1);
        EXPECT_EQ(ReadFileBytes(site.File()), good);
        EXPECT_EQ(KeptCopies(site.Path()), copies);
        EXPECT_EQ(ReadFileBytes(copies[0]), damaged);
    }
}

TEST(InfoBDARefused, FilesThatAreTakenOrMissingMakeNoCopyAndNoMessage)
{
    const Bytes good = SmallFile();
    for (const Bytes* pFile : {static_cast<const Bytes*>(nullptr), &good}) {
        SCOPED_TRACE(pFile ? "good file" : "no file");
        RefusedSite site;
        if (pFile) WriteBytes(site.File(), *pFile);
        CMessageBoxRecorder boxes;
        LoadInfoBDA();
        EXPECT_EQ(g_InfoBDA.nSlotAlloc, pFile ? 32 : 0);
        EXPECT_TRUE(boxes.Texts().empty());
        EXPECT_TRUE(KeptCopies(site.Path()).empty());
    }
}

// A stop during start-up writes nothing: the program ends without saving,
// so the refused file stays as it is without a copy, and no box waits.
TEST(InfoBDARefused, DuringAStopARefusedFileIsNeitherCopiedNorTold)
{
    RefusedSite site;
    const Bytes cutShort(1000, 0x11);
    WriteBytes(site.File(), cutShort);
    CMessageBoxRecorder boxes;
    RequestStop();
    LoadInfoBDA();
    ClearStopRequest();
    EXPECT_EQ(g_InfoBDA.pBDI, nullptr);
    EXPECT_TRUE(KeptCopies(site.Path()).empty());
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(ReadFileBytes(site.File()), cutShort);
}

// Both copies kept beside the drawing file (a refused file, drawings unsaved
// at a stop) are named alike, and a copy of an earlier one (or anything
// else under the name) is never overwritten: the next free suffix is taken.
TEST(InfoBDARefused, CopyNeverReplacesAFileOfTheSameName)
{
    InfoBDAHeader* pTable = new InfoBDAHeader{};
    BuildSmallTable(*pTable);
    const SYSTEMTIME st{2024, 1, 2, 2, 3, 4, 5, 999};
    struct Kind {
        const char* pszTag;
        std::function<int(const std::string&, std::string&, int&)> keep;
        Bytes expected;  // what the copy holds
    };
    const Kind kinds[] = {
        {"damaged",
         [&](const std::string& strPath, std::string& strCopy, int& nErrno) {
             return KeepRefusedInfoBDA(strPath.c_str(), st, strCopy, nErrno);
         },
         Bytes({'d', 'a', 'm', 'a', 'g', 'e', 'd'})},
        {"unsaved",
         [&](const std::string& strPath, std::string& strCopy, int& nErrno) {
             return KeepUnsavedInfoBDA(strPath.c_str(), *pTable, st, strCopy, nErrno);
         },
         SmallFile()},
    };
    // Every way a new file gets its name: from no name at all, or from a
    // temporary one where the file system has no unnamed files, also where
    // it has no hard links to name it without a rename.
    for (const WriteRoute& route : kWriteRoutes) {
        CWriteRouteGuard routeGuard(route);
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(kind.pszTag) + ", " + route.pszName);
            CTempDir dir;
            const std::string strPath = dir.File("InfoBDA.dat");
            const std::string strFirst = strPath + "." + kind.pszTag + "-20240102-030405";
            dir.Write("InfoBDA.dat", "damaged");
            dir.Write(std::filesystem::path(strFirst).filename().string(), "earlier");
            std::string strCopy;
            int nErrno = -1;
            ASSERT_EQ(kind.keep(strPath, strCopy, nErrno), 1);
            EXPECT_EQ(strCopy, strFirst + "-2");
            EXPECT_EQ(nErrno, 0);
            ASSERT_EQ(kind.keep(strPath, strCopy, nErrno), 1);
            EXPECT_EQ(strCopy, strFirst + "-3");
            EXPECT_EQ(ReadFileBytes(strFirst), Bytes({'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
            EXPECT_EQ(ReadFileBytes(strCopy), kind.expected);
            EXPECT_EQ(ReadFileBytes(strPath), Bytes({'d', 'a', 'm', 'a', 'g', 'e', 'd'}));
            // Nothing else is left in the folder.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 4);
        }
    }
    FreeInfoBDA(*pTable);
    delete pTable;
}

// A copy that cannot be made (the file-size limit below the file, a
// folder that may not be written) is said, with why, and leaves nothing
// behind, by every route. Each case runs as a user without privileges:
// root writes into read-only folders regardless.
TEST(InfoBDARefused, CopyThatCannotBeMadeIsSaidAndLeavesNothingBehind)
{
    Bytes cutShort = SmallFile();
    cutShort.resize(INFOBDA_HEADER_BYTES + 10);
    struct Case {
        const char* pszName;
        std::function<bool()> prepare;  // in the child, whose current folder is the site's
        const char* pszWhy;
    };
    const Case cases[] = {
        {"file-size limit below the file",
         [] {
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit small{};
             getrlimit(RLIMIT_FSIZE, &small);
             small.rlim_cur = 4096;
             return setrlimit(RLIMIT_FSIZE, &small) == 0;
         },
         "파일 크기 제한에 걸렸습니다"},
        {"read-only folder", [] { return chmod(".", 0555) == 0; }, "권한이 없습니다"},
    };
    for (const WriteRoute& route : kWriteRoutes) {
        for (const Case& tc : cases) {
            SCOPED_TRACE(std::string(tc.pszName) + ", " + route.pszName);
            CWriteRouteGuard routeGuard(route);
            RefusedSite site;
            WriteBytes(site.File(), cutShort);
            ASSERT_TRUE(HandToUnprivileged(site.Path().string()));
            // The one message shown, or what went wrong in the child.
            const std::string strShown = RunUnprivileged([&] {
                if (!tc.prepare()) return std::string("cannot prepare: ") + std::strerror(errno);
                CMessageBoxRecorder boxes;
                LoadInfoBDA();
                if (g_InfoBDA.pBDI) return std::string("drawings were loaded");
                const auto texts = boxes.Texts();
                return texts.size() == 1 ? texts[0] : std::to_string(texts.size()) + " messages";
            });
            chmod(site.Path().c_str(), 0700);

            EXPECT_NE(strShown.find(Cp949("복사본을 만들지 못했습니다")), std::string::npos) << Cp949ToUtf8(strShown);
            EXPECT_NE(strShown.find(Cp949(tc.pszWhy)), std::string::npos) << Cp949ToUtf8(strShown);
            EXPECT_EQ(ReadFileBytes(site.File()), cutShort);
            namespace fs = std::filesystem;
            EXPECT_EQ(std::distance(fs::directory_iterator(site.Path()), fs::directory_iterator()), 1)
                << "only the drawing file is there";
        }
    }
}

// A folder name code page 949 cannot hold still leaves the operator a
// message that names the copy.
TEST(InfoBDARefused, FolderNameOutsideCodePage949StillNamesTheCopy)
{
    CTempDir dir;
    const std::filesystem::path site = dir.Path() / "site-\xF0\x9F\x9A\x97";  // a car emoji
    std::filesystem::create_directory(site);
    CCurrentDirGuard cwd(site);
    WriteBytes((site / "InfoBDA.dat").string(), Bytes(100, 0xFF));
    CMessageBoxRecorder boxes;
    LoadInfoBDA();
    const auto copies = KeptCopies(site);
    ASSERT_EQ(copies.size(), 1u);
    const auto texts = boxes.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(std::filesystem::path(copies[0]).filename().string() + Cp949(" (작업 폴더)")),
              std::string::npos)
        << Cp949ToUtf8(texts[0]);
    EXPECT_NE(texts[0].find(Cp949("파일이 너무 짧습니다")), std::string::npos);
    FreeInfoBDA(g_InfoBDA);
}

// Something that is not a file in the drawing file's place (a folder, a
// pipe nobody writes, a link to a device that never ends) is refused without
// waiting or reading, nothing of it is copied, the message says what it is,
// and a save never replaces it.
TEST(InfoBDARefused, SomethingThatIsNoFileIsRefusedUncopiedAndNeverReplaced)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* pszName;
        std::function<void(const std::string& strPath)> make;
        const char* pszWhat;
        const char* pszSaveWhy;  // the save's reason
    };
    const std::vector<Case> cases = {
        {"folder", [](const std::string& strPath) { fs::create_directory(strPath); }, "파일이 아니라 폴더입니다",
         "InfoBDA.dat 를 새 파일로 바꾸지 못했습니다: 파일이 아니라 폴더입니다 (오류 21)"},
        {"named pipe", [](const std::string& strPath) { ASSERT_EQ(mkfifo(strPath.c_str(), 0644), 0); },
         "일반 파일이 아니라 이름 있는 파이프(FIFO)입니다",
         "InfoBDA.dat 를 새 파일로 바꾸지 못했습니다: 일반 파일이 아니라 이름 있는 파이프(FIFO)입니다"},
        {"link to an endless device", [](const std::string& strPath) { fs::create_symlink("/dev/urandom", strPath); },
         "일반 파일이 아니라 장치 파일(문자 장치)입니다", nullptr},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.pszName);
        RefusedSite site;
        tc.make(site.File());
        const auto before = std::distance(fs::directory_iterator(site.Path()), fs::directory_iterator());
        CMessageBoxRecorder boxes;
        {
            CHangWatch watch(std::string("loading InfoBDA.dat that is a ") + tc.pszName);
            LoadInfoBDA();
        }
        EXPECT_EQ(g_InfoBDA.pBDI, nullptr);
        EXPECT_EQ(std::distance(fs::directory_iterator(site.Path()), fs::directory_iterator()), before);
        const auto texts = boxes.Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(Cp949ToUtf8(texts[0]), "도면 파일을 읽을 수 없어 도면 없이 시작합니다.\n파일: " +
                                             (fs::current_path() / "InfoBDA.dat").string() + "\n이유: " +
                                             tc.pszWhat +
                                             ".\n\n일반 파일이 아니므로 복사본은 만들지 않았습니다.\n이것을 치우기 "
                                             "전에는 배경 도면 설정을 저장할 수 없습니다.");
        if (!tc.pszSaveWhy) continue;  // the system's own devices are never written to, not even to try
        BuildSmallTable(g_InfoBDA);
        std::string strErr;
        EXPECT_EQ(SaveInfoBDA(&strErr), 0);
        EXPECT_EQ(Cp949ToUtf8(strErr), tc.pszSaveWhy);
        EXPECT_EQ(std::distance(fs::directory_iterator(site.Path()), fs::directory_iterator()), before);
    }

    // A device node the link leads to stays a device: as root a rename
    // would replace it. Made here, so no device of the system is at stake.
    CTempDir dir;
    const std::string strNode = dir.File("zero");
    if (mknod(strNode.c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0) GTEST_SKIP() << "no device nodes here";
    fs::create_symlink(strNode, dir.File("InfoBDA.dat"));
    InfoBDAHeader* pTable = new InfoBDAHeader{};
    BuildSmallTable(*pTable);
    std::string strErr;
    EXPECT_EQ(SaveInfoBDAFile(dir.File("InfoBDA.dat").c_str(), *pTable, &strErr), 0);
    EXPECT_EQ(Cp949ToUtf8(strErr), "InfoBDA.dat 를 새 파일로 바꾸지 못했습니다: 일반 파일이 아니라 장치 파일(문자 장치)입니다");
    EXPECT_TRUE(fs::is_character_file(strNode));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
    FreeInfoBDA(*pTable);
    delete pTable;
}

// A write killed half-way (here by the kernel itself, at a file-size limit
// with SIGXFSZ left to its default action) leaves no file under a name that
// promises a whole one: not the copies beside the drawing file, not the
// drawing file itself, which keeps its old bytes. Where the file system
// has no unnamed files, the temporary name it leaves is removed by the next
// start, and nothing else is.
TEST(InfoBDARefused, AWriteKilledHalfWayLeavesNothingThatLooksWhole)
{
    namespace fs = std::filesystem;
    const Bytes old = SmallFile();
    Bytes big(400 * 1024, 0x5A);  // a refused file larger than the limit
    struct Write {
        const char* pszName;
        const Bytes* pFile;  // InfoBDA.dat before
        std::function<void(const std::string& strPath)> run;  // in the child; dies half-way
    };
    // A table whose file is larger than the limit (the children never free it).
    const auto bigTable = [] {
        InfoBDAHeader* pTable = new InfoBDAHeader{};
        BuildSmallTable(*pTable);
        GrowDIArray(pTable->pBDI[1]);
        GrowDIArray(pTable->pBDI[1]);
        return pTable;
    };
    const SYSTEMTIME st{2024, 1, 2, 2, 3, 4, 5, 0};
    std::string strCopy;
    int nErrno;
    const Write writes[] = {
        {"copy of a refused file", &big,
         [&](const std::string& strPath) { KeepRefusedInfoBDA(strPath.c_str(), st, strCopy, nErrno); }},
        {"drawings kept at a stop", &old,
         [&](const std::string& strPath) { KeepUnsavedInfoBDA(strPath.c_str(), *bigTable(), st, strCopy, nErrno); }},
        {"save over the drawing file", &old,
         [&](const std::string& strPath) { SaveInfoBDAFile(strPath.c_str(), *bigTable(), nullptr); }},
    };
    for (const bool bNamed : {false, true}) {
        for (const Write& w : writes) {
            SCOPED_TRACE(std::string(w.pszName) + (bNamed ? ", temporary names" : ", unnamed files"));
            CTempDir dir;
            const std::string strPath = dir.File("InfoBDA.dat");
            WriteBytes(strPath, *w.pFile);
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                g_siteFileFaults.nTmpFileOpen = bNamed ? EOPNOTSUPP : 0;
                std::signal(SIGXFSZ, SIG_DFL);
                rlimit small{64 * 1024, 64 * 1024};
                setrlimit(RLIMIT_FSIZE, &small);
                w.run(strPath);
                _exit(0);
            }
            int nStatus = 0;
            ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
            ASSERT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGXFSZ) << "the write was not cut short";

            EXPECT_EQ(ReadFileBytes(strPath), *w.pFile);
            std::vector<std::string> names;
            for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
            std::sort(names.begin(), names.end());
            if (!bNamed) {
                EXPECT_EQ(names, std::vector<std::string>{"InfoBDA.dat"});
                continue;
            }
            // Only the temporary name is left; the next start removes it
            // and nothing else, not even names that come close.
            ASSERT_EQ(names.size(), 2u);
            EXPECT_EQ(names[1].rfind("InfoBDA.dat.saving-", 0), 0u) << names[1];
            const std::vector<std::string> keep = {"InfoBDA.dat.saving-abc12", "InfoBDA.dat.saving-abc1234",
                                                   "InfoBDA.dat.saving-abc_12", "InfoBDA.dat.backup",
                                                   "other.dat.saving-abc123"};
            for (const std::string& strName : keep) dir.Write(strName, "mine");
            fs::create_directory(dir.Path() / "InfoBDA.dat.saving-Folder");
            CMessageBoxRecorder boxes;
            {
                CCurrentDirGuard cwd(dir.Path());
                LoadInfoBDA();
            }
            FreeInfoBDA(g_InfoBDA);
            EXPECT_FALSE(fs::exists(dir.Path() / names[1]));
            for (const std::string& strName : keep) EXPECT_TRUE(fs::exists(dir.Path() / strName)) << strName;
            EXPECT_TRUE(fs::is_directory(dir.Path() / "InfoBDA.dat.saving-Folder"));
        }
    }
}

// What an interrupted write left beside the file InfoBDA.dat's link leads
// to (in a folder beside the site folder or inside it) goes at the next
// start too: exactly that file's temporary names, and only regular files
// under them. Nothing goes during a stop, and a stop that comes during the
// clean-up ends it at the next name.
namespace {
std::atomic<int> g_nLeftoverSteps{0};
int g_nStopAtLeftoverStep = 0;  // the step that asks for the stop; 0: none
void StopAtLeftoverStep(const char* pszStep)
{
    if (std::strcmp(pszStep, "remove-leftover") == 0 && ++g_nLeftoverSteps == g_nStopAtLeftoverStep) RequestStop();
}
}  // namespace

TEST(InfoBDARefused, LeftoversBesideALinksTargetGoAndNothingElse)
{
    namespace fs = std::filesystem;
    const Bytes good = SmallFile();
    struct Layout {
        const char* pszName;
        const char* pszData;  // the target's folder, in the scratch folder
        const char* pszLink;  // what site/InfoBDA.dat holds
    };
    const Layout layouts[] = {
        {"folder beside the site", "data", "../data/plan.dat"},
        {"folder inside the site", "site/data", "data/plan.dat"},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.pszName);
        CTempDir dir;
        const fs::path site = dir.Path() / "site", data = dir.Path() / layout.pszData;
        fs::create_directories(site);
        fs::create_directories(data);
        WriteBytes((data / "plan.dat").string(), good);
        fs::create_symlink(layout.pszLink, site / "InfoBDA.dat");
        const std::vector<fs::path> leftovers = {data / "plan.dat.saving-abc123", data / "plan.dat.saving-def456",
                                                 site / "InfoBDA.dat.saving-Xyz789", site / "InfoBDA.dat.saving-Qrs012"};
        const std::vector<fs::path> keptFiles = {site / "plan.dat.saving-abc123", data / "InfoBDA.dat.saving-abc123",
                                                 data / "other.dat"};
        for (const fs::path& p : leftovers) WriteBytes(p.string(), {1});
        for (const fs::path& p : keptFiles) WriteBytes(p.string(), {2});
        // A link (to a regular file) and a pipe under a leftover's name.
        fs::create_symlink("other.dat", data / "plan.dat.saving-lnk123");
        ASSERT_EQ(mkfifo((data / "plan.dat.saving-fif123").c_str(), 0644), 0);
        const auto keptAll = [&] {
            for (const fs::path& p : keptFiles) EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p))) << p;
            EXPECT_TRUE(fs::is_symlink(data / "plan.dat.saving-lnk123"));
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(data / "plan.dat.saving-fif123")));
            EXPECT_EQ(ReadFileBytes((data / "plan.dat").string()), good);
        };

        CCurrentDirGuard cwd(site);
        CMessageBoxRecorder boxes;
        {
            struct ClearStopAfter {
                ~ClearStopAfter() { ClearStopRequest(); }
            } clearStop;
            RequestStop();
            LoadInfoBDA();
        }
        FreeInfoBDA(g_InfoBDA);
        for (const fs::path& p : leftovers) EXPECT_TRUE(fs::exists(p)) << "during a stop: " << p;
        keptAll();

        // The stop comes once the first name is gone, before the second.
        {
            struct Unhook {
                ~Unhook()
                {
                    SetStopStepHook(nullptr);
                    ClearStopRequest();
                }
            } unhook;
            g_nLeftoverSteps = 0;
            g_nStopAtLeftoverStep = 2;
            SetStopStepHook(&StopAtLeftoverStep);
            LoadInfoBDA();
        }
        FreeInfoBDA(g_InfoBDA);
        EXPECT_EQ(std::count_if(leftovers.begin(), leftovers.end(), [](const fs::path& p) { return fs::exists(p); }),
                  3);
        keptAll();

        LoadInfoBDA();
        EXPECT_EQ(g_InfoBDA.nSlotAlloc, 32);
        FreeInfoBDA(g_InfoBDA);
        for (const fs::path& p : leftovers) EXPECT_FALSE(fs::exists(fs::symlink_status(p))) << p;
        keptAll();
        EXPECT_TRUE(boxes.Texts().empty());
    }
}
