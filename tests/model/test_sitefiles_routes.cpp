// The routes by which a save or a kept copy reaches its name (see
// kWriteRoutes), and what a save keeps of the file it replaces: each route
// is taken here by failing one system call as a file system or a user
// would, so they all run on any machine, as root in CI too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "model/InfoBDA.h"
#include "model/InfoBDAFixture.h"
#include "model/InfoBDAUnsaved.h"
#include "model/SiteFiles.h"
#include "platform/Cp949.h"
#include "platform/LogHook.h"
#include "platform/MessageBox.h"
#include "support/FileFacts.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// The drawing table in a site folder that is the current directory; freed
// before and after.
class Site {
public:
    Site() : m_cwd(m_dir.Path()) { FreeInfoBDA(g_InfoBDA); }
    ~Site() { FreeInfoBDA(g_InfoBDA); }
    const fs::path& Path() const { return m_dir.Path(); }
    std::string File() const { return m_dir.File("InfoBDA.dat"); }

private:
    CTempDir m_dir;
    CCurrentDirGuard m_cwd;
};

const SYSTEMTIME kStopTime{2024, 1, 2, 2, 3, 4, 5, 0};
const Bytes kRefused(1000, 0x11);  // cut short inside the header

}  // namespace

// By every route: a refused file is copied at the load, drawings are kept
// at a stop, a save replaces the drawing file keeping its mode; each file
// is whole under its name, and nothing else (no temporary name) is left.
TEST(SiteFileRoutes, EveryRouteCopiesAndSavesWholeAndLeavesNothingElse)
{
    for (const WriteRoute& route : kWriteRoutes) {
        SCOPED_TRACE(route.pszName);
        CWriteRouteGuard routeGuard(route);
        Site site;
        WriteBytes(site.File(), kRefused);
        ASSERT_EQ(chmod(site.File().c_str(), 0640), 0);

        CMessageBoxRecorder boxes;
        LoadInfoBDA();
        const auto texts = boxes.Texts();
        ASSERT_EQ(texts.size(), 1u);
        const std::string strDamaged = "InfoBDA.dat.damaged-";
        const auto names = NamesIn(site.Path());
        ASSERT_EQ(names.size(), 2u);
        ASSERT_EQ(names[1].rfind(strDamaged, 0), 0u) << names[1];
        EXPECT_NE(texts[0].find(names[1]), std::string::npos) << Cp949ToUtf8(texts[0]);
        EXPECT_EQ(ReadFileBytes((site.Path() / names[1]).string()), kRefused);

        BuildSmallTable(g_InfoBDA);
        std::string strUnsaved;
        int nErrno = -1;
        ASSERT_EQ(KeepUnsavedInfoBDA(site.File().c_str(), g_InfoBDA, kStopTime, strUnsaved, nErrno), 1);
        EXPECT_EQ(nErrno, 0);
        EXPECT_EQ(strUnsaved, site.File() + ".unsaved-20240102-030405");
        const Bytes saved = ReadFileBytes(strUnsaved);
        EXPECT_EQ(static_cast<int64_t>(saved.size()), InfoBDAFileLength(g_InfoBDA));

        std::string strErr;
        ASSERT_EQ(SaveInfoBDA(&strErr), 1) << Cp949ToUtf8(strErr);
        EXPECT_EQ(ReadFileBytes(site.File()), saved);
        EXPECT_EQ(ModeOf(site.File()), 0640u);
        EXPECT_EQ(ReadFileBytes((site.Path() / names[1]).string()), kRefused);
        EXPECT_EQ(NamesIn(site.Path()),
                  std::vector<std::string>({"InfoBDA.dat", names[1], "InfoBDA.dat.unsaved-20240102-030405"}));
    }
}

// Any other failure to make an unnamed file is not taken for a file system
// without them: the write fails and says why, and nothing is written.
TEST(SiteFileRoutes, OtherFailuresToMakeAnUnnamedFileAreReported)
{
    struct Case {
        int nErrno;
        const char* pszWhy;
    };
    const Case cases[] = {
        {EACCES, "권한이 없습니다 (오류 13)"},
        {ENOSPC, "저장 공간이 부족합니다 (오류 28)"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.pszWhy);
        CWriteRouteGuard routeGuard({"", {.nTmpFileOpen = tc.nErrno}});
        Site site;
        WriteBytes(site.File(), kRefused);

        CMessageBoxRecorder boxes;
        LoadInfoBDA();
        const auto texts = boxes.Texts();
        ASSERT_EQ(texts.size(), 1u);
        std::string strSaid;
        ASSERT_TRUE(Utf8ToCp949(std::string("이 파일의 복사본을 만들지 못했습니다 (") + tc.pszWhy + ")", strSaid));
        EXPECT_NE(texts[0].find(strSaid), std::string::npos) << Cp949ToUtf8(texts[0]);

        BuildSmallTable(g_InfoBDA);
        std::string strUnsaved;
        int nErrno = 0;
        EXPECT_EQ(KeepUnsavedInfoBDA(site.File().c_str(), g_InfoBDA, kStopTime, strUnsaved, nErrno), 0);
        EXPECT_EQ(nErrno, tc.nErrno);
        EXPECT_EQ(strUnsaved, "");

        std::string strErr;
        EXPECT_EQ(SaveInfoBDA(&strErr), 0);
        EXPECT_EQ(Cp949ToUtf8(strErr), std::string("InfoBDA.dat 옆에 새 파일을 만들지 못했습니다: ") + tc.pszWhy);
        EXPECT_EQ(ReadFileBytes(site.File()), kRefused);
        EXPECT_EQ(NamesIn(site.Path()), std::vector<std::string>{"InfoBDA.dat"});
    }
}

// Set-user-id and set-group-id bits of the drawing file survive a save by
// every route, by root and by the file's owner without privileges (in a
// child, as CI runs as root): a change of owner clears them, and so does a
// write by a program that may not keep them, so the mode is given last.
TEST(SiteFileRoutes, SetIdBitsSurviveASave)
{
    InfoBDAHeader* pTable = new InfoBDAHeader{};
    BuildSmallTable(*pTable);
    for (const unsigned nMode : {02750u, 04750u, 06770u}) {
        for (const WriteRoute& route : kWriteRoutes) {
            for (const bool bUnprivileged : {false, true}) {
                SCOPED_TRACE(Octal(nMode) + ", " + route.pszName +
                             (bUnprivileged ? ", by the owner without privileges" : ", by this program"));
                CWriteRouteGuard routeGuard(route);
                CTempDir dir;
                ASSERT_TRUE(HandToUnprivileged(dir.Path().string()));
                const std::string strPath = dir.File("InfoBDA.dat");
                const auto save = [&] {
                    WriteBytes(strPath, {1, 2, 3});
                    if (chmod(strPath.c_str(), nMode) != 0 || ModeOf(strPath) != nMode)
                        return std::string("the mode cannot be given");
                    std::string strErr;
                    if (SaveInfoBDAFile(strPath.c_str(), *pTable, &strErr) != 1)
                        return "the save failed: " + Cp949ToUtf8(strErr);
                    return std::string();
                };
                EXPECT_EQ(bUnprivileged ? RunUnprivileged(save) : save(), "");
                EXPECT_EQ(ModeOf(strPath), nMode);
                EXPECT_EQ(static_cast<int64_t>(ReadFileBytes(strPath).size()), InfoBDAFileLength(*pTable));
            }
        }
    }
    FreeInfoBDA(*pTable);
    delete pTable;
}
