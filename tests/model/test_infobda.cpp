/*
 * Checks the InfoBDA.dat file format and the functions that load, save, grow and free its
 * in-memory table. A fixture builds a small table with BuildSmallTable, saves it into a scratch
 * folder and reads the bytes back, so most tests compare exact byte offsets or feed a damaged copy
 * to the loader. The loader must reject a damaged file whole, clear the table and report why
 * through an InfoBDAReject code. The saver writes a temporary file and puts it in place, so the
 * tests also check that a failed save leaves the previous file and no temporary name behind. They
 * also check that a save through a symbolic link, even into another file system, keeps the link,
 * the mode and the owner.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "model/InfoBDA.h"
#include "model/InfoBDAFixture.h"
#include "model/SiteFiles.h"
#include "platform/Cp949.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

// Reads a little-endian 32-bit value at byte offset off; the caller must ensure off + 3 is inside
// b.
int32_t Le32(const std::vector<unsigned char>& b, size_t off)
{
    // The top byte is widened to uint32 before the shift by 24, so a byte of 0x80 or more does not
    // shift into the sign bit of an int; the final cast then gives negative values such as -1 for
    // FF FF FF FF.
    return static_cast<int32_t>(b[off] | (b[off + 1] << 8) | (b[off + 2] << 16) |
                                (static_cast<uint32_t>(b[off + 3]) << 24));
}
int16_t Le16(const std::vector<unsigned char>& b, size_t off)
{
    // The cast to int16_t makes the bytes FE FF read as -2, which the placement checks rely on.
    return static_cast<int16_t>(b[off] | (b[off + 1] << 8));
}

// Byte offset of the first 540-byte record, right after the fixed header.
constexpr size_t kRec0 = INFOBDA_HEADER_BYTES;
// Placements follow all 32 records of the small table.
constexpr size_t kPlace0 = INFOBDA_HEADER_BYTES + 32 * INFOBDA_RECORD_BYTES;
// Length of the small table's file: the header, 32 records of 540 bytes and 256 placements of 116
// bytes, because only record 0 has placement capacity (256) and placements are written up to
// capacity, not up to nDI.
constexpr size_t kSmallLength = INFOBDA_HEADER_BYTES + 32 * 540 + 256 * 116;

class InfoBDATest : public ::testing::Test {
protected:
    // m_h is zeroed so TearDown can free it even in tests that never build a table.
    void SetUp() override { std::memset(&m_h, 0, sizeof(m_h)); }
    void TearDown() override
    {
        // Both tables are freed because tests fill either or both; freeing an untouched table must
        // be harmless.
        FreeInfoBDA(m_h);
        FreeInfoBDA(m_back);
    }
    // Builds the small table into m_h, saves it as InfoBDA.dat in the scratch folder and returns
    // the saved bytes; EXPECT rather than ASSERT lets it still return, with strErr shown on
    // failure.
    std::vector<unsigned char> SaveSmall()
    {
        BuildSmallTable(m_h);
        std::string strErr;
        EXPECT_EQ(SaveInfoBDAFile(m_dir.File("InfoBDA.dat").c_str(), m_h, &strErr), 1) << strErr;
        return ReadFileBytes(m_dir.File("InfoBDA.dat"));
    }
    CTempDir m_dir;
    InfoBDAHeader m_h;
    InfoBDAHeader m_back{};
};

}  // namespace

TEST_F(InfoBDATest, SavedBytesFollowTheLayoutField_by_field)
{
    BuildSmallTable(m_h);
    // Any non-null pointer will do here: the saver must write these run-time fields as zero, which
    // the checks at kRec0 + 520 and 524 confirm.
    m_h.pBDI[0].pView = reinterpret_cast<CParvioView*>(0x1234);  // run-time: written as 0
    m_h.pBDI[0].hTreeItem = reinterpret_cast<void*>(0x5678);
    ASSERT_EQ(SaveInfoBDAFile(m_dir.File("InfoBDA.dat").c_str(), m_h, nullptr), 1);
    const auto b = ReadFileBytes(m_dir.File("InfoBDA.dat"));
    ASSERT_EQ(b.size(), kSmallLength);
    EXPECT_EQ(InfoBDAFileLength(m_h), static_cast<int64_t>(kSmallLength));

    EXPECT_EQ(Le32(b, 0), 1);                           // nMainBDI
    EXPECT_EQ(Le32(b, 4), 1);                           // nSubBDI[0]
    // The header lays out nMainBDI at 0, 128 sub counts from 4, 128 base slots from 516 and 128 by
    // 128 sub slots from 1028; 1028 + 128 * 128 * 4 = 66564 is where nSlotUsed follows.
    EXPECT_EQ(Le32(b, 516), 0);                         // idxSlotMain[0]
    EXPECT_EQ(Le32(b, 1028), 1);                        // idxSlotSub[0][0]
    EXPECT_EQ(Le32(b, 1028 + (128 * 5 + 7) * 4), 2);    // idxSlotSub[5][7], k-major
    EXPECT_EQ(Le32(b, 66564), 2);                       // nSlotUsed
    EXPECT_EQ(Le32(b, 66568), 32);                      // nSlotAlloc
    EXPECT_EQ(Le32(b, 66572), 0);                       // run-time slot

    EXPECT_EQ(Le32(b, kRec0), 1);
    // The record name is a fixed byte field; the bytes after its terminator are kept, as the 'x'
    // 200 bytes in shows.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[kRec0 + 4])), "B1F \xC1\xD6\xC2\xF7\xC0\xE5");
    EXPECT_EQ(b[kRec0 + 4 + 200], 'x');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[kRec0 + 260])), "/srv/plans/b1f.png");
    EXPECT_EQ(Le32(b, kRec0 + 520), 0);
    EXPECT_EQ(Le32(b, kRec0 + 524), 0);
    EXPECT_EQ(Le32(b, kRec0 + 528), 3);
    EXPECT_EQ(Le32(b, kRec0 + 532), 256);
    EXPECT_EQ(Le32(b, kRec0 + 536), 0);
    // Record 2 is not in use but its name is still written, so deleted records keep their bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[kRec0 + 2 * 540 + 4])), "deleted");

    // Each placement is 116 bytes; p1 starts the one at index 1 of record 0.
    const size_t p1 = kPlace0 + 116;  // the second placement
    EXPECT_EQ(b[p1 + 0], DI_KIND_USM);
    EXPECT_EQ(b[p1 + 1], 2);
    EXPECT_EQ(b[p1 + 2], 14);
    EXPECT_EQ(b[p1 + 3], 5);
    EXPECT_EQ(Le16(b, p1 + 4), 32);
    EXPECT_EQ(Le16(b, p1 + 6), 17);
    EXPECT_EQ(Le16(b, p1 + 8), 30);
    EXPECT_EQ(Le16(b, p1 + 10), 900);
    EXPECT_EQ(Le16(b, p1 + 12), 50);
    EXPECT_EQ(Le16(b, p1 + 14 + 4), -2);   // ptDI[1].x
    EXPECT_EQ(Le16(b, p1 + 14 + 6), 300);  // ptDI[1].y
    EXPECT_EQ(b[p1 + 62], 0xAB);
    EXPECT_EQ(b[p1 + 110], 1);
    EXPECT_EQ(b[p1 + 111], 200);
    EXPECT_EQ(b[p1 + 112], 23);
    EXPECT_EQ(b[p1 + 113], 59);
    EXPECT_EQ(b[p1 + 114], 1);
    EXPECT_EQ(b[p1 + 115], 0xCD);
    // Placement 100 lies past nDI of 3 but inside capacity, so its bytes are still saved.
    EXPECT_EQ(Le16(b, kPlace0 + 100 * 116 + 10), 1234);  // beyond nDI, still written
}

TEST_F(InfoBDATest, LoadThenSaveGivesTheSameBytes)
{
    const auto b = SaveSmall();
    // The round trip must keep values the loader does not judge, such as an out-of-range device
    // index.
    ASSERT_EQ(LoadInfoBDAFile(m_dir.File("InfoBDA.dat").c_str(), m_back), 1);
    EXPECT_EQ(m_back.nSlotAlloc, 32);
    EXPECT_EQ(m_back.pBDI[0].pDI[2].idxDev, 200);  // out-of-range device index kept
    EXPECT_EQ(m_back.pBDI[0].pDI[1].bSelected, 1);
    EXPECT_EQ(m_back.pBDI[0].pDI[100].nX, 1234);
    EXPECT_STREQ(m_back.pBDI[2].szName, "deleted");
    EXPECT_EQ(m_back.pBDI[2].bUse, 0);
    ASSERT_EQ(SaveInfoBDAFile(m_dir.File("again.dat").c_str(), m_back, nullptr), 1);
    // Byte equality after load and save shows nothing is normalised on the way.
    EXPECT_EQ(ReadFileBytes(m_dir.File("again.dat")), b);
}

TEST_F(InfoBDATest, RunTimeSlotsAndTrailingBytesMeanNothing)
{
    auto b = SaveSmall();
    // Offsets 66572, kRec0 + 520, 524 and 536 hold run-time values; scribbling on them and
    // appending five bytes must not change what is loaded.
    SetLe32(b, 66572, 0x7777);
    SetLe32(b, kRec0 + 520, 0x1111);
    SetLe32(b, kRec0 + 524, 0x2222);
    SetLe32(b, kRec0 + 536, 0x3333);
    b.insert(b.end(), {1, 2, 3, 4, 5});
    WriteBytes(m_dir.File("odd.dat"), b);
    ASSERT_EQ(LoadInfoBDAFile(m_dir.File("odd.dat").c_str(), m_back), 1);
    // The loader drops stored pointer values: view and tree item come back null while the
    // placement array is freshly allocated.
    EXPECT_EQ(m_back.pBDI[0].pView, nullptr);
    EXPECT_EQ(m_back.pBDI[0].hTreeItem, nullptr);
    ASSERT_NE(m_back.pBDI[0].pDI, nullptr);
    ASSERT_EQ(SaveInfoBDAFile(m_dir.File("odd.dat").c_str(), m_back, nullptr), 1);
    // The re-save overwrites odd.dat and must equal the clean file, so the garbage and trailing
    // bytes are gone.
    EXPECT_EQ(ReadFileBytes(m_dir.File("odd.dat")), ReadFileBytes(m_dir.File("InfoBDA.dat")));
}

TEST_F(InfoBDATest, NoSlotsMeansHeaderOnlyAndKeepsTheTables)
{
    // With nSlotAlloc left at zero the file is only a header, yet header tables are still written
    // and read back unchecked.
    m_h.nSubBDI[3] = 4;
    m_h.idxSlotMain[9] = 7;  // stale values survive a header-only file
    ASSERT_EQ(SaveInfoBDAFile(m_dir.File("InfoBDA.dat").c_str(), m_h, nullptr), 1);
    EXPECT_EQ(ReadFileBytes(m_dir.File("InfoBDA.dat")).size(), INFOBDA_HEADER_BYTES);
    ASSERT_EQ(LoadInfoBDAFile(m_dir.File("InfoBDA.dat").c_str(), m_back), 1);
    EXPECT_EQ(m_back.pBDI, nullptr);
    EXPECT_EQ(m_back.nSlotAlloc, 0);
    EXPECT_EQ(m_back.nSubBDI[3], 4);
    EXPECT_EQ(m_back.idxSlotMain[9], 7);
}

// Every damaged file leaves the table empty, whatever was in memory before,
// and the loader says why.
TEST_F(InfoBDATest, UntrustworthyFilesAreRejectedWhole)
{
    // Every case damages a copy of this good file, so each failure has exactly one cause.
    const auto good = SaveSmall();
    struct Case {
        const char* pszName;
        std::function<void(std::vector<unsigned char>&)> damage;
        InfoBDAReject nReject;
    };
    const std::vector<Case> cases = {
        {"empty", [](auto& b) { b.clear(); }, INFOBDA_SHORT_HEADER},
        {"one byte short of a header", [](auto& b) { b.resize(INFOBDA_HEADER_BYTES - 1); }, INFOBDA_SHORT_HEADER},
        {"ends inside the records", [](auto& b) { b.resize(kRec0 + 10 * 540); }, INFOBDA_SHORT_RECORDS},
        {"ends inside the placements", [](auto& b) { b.pop_back(); }, INFOBDA_SHORT_PLACEMENTS},
        {"negative base count", [](auto& b) { SetLe32(b, 0, -1); }, INFOBDA_BAD_COUNT},
        {"129 base drawings", [](auto& b) { SetLe32(b, 0, 129); }, INFOBDA_BAD_COUNT},
        {"negative sub count", [](auto& b) { SetLe32(b, 4, -1); }, INFOBDA_BAD_COUNT},
        {"129 sub-drawings", [](auto& b) { SetLe32(b, 4, 129); }, INFOBDA_BAD_COUNT},
        {"base slot beyond capacity", [](auto& b) { SetLe32(b, 516, 32); }, INFOBDA_BAD_SLOT},
        {"negative sub slot", [](auto& b) { SetLe32(b, 1028, -1); }, INFOBDA_BAD_SLOT},
        {"more used than allocated", [](auto& b) { SetLe32(b, 66564, 33); }, INFOBDA_BAD_COUNT},
        {"negative capacity", [](auto& b) { SetLe32(b, 66568, -32); }, INFOBDA_BAD_COUNT},
        {"capacity beyond any table", [](auto& b) { SetLe32(b, 66568, 0x7FFFFFE0); }, INFOBDA_BAD_COUNT},
        {"placement capacity over 8192", [](auto& b) { SetLe32(b, kRec0 + 532, 8193); },
         INFOBDA_BAD_PLACEMENT_COUNT},
        {"more placements than capacity", [](auto& b) { SetLe32(b, kRec0 + 528, 257); },
         INFOBDA_BAD_PLACEMENT_COUNT},
        {"huge placement capacity in a short file", [](auto& b) { SetLe32(b, kRec0 + 540 + 532, 8192); },
         INFOBDA_SHORT_PLACEMENTS},
        {"bases but no records", [](auto& b) {
             // Header only with capacity and used both zero, yet nMainBDI stays 1 with base slot
             // 0: slot 0 is not below a capacity of 0, so it is a bad slot rather than a short
             // file.
             b.resize(INFOBDA_HEADER_BYTES);
             SetLe32(b, 66568, 0);
             SetLe32(b, 66564, 0);
         }, INFOBDA_BAD_SLOT},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.pszName);
        auto b = good;
        tc.damage(b);
        WriteBytes(m_dir.File("bad.dat"), b);
        // Filling m_back first proves a rejected load clears the old table instead of leaving it.
        BuildSmallTable(m_back);  // something to lose
        // nReject starts as INFOBDA_TAKEN so each case proves the loader wrote its own code.
        InfoBDAReject nReject = INFOBDA_TAKEN;
        EXPECT_EQ(LoadInfoBDAFile(m_dir.File("bad.dat").c_str(), m_back, &nReject), 0);
        EXPECT_EQ(nReject, tc.nReject);
        EXPECT_EQ(m_back.nMainBDI, 0);
        EXPECT_EQ(m_back.nSlotAlloc, 0);
        EXPECT_EQ(m_back.nSlotUsed, 0);
        EXPECT_EQ(m_back.pBDI, nullptr);
    }
    // A missing file is a reject of its own kind, separate from a damaged one.
    InfoBDAReject nReject = INFOBDA_TAKEN;
    EXPECT_EQ(LoadInfoBDAFile(m_dir.File("absent.dat").c_str(), m_back, &nReject), 0);
    EXPECT_EQ(nReject, INFOBDA_MISSING);
    EXPECT_EQ(m_back.pBDI, nullptr);
    // A folder where the file should be: there, but not a file to read.
    std::filesystem::create_directory(m_dir.File("folder.dat"));
    EXPECT_EQ(LoadInfoBDAFile(m_dir.File("folder.dat").c_str(), m_back, &nReject), 0);
    EXPECT_EQ(nReject, INFOBDA_NOT_REGULAR);
    // Loading the good file last shows nReject is set back to INFOBDA_TAKEN on success.
    EXPECT_EQ(LoadInfoBDAFile(m_dir.File("InfoBDA.dat").c_str(), m_back, &nReject), 1);
    EXPECT_EQ(nReject, INFOBDA_TAKEN);
}

TEST_F(InfoBDATest, LoadAndSaveUseTheCurrentDirectory)
{
    const auto b = SaveSmall();
    CCurrentDirGuard cwd(m_dir.Path());
    // LoadInfoBDA and SaveInfoBDA use the name InfoBDA.dat relative to the current directory and
    // the global g_InfoBDA.
    LoadInfoBDA();
    EXPECT_EQ(g_InfoBDA.nSlotAlloc, 32);
    std::filesystem::remove("InfoBDA.dat");
    EXPECT_EQ(SaveInfoBDA(), 1);
    EXPECT_EQ(ReadFileBytes("InfoBDA.dat"), b);
    FreeInfoBDA(g_InfoBDA);
    std::filesystem::remove("InfoBDA.dat");
    // With no file present the load leaves the freed global table empty.
    LoadInfoBDA();
    EXPECT_EQ(g_InfoBDA.pBDI, nullptr);
}

// A save that fails part-way reports it and leaves the previous file whole.
TEST_F(InfoBDATest, FailedSaveKeepsThePreviousFile)
{
    const auto before = SaveSmall();
    // Changing nDI alters the bytes to be saved, so a half-written file would differ from before.
    m_h.pBDI[0].nDI = 2;  // a change that must not half-land

    // Ignoring SIGXFSZ makes a write past the size limit fail with an error instead of ending the
    // test process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // 4096 bytes is less than the header alone, since the header runs past offset 66572, so the
    // write of the new file must fail.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string strErr;
    const int nResult = SaveInfoBDAFile(m_dir.File("InfoBDA.dat").c_str(), m_h, &strErr);
    // The old limit is restored before any check, so later writes by the test and its framework
    // are not limited.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(Cp949ToUtf8(strErr), "새 파일에 쓰지 못했습니다: 파일 크기 제한에 걸렸습니다 (오류 27)");
    EXPECT_EQ(ReadFileBytes(m_dir.File("InfoBDA.dat")), before);
    size_t nFiles = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(m_dir.Path())) ++nFiles;
    // Only InfoBDA.dat may remain: the temporary file must have been removed after the failed
    // write.
    EXPECT_EQ(nFiles, 1u) << "no temporary file is left behind";
}

// The operator reads why a save failed in Korean, with the error number.
TEST_F(InfoBDATest, FailedSavesSayWhyInKorean)
{
    namespace fs = std::filesystem;
    BuildSmallTable(m_h);
    struct Case {
        const char* pszName;
        std::function<std::string()> prepare;  // the path to save to
        const char* pszReason;
    };
    std::vector<Case> cases = {
        {"missing folder", [&] { return m_dir.File("no-such-dir") + "/InfoBDA.dat"; },
         "InfoBDA.dat 옆에 새 파일을 만들지 못했습니다: 파일이나 폴더가 없습니다 (오류 2)"},
        {"a folder in the way",
         [&] {
             // The x inside makes InfoBDA.dat a non-empty folder, so putting the new file in its
             // place fails at the last step with error 21.
             fs::create_directories(m_dir.Path() / "folder" / "InfoBDA.dat" / "x");
             return m_dir.File("folder/InfoBDA.dat");
         },
         "InfoBDA.dat 를 새 파일로 바꾸지 못했습니다: 파일이 아니라 폴더입니다 (오류 21)"},
        {"links in a loop",
         [&] {
             // InfoBDA.dat and other point at each other, so resolving the link fails with error
             // 40.
             fs::create_directory(m_dir.Path() / "loop");
             fs::create_symlink("InfoBDA.dat", m_dir.Path() / "loop" / "other");
             fs::create_symlink("other", m_dir.Path() / "loop" / "InfoBDA.dat");
             return m_dir.File("loop/InfoBDA.dat");
         },
         "InfoBDA.dat 링크를 따라가지 못했습니다: 심볼릭 링크가 너무 많이 이어집니다 (오류 40)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        std::string strErr;
        // prepare runs here, so each case makes its folders just before its save.
        EXPECT_EQ(SaveInfoBDAFile(c.prepare().c_str(), m_h, &strErr), 0);
        EXPECT_EQ(Cp949ToUtf8(strErr), c.pszReason);
        // A save that failed at its last step leaves no temporary name.
        for (const auto& e : fs::recursive_directory_iterator(m_dir.Path()))
            EXPECT_EQ(e.path().filename().string().find(".saving-"), std::string::npos) << e.path();
    }

    // A read-only folder, by every route: root writes into it regardless,
    // so the save runs as a user without privileges. The old file stays
    // as it was, and nothing is left beside it.
    const fs::path ro = m_dir.Path() / "ro";
    fs::create_directory(ro);
    WriteBytes((ro / "InfoBDA.dat").string(), {1, 2, 3});
    // The existing file stays writable; only the folder will refuse new names.
    ASSERT_EQ(chmod((ro / "InfoBDA.dat").c_str(), 0644), 0);
    // The file is the saver's own: only the folder refuses.
    ASSERT_TRUE(HandToUnprivileged(m_dir.Path().string()) && HandToUnprivileged(ro.string()) &&
                HandToUnprivileged((ro / "InfoBDA.dat").string()));
    // Mode 0555 on the folder refuses creating the temporary file beside InfoBDA.dat, which gives
    // error 13.
    ASSERT_EQ(chmod(ro.c_str(), 0555), 0);
    for (const WriteRoute& route : kWriteRoutes) {
        SCOPED_TRACE(std::string("read-only folder, ") + route.pszName);
        // CWriteRouteGuard selects one entry of kWriteRoutes for the scope, so every route meets
        // the same refusal.
        CWriteRouteGuard routeGuard(route);
        EXPECT_EQ(RunUnprivileged([&] {
                      std::string strErr;
                      // A return of nonzero means the save succeeded, which this case must report
                      // as a failure text.
                      if (SaveInfoBDAFile((ro / "InfoBDA.dat").c_str(), m_h, &strErr) != 0)
                          return std::string("the save succeeded");
                      return Cp949ToUtf8(strErr);
                  }),
                  "InfoBDA.dat 옆에 새 파일을 만들지 못했습니다: 권한이 없습니다 (오류 13)");
        EXPECT_EQ(ReadFileBytes((ro / "InfoBDA.dat").string()), std::vector<unsigned char>({1, 2, 3}));
        // One entry in ro means no temporary file was left beside the old one.
        EXPECT_EQ(std::distance(fs::directory_iterator(ro), fs::directory_iterator()), 1);
    }
    chmod(ro.c_str(), 0755);  // so the scratch folder can go, also for an ordinary user
}

// InfoBDA.dat may be a link into another folder (a shared or backed-up
// disk): the save lands in the file it leads to, the link stays a link, and
// the file keeps its permissions.
TEST_F(InfoBDATest, SaveThroughALinkReplacesTheFileItLeadsToAndKeepsItsMode)
{
    namespace fs = std::filesystem;
    BuildSmallTable(m_h);
    const fs::path site = m_dir.Path() / "site", data = m_dir.Path() / "data";
    struct Case {
        const char* pszName;
        fs::path target;                 // the file the save must land in
        std::function<void()> prepare;   // makes site/InfoBDA.dat lead there
        fs::perms perms;                 // what the file must have afterwards
    };
    const Case cases[] = {
        {"relative link to a 0600 file", data / "plan.dat",
         [&] {
             WriteBytes((data / "plan.dat").string(), {1, 2, 3});
             fs::permissions(data / "plan.dat", fs::perms::owner_read | fs::perms::owner_write);
             fs::create_symlink("../data/plan.dat", site / "InfoBDA.dat");
         },
         fs::perms::owner_read | fs::perms::owner_write},
        {"absolute link to a link to a 0640 file", data / "real.dat",
         [&] {
             WriteBytes((data / "real.dat").string(), {1});
             fs::permissions(data / "real.dat",
                             fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
             fs::create_symlink("real.dat", data / "hop.dat");
             fs::create_symlink(data / "hop.dat", site / "InfoBDA.dat");
         },
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read},
        {"link to a file not made yet", data / "new.dat",
         [&] { fs::create_symlink(data / "new.dat", site / "InfoBDA.dat"); },
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Each case starts from empty site and data folders so counts and links from the previous
        // case do not leak in.
        fs::remove_all(site);
        fs::remove_all(data);
        fs::create_directory(site);
        fs::create_directory(data);
        c.prepare();
        // Counts the entries in data before saving; a target that does not exist yet adds one,
        // since the save creates it.
        auto nFilesInData = std::distance(fs::directory_iterator(data), fs::directory_iterator());
        if (!fs::exists(c.target)) ++nFilesInData;  // the save makes it
        std::string strErr;
        ASSERT_EQ(SaveInfoBDAFile((site / "InfoBDA.dat").c_str(), m_h, &strErr), 1) << Cp949ToUtf8(strErr);
        EXPECT_TRUE(fs::is_symlink(site / "InfoBDA.dat"));
        // Comparing canonical paths shows the link still leads to the same file, through any chain
        // of links.
        EXPECT_EQ(fs::canonical(site / "InfoBDA.dat"), fs::canonical(c.target));
        EXPECT_EQ(static_cast<int64_t>(ReadFileBytes(c.target.string()).size()), InfoBDAFileLength(m_h));
        // A newly made target is expected with rw-r--r--; existing targets must keep the modes set
        // in prepare.
        EXPECT_EQ(fs::status(c.target).permissions(), c.perms);
        // Nothing left beside the link or the file.
        EXPECT_EQ(std::distance(fs::directory_iterator(site), fs::directory_iterator()), 1);
        EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), nFilesInData);
        ASSERT_EQ(LoadInfoBDAFile((site / "InfoBDA.dat").c_str(), m_back), 1);
        // Loading through the link reads back the small table's three placements in record 0.
        EXPECT_EQ(m_back.pBDI[0].nDI, 3);
    }
}

// InfoBDA.dat may lead into another file system (here a tmpfs): the file
// there is replaced, keeps its mode and, where the program may give them,
// its owner and group, and nothing is left beside it or the link; so it
// is by every route a new file takes to its name.
TEST_F(InfoBDATest, SaveIntoAnotherFileSystemKeepsOwnerGroupAndMode)
{
    namespace fs = std::filesystem;
    if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
    BuildSmallTable(m_h);
    // Root gives any owner; an ordinary user keeps its own.
    const uid_t nUid = geteuid() == 0 ? 4321 : geteuid();
    // As root the test chooses owner and group ids other than its own, so keeping them is
    // observable; an ordinary user can only keep its own ids.
    const gid_t nGid = geteuid() == 0 ? 4322 : getegid();
    for (const WriteRoute& route : kWriteRoutes) {
        SCOPED_TRACE(route.pszName);
        CWriteRouteGuard routeGuard(route);
        std::string strShm = "/dev/shm/parvio-test-XXXXXX";
        // mkdtemp fills in the XXXXXX part of strShm in place and creates the folder.
        ASSERT_NE(mkdtemp(strShm.data()), nullptr);
        // The destructor removes the tmpfs folder even when an ASSERT leaves the loop early.
        struct RemoveAfter {
            fs::path dir;
            ~RemoveAfter() { std::error_code ec; fs::remove_all(dir, ec); }
        } removeAfter{strShm};
        const fs::path data = strShm, site = m_dir.Path() / "site";
        fs::create_directories(site);
        WriteBytes((data / "plan.dat").string(), {1, 2, 3});
        ASSERT_EQ(chown((data / "plan.dat").c_str(), nUid, nGid), 0);
        ASSERT_EQ(chmod((data / "plan.dat").c_str(), 0640), 0);
        fs::create_symlink(data / "plan.dat", site / "InfoBDA.dat");

        std::string strErr;
        EXPECT_EQ(SaveInfoBDAFile((site / "InfoBDA.dat").c_str(), m_h, &strErr), 1) << Cp949ToUtf8(strErr);
        struct stat st {};
        ASSERT_EQ(stat((data / "plan.dat").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, nUid);
        EXPECT_EQ(st.st_gid, nGid);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(static_cast<int64_t>(st.st_size), InfoBDAFileLength(m_h));
        EXPECT_TRUE(fs::is_symlink(site / "InfoBDA.dat"));
        EXPECT_EQ(std::distance(fs::directory_iterator(site), fs::directory_iterator()), 1);
        // The tmpfs folder holds only plan.dat: the file was replaced there, across file systems,
        // without a leftover.
        EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1);
        // The link folder is removed so the next route creates its link afresh.
        fs::remove_all(site);
    }
}

TEST_F(InfoBDATest, GrowthKeepsRecordsAndStopsAtTheLimit)
{
    BuildSmallTable(m_h);
    std::vector<unsigned char> old32(sizeof(BDInfo) * 32);
    // A byte copy of the 32 records, to compare after the table is reallocated.
    std::memcpy(old32.data(), m_h.pBDI, old32.size());
    ASSERT_EQ(GrowBDIArray(m_h), 1);
    // Growing doubles the record capacity from 32 to 64, keeping the old records byte for byte and
    // zeroing the new ones.
    EXPECT_EQ(m_h.nSlotAlloc, 64);
    EXPECT_EQ(std::memcmp(old32.data(), m_h.pBDI, old32.size()), 0);
    EXPECT_EQ(m_h.pBDI[40].bUse, 0);
    EXPECT_EQ(m_h.pBDI[40].szName[0], 0);

    BDInfo& r = m_h.pBDI[0];
    ASSERT_EQ(GrowDIArray(r), 1);
    // Placement capacity doubles from 256 to 512, but only the first nDI (3) placements are
    // copied, so the 1234 at index 100 is lost.
    EXPECT_EQ(r.nDIAlloc, 512);
    EXPECT_EQ(r.pDI[1].nX, 900);
    EXPECT_EQ(r.pDI[100].nX, 0) << "only the first nDI placements are copied";

    BDInfo full{};
    // Setting nDI to capacity after each growth makes every growth copy a full array up to MAX_DI.
    while (full.nDIAlloc < MAX_DI) {
        ASSERT_EQ(GrowDIArray(full), 1);
        full.nDI = full.nDIAlloc;
    }
    EXPECT_EQ(full.nDIAlloc, MAX_DI);
    // Growth past MAX_DI returns 0 and leaves the capacity unchanged.
    EXPECT_EQ(GrowDIArray(full), 0);
    EXPECT_EQ(full.nDIAlloc, MAX_DI);
    FreeDIArray(full);
    // FreeDIArray nulls the pointer and zeroes the count, so the record can be grown again.
    EXPECT_EQ(full.pDI, nullptr);
    EXPECT_EQ(full.nDI, 0);
}

TEST(InfoBDAPosition, SlotOfPositionChecksTheArray)
{
    InfoBDAHeader h{};
    // The third argument -1 asks for the base record's slot; with no record array every lookup
    // gives -1.
    EXPECT_EQ(SlotOfPosition(h, 0, -1), -1);  // no records at all
    BuildSmallTable(h);
    EXPECT_EQ(SlotOfPosition(h, 0, -1), 0);
    EXPECT_EQ(SlotOfPosition(h, 0, 0), 1);
    EXPECT_EQ(SlotOfPosition(h, 5, 7), 2);  // stale entries still name a record
    // Position 128 is outside the 128 base entries, so it gives -1 rather than reading past the
    // table.
    EXPECT_EQ(SlotOfPosition(h, 128, -1), -1);
    h.idxSlotMain[1] = 99;
    // 99 is beyond capacity 32, so the stored index is refused rather than used.
    EXPECT_EQ(SlotOfPosition(h, 1, -1), -1);
    FreeInfoBDA(h);
}
