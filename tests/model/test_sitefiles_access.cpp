// Who may use each file written beside the drawing file (the new file of a
// save, the copy of a refused file, the drawings kept at a stop): the same
// people as could use the file it stands for, never more; and a file the
// saver may only read is left alone. The writes run as a user without
// privileges (in a child, as CI runs as root) with the groups a case gives
// it, over every route by which a new file gets its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "model/InfoBDA.h"
#include "model/InfoBDAFixture.h"
#include "model/InfoBDARefused.h"
#include "model/InfoBDAUnsaved.h"
#include "model/KeptAccess.h"
#include "platform/Cp949.h"
#include "platform/LogHook.h"
#include "support/FileFacts.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

constexpr uid_t ROOT = 0;
constexpr uid_t NOBODY = UNPRIVILEGED_UID;
constexpr gid_t NOGROUP = UNPRIVILEGED_GID;
constexpr gid_t OPERATORS = 5678;
constexpr gid_t OTHERS = 7777;
constexpr unsigned NO_FILE = 0;  // as a file's mode: there is no drawing file

const SYSTEMTIME kNow{2024, 1, 2, 2, 3, 4, 5, 0};
const Bytes kOld{1, 2, 3};

enum class Write { Save, DamagedCopy, UnsavedCopy };

const char* NameOf(Write what)
{
    switch (what) {
    case Write::Save: return "save";
    case Write::DamagedCopy: return "damaged copy";
    case Write::UnsavedCopy: return "unsaved copy";
    }
    return "";
}

// The file the write leaves beside (or as) strPath.
std::string WrittenPath(Write what, const std::string& strPath)
{
    if (what == Write::DamagedCopy) return strPath + ".damaged-20240102-030405";
    if (what == Write::UnsavedCopy) return strPath + ".unsaved-20240102-030405";
    return strPath;
}

// Makes the write under the umask nUmask; what came of it and what was
// logged, as one text: "result: " (empty, or the save's message), then
// "log: " and the lines.
std::string Report(Write what, const std::string& strPath, const InfoBDAHeader& table, unsigned nUmask)
{
    CLogRecorder log;
    const mode_t nOldUmask = umask(nUmask);
    std::string strResult, strWritten;
    int nErrno = 0;
    if (what == Write::Save) {
        std::string strErr;
        if (SaveInfoBDAFile(strPath.c_str(), table, &strErr) != 1) strResult = Cp949ToUtf8(strErr);
    } else if (what == Write::DamagedCopy) {
        if (KeepRefusedInfoBDA(strPath.c_str(), kNow, strWritten, nErrno) != 1)
            strResult = std::string("not copied: ") + std::strerror(nErrno);
    } else if (KeepUnsavedInfoBDA(strPath.c_str(), table, kNow, strWritten, nErrno) != 1) {
        strResult = std::string("not kept: ") + std::strerror(nErrno);
    }
    umask(nOldUmask);
    std::string str = "result: " + strResult + "\nlog:";
    for (const std::string& strLine : log.Lines()) str += " " + strLine;
    return str;
}

std::string Expected(const char* pszResult, const std::string& strLine)
{
    return std::string("result: ") + (pszResult ? pszResult : "") + "\nlog:" + (strLine.empty() ? "" : " " + strLine);
}

int64_t LengthOf(Write what, const InfoBDAHeader& table)
{
    return what == Write::DamagedCopy ? static_cast<int64_t>(kOld.size()) : InfoBDAFileLength(table);
}

// A site folder the test may hand to other users and groups, inside a
// scratch folder the unprivileged user may pass through.
class CSiteFolder {
public:
    CSiteFolder(uid_t nUid, gid_t nGid, unsigned nMode) : m_dir(m_scratch.Path() / "site")
    {
        fs::create_directory(m_dir);
        m_bOk = HandToUnprivileged(m_scratch.Path().string()) && chown(m_dir.c_str(), nUid, nGid) == 0 &&
                chmod(m_dir.c_str(), nMode) == 0;
    }
    bool Ok() const { return m_bOk; }
    const fs::path& Path() const { return m_dir; }
    std::string File() const { return (m_dir / "InfoBDA.dat").string(); }

private:
    CTempDir m_scratch;
    fs::path m_dir;
    bool m_bOk = false;
};

bool MakeFile(const std::string& strPath, uid_t nUid, gid_t nGid, unsigned nMode)
{
    WriteBytes(strPath, kOld);
    // The mode after the owner: a change of owner clears set-id bits.
    return chown(strPath.c_str(), nUid, nGid) == 0 && chmod(strPath.c_str(), nMode) == 0 && ModeOf(strPath) == nMode;
}

class CTable {
public:
    CTable() { BuildSmallTable(*m_p); }
    ~CTable() { FreeInfoBDA(*m_p); delete m_p; }
    CTable(const CTable&) = delete;
    CTable& operator=(const CTable&) = delete;
    const InfoBDAHeader& operator*() const { return *m_p; }

private:
    InfoBDAHeader* m_p = new InfoBDAHeader{};
};

}  // namespace

// Each file written gets the owner, group and mode of the file it stands
// for as far as the writer may give them, and never a group that could not
// use that file; a copy never carries a set-id bit; where no drawing file
// stood, a file gets 0666 less the umask. A file the saver may only read
// is refused and stays exactly as it was. Through a link, the file it
// leads to is the one that counts, for the refusal and for the access.
TEST(SiteFileAccess, EveryWrittenFileIsForWhoeverCouldUseTheFileItStandsFor)
{
    if (geteuid() != 0) GTEST_SKIP() << "files of other users, and groups of the writer, are given by root";
    const CTable table;
    const char* const pszRefused = "InfoBDA.dat 를 새 파일로 바꾸지 못했습니다: 권한이 없습니다 (오류 13)";
    struct Case {
        const char* pszName;
        Write what;
        bool bByRoot;  // written by root, not by nobody
        uid_t nDirUid;  // the site folder
        gid_t nDirGid;
        unsigned nDirMode;
        uid_t nUid;  // the drawing file; nMode NO_FILE: none
        gid_t nGid;
        unsigned nMode;
        std::vector<gid_t> groups;  // the writer's supplementary groups
        unsigned nUmask;
        const char* pszRefused;  // the save's message; null: the write succeeds
        uid_t nUidAfter;         // the written file's
        gid_t nGidAfter;
        unsigned nModeAfter;
        const char* pszLost;  // what the log line says was not kept; "": no line
        bool bLinked = false;  // InfoBDA.dat is a link to the drawing file, drawing.dat beside it
    };
    const std::vector<Case> cases = {
        {"first save, umask 077", Write::Save, false, NOBODY, NOGROUP, 0755, 0, 0, NO_FILE, {}, 077, nullptr,
         NOBODY, NOGROUP, 0600, ""},
        {"first save, umask 022", Write::Save, false, NOBODY, NOGROUP, 0755, 0, 0, NO_FILE, {}, 022, nullptr,
         NOBODY, NOGROUP, 0644, ""},
        {"its own file in root's group", Write::Save, false, NOBODY, NOGROUP, 0755, NOBODY, ROOT, 0664, {}, 022,
         nullptr, NOBODY, NOGROUP, 0664, "group 0 not kept (now 65534)"},
        {"another's file, by a member of its group", Write::Save, false, NOBODY, NOGROUP, 0755, 1, OPERATORS, 0660,
         {OPERATORS}, 022, nullptr, NOBODY, OPERATORS, 0660, "owner 1 not kept (now 65534)"},
        {"its own set-group-id file in a group it is not in", Write::Save, false, NOBODY, NOGROUP, 0755, NOBODY,
         OPERATORS, 02664, {}, 022, nullptr, NOBODY, NOGROUP, 0664,
         "group 5678 not kept (now 65534), set-group-id bit dropped"},
        {"another's set-id file, by a member of its group", Write::Save, false, NOBODY, NOGROUP, 0755, 1, OPERATORS,
         06660, {OPERATORS}, 022, nullptr, NOBODY, OPERATORS, 02660,
         "owner 1 not kept (now 65534), set-user-id bit dropped"},
        {"its own set-group-id file in its group", Write::Save, false, NOBODY, NOGROUP, 0755, NOBODY, OPERATORS,
         02664, {OPERATORS}, 022, nullptr, NOBODY, OPERATORS, 02664, ""},
        {"its own set-user-id file in a group it is not in", Write::Save, false, NOBODY, NOGROUP, 0755, NOBODY,
         OPERATORS, 04664, {}, 022, nullptr, NOBODY, NOGROUP, 04664, "group 5678 not kept (now 65534)"},
        {"a set-group-id folder, the saver outside both groups", Write::Save, false, NOBODY, OPERATORS, 02775, NOBODY,
         OTHERS, 0660, {}, 022, nullptr, NOBODY, NOGROUP, 0660, "group 7777 not kept (now 65534)"},
        {"root's file, by a stranger", Write::Save, false, NOBODY, NOGROUP, 0755, ROOT, ROOT, 0664, {}, 022,
         pszRefused, 0, 0, 0, ""},
        {"a 0640 file of the saver's group", Write::Save, false, ROOT, OPERATORS, 0775, ROOT, OPERATORS, 0640,
         {OPERATORS}, 022, pszRefused, 0, 0, 0, ""},
        {"a 0444 file", Write::Save, false, ROOT, OPERATORS, 0775, ROOT, ROOT, 0444, {OPERATORS}, 022, pszRefused, 0,
         0, 0, ""},
        {"a sticky folder, another's file of the saver's group", Write::Save, false, ROOT, ROOT, 01777, 1, OPERATORS,
         0660, {OPERATORS}, 022, "InfoBDA.dat 를 새 파일로 바꾸지 못했습니다: 권한이 없습니다 (오류 1)", 0, 0, 0,
         ""},
        {"a 0444 file, by root", Write::Save, true, ROOT, OPERATORS, 0775, ROOT, ROOT, 0444, {}, 022, nullptr, ROOT,
         ROOT, 0444, ""},
        // The link itself lets anyone write it; the folder would let the
        // saver replace the file it leads to.
        {"a link to a 0640 file of the saver's group", Write::Save, false, ROOT, OPERATORS, 0775, ROOT, OPERATORS,
         0640, {OPERATORS}, 022, pszRefused, 0, 0, 0, "", true},
        {"a 0660 file of group 5678", Write::DamagedCopy, false, NOBODY, NOGROUP, 0755, NOBODY, OPERATORS, 0660,
         {OPERATORS}, 022, nullptr, NOBODY, OPERATORS, 0660, ""},
        {"a 0660 file of a group it is not in", Write::DamagedCopy, false, NOBODY, NOGROUP, 0755, NOBODY, OPERATORS,
         0660, {}, 022, nullptr, NOBODY, NOGROUP, 0660, "group 5678 not kept (now 65534)"},
        {"a set-id file", Write::DamagedCopy, false, NOBODY, NOGROUP, 0755, NOBODY, OPERATORS, 06660, {OPERATORS},
         022, nullptr, NOBODY, OPERATORS, 0660, ""},
        {"another's set-id file, by root", Write::DamagedCopy, true, NOBODY, NOGROUP, 0755, 1, OPERATORS, 06640, {},
         022, nullptr, 1, OPERATORS, 0640, ""},
        {"a 0660 file of group 5678", Write::UnsavedCopy, false, NOBODY, NOGROUP, 0755, NOBODY, OPERATORS, 0660,
         {OPERATORS}, 022, nullptr, NOBODY, OPERATORS, 0660, ""},
        {"a 0640 file of the saver's group", Write::UnsavedCopy, false, ROOT, OPERATORS, 0775, ROOT, OPERATORS, 0640,
         {OPERATORS}, 022, nullptr, NOBODY, OPERATORS, 0640, "owner 0 not kept (now 65534)"},
        {"a 0444 file", Write::UnsavedCopy, false, ROOT, OPERATORS, 0775, ROOT, ROOT, 0444, {OPERATORS}, 022,
         nullptr, NOBODY, NOGROUP, 0444, "owner 0 not kept (now 65534), group 0 not kept (now 65534)"},
        {"no drawing file, umask 077", Write::UnsavedCopy, false, NOBODY, NOGROUP, 0755, 0, 0, NO_FILE, {}, 077,
         nullptr, NOBODY, NOGROUP, 0600, ""},
        // The link itself is root's, of group 0, mode 0777: the copy takes
        // none of that.
        {"a link to another's 0640 file, by root", Write::UnsavedCopy, true, NOBODY, NOGROUP, 0755, 1, OPERATORS, 0640,
         {}, 022, nullptr, 1, OPERATORS, 0640, "", true},
    };
    for (const Case& tc : cases) {
        for (const WriteRoute& route : kWriteRoutes) {
            SCOPED_TRACE(std::string(NameOf(tc.what)) + ": " + tc.pszName + ", " + route.pszName);
            CWriteRouteGuard routeGuard(route);
            const CSiteFolder site(tc.nDirUid, tc.nDirGid, tc.nDirMode);
            ASSERT_TRUE(site.Ok());
            const std::string strPath = site.File();
            if (tc.bLinked) {
                ASSERT_EQ(symlink("drawing.dat", strPath.c_str()), 0);
            }
            struct stat stOld {};
            if (tc.nMode != NO_FILE) {
                ASSERT_TRUE(MakeFile(strPath, tc.nUid, tc.nGid, tc.nMode));  // through the link, if any
                ASSERT_EQ(stat(strPath.c_str(), &stOld), 0);
            }

            const auto write = [&] { return Report(tc.what, strPath, *table, tc.nUmask); };
            const std::string strVerb = tc.what == Write::Save ? ": saved with " : ": copied with ";
            EXPECT_EQ(tc.bByRoot ? write() : RunUnprivileged(write, tc.groups),
                      Expected(tc.pszRefused, *tc.pszLost ? strPath + strVerb + tc.pszLost + "\n" : ""));

            std::vector<std::string> names;
            if (tc.nMode != NO_FILE) names.push_back("InfoBDA.dat");
            if (tc.bLinked) {
                names.push_back("drawing.dat");
                std::error_code ec;
                EXPECT_EQ(fs::read_symlink(strPath, ec).string(), "drawing.dat") << "InfoBDA.dat is no longer the link";
            }
            if (tc.pszRefused) {
                struct stat st {};
                ASSERT_EQ(stat(strPath.c_str(), &st), 0);
                EXPECT_EQ(st.st_ino, stOld.st_ino);
                EXPECT_EQ(st.st_uid, stOld.st_uid);
                EXPECT_EQ(st.st_gid, stOld.st_gid);
                EXPECT_EQ(Octal(st.st_mode & 07777), Octal(stOld.st_mode & 07777));
                EXPECT_EQ(ReadFileBytes(strPath), kOld);
                EXPECT_EQ(NamesIn(site.Path()), names);
                continue;
            }
            const std::string strWritten = WrittenPath(tc.what, strPath);
            if (tc.what != Write::Save) names.push_back(fs::path(strWritten).filename().string());
            else if (names.empty()) names.push_back("InfoBDA.dat");
            std::sort(names.begin(), names.end());
            EXPECT_EQ(NamesIn(site.Path()), names);
            struct stat st {};
            ASSERT_EQ(stat(strWritten.c_str(), &st), 0);
            EXPECT_EQ(Octal(st.st_mode & 07777), Octal(tc.nModeAfter));
            EXPECT_EQ(st.st_uid, tc.nUidAfter);
            EXPECT_EQ(st.st_gid, tc.nGidAfter);
            EXPECT_EQ(static_cast<int64_t>(st.st_size), LengthOf(tc.what, *table));
        }
    }
}

namespace {

unsigned g_nMadeMode = 0;

void RecordMadeMode(int fd)
{
    struct stat st {};
    g_nMadeMode = fstat(fd, &st) == 0 ? st.st_mode & 07777 : 0xFFFF;
}

}  // namespace

// While a file is being written nobody but its writer can open it, whatever
// the umask and whoever may read the file it stands for: under a temporary
// name another user could otherwise open it then and read what follows.
TEST(SiteFileAccess, AFileIsTheWritersAloneUntilItsAccessIsGiven)
{
    const CTable table;
    for (const Write what : {Write::Save, Write::DamagedCopy, Write::UnsavedCopy}) {
        for (const WriteRoute& route : kWriteRoutes) {
            SCOPED_TRACE(std::string(NameOf(what)) + ", " + route.pszName);
            CWriteRouteGuard routeGuard(route);
            g_siteFileFaults.pfnMade = RecordMadeMode;
            g_nMadeMode = 0;
            CTempDir dir;
            const std::string strPath = dir.File("InfoBDA.dat");
            WriteBytes(strPath, kOld);
            ASSERT_EQ(chmod(strPath.c_str(), 0666), 0);
            EXPECT_EQ(Report(what, strPath, *table, 0), Expected(nullptr, ""));
            EXPECT_EQ(Octal(g_nMadeMode), "0600");
            EXPECT_EQ(Octal(ModeOf(WrittenPath(what, strPath))), "0666");
        }
    }
}

namespace {

constexpr const char* ACCESS_LIST = "system.posix_acl_access";
constexpr const char* DEFAULT_LIST = "system.posix_acl_default";
constexpr const char* CAPABILITY = "security.capability";
constexpr uid_t LISTED_USER = 65532;

struct AclEntry {
    uint16_t nTag;
    uint16_t nPerm;
    uint32_t nId;
};
constexpr uint16_t USER_OBJ = 0x01, USER = 0x02, GROUP_OBJ = 0x04, GROUP = 0x08, MASK = 0x10, OTHER = 0x20;
constexpr uint32_t NO_ID = 0xFFFFFFFF;

// An access list as the system keeps it in its attribute: version 2, then
// the entries, little-endian.
std::string AccessList(const std::vector<AclEntry>& entries)
{
    std::string str;
    const auto put = [&str](uint32_t u, int nBytes) {
        for (int i = 0; i < nBytes; ++i) str += static_cast<char>(u >> (8 * i));
    };
    put(2, 4);
    for (const AclEntry& e : entries) {
        put(e.nTag, 2);
        put(e.nPerm, 2);
        put(e.nId, 4);
    }
    return str;
}

// The owner and uid 65532 may read and write, the owning group only read:
// the file's mode is 0660 (the group bits are the list's mask).
const std::string kList = AccessList(
    {{USER_OBJ, 6, NO_ID}, {USER, 6, LISTED_USER}, {GROUP_OBJ, 4, NO_ID}, {MASK, 6, NO_ID}, {OTHER, 0, NO_ID}});
// A folder's list for its new files: uid 65532 may do everything.
const std::string kDefaultList = AccessList(
    {{USER_OBJ, 7, NO_ID}, {USER, 7, LISTED_USER}, {GROUP_OBJ, 5, NO_ID}, {MASK, 7, NO_ID}, {OTHER, 5, NO_ID}});
// Binding low ports, permitted and effective (revision 2).
const std::string kCapability{"\x01\x00\x00\x02\x00\x04\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 20};

// The value of the attribute, or "(none)".
std::string AttributeOf(const std::string& strPath, const char* pszName)
{
    char buf[256];
    const ssize_t n = getxattr(strPath.c_str(), pszName, buf, sizeof(buf));
    return n < 0 ? "(none)" : std::string(buf, static_cast<size_t>(n));
}

bool SetAttribute(const std::string& strPath, const char* pszName, const std::string& value)
{
    return setxattr(strPath.c_str(), pszName, value.data(), value.size(), 0) == 0;
}

}  // namespace

// A file's access list and its other extended attributes go with every
// file written for it, by its owner and by root alike: the user the list
// lets in keeps reading and writing it. A copy carries no file capability.
// Where an attribute cannot be set, the line says so and the owning group
// gets no more than its own entry allowed (not the mask); a folder's
// default list does not reach a file that had none.
TEST(SiteFileAccess, AccessListsAndAttributesGoWithEveryWrittenFile)
{
    if (geteuid() != 0) GTEST_SKIP() << "files of another user, and trusted attributes, are given by root";
    {
        CTempDir probe;
        const std::string strProbe = probe.File("probe");
        WriteBytes(strProbe, kOld);
        if (!SetAttribute(strProbe, ACCESS_LIST, kList) || !SetAttribute(strProbe, "user.note", "plan B") ||
            !SetAttribute(strProbe, "trusted.note", "t") || !SetAttribute(strProbe, CAPABILITY, kCapability) ||
            !SetAttribute(probe.Path().string(), DEFAULT_LIST, kDefaultList))
            GTEST_SKIP() << "the test folder's file system refuses an attribute this test needs: "
                         << std::strerror(errno);
    }
    const CTable table;
    struct Case {
        const char* pszName;
        Write what;
        bool bByRoot;          // root writes (and the old file has a file capability); else its owner
        SiteFileFaults faults;  // the attribute calls that fail
        bool bFolderList;      // the folder has a default list and the file none
        unsigned nModeAfter;
        const char* pszLost;   // "": no log line
    };
    const auto both = [](const char* pszWhy) {
        return std::string("attribute system.posix_acl_access not kept (") + pszWhy + "), attribute user.note not kept (" +
               pszWhy + ")";
    };
    const std::string strNotSupported = both("Operation not supported"), strUnread = both("Input/output error");
    const std::vector<Case> cases = {
        {"by its owner", Write::Save, false, {}, false, 0660, ""},
        {"by root", Write::Save, true, {}, false, 0660, ""},
        {"by its owner", Write::DamagedCopy, false, {}, false, 0660, ""},
        {"by root", Write::DamagedCopy, true, {}, false, 0660, ""},
        {"by its owner", Write::UnsavedCopy, false, {}, false, 0660, ""},
        {"by root", Write::UnsavedCopy, true, {}, false, 0660, ""},
        {"attributes not supported", Write::Save, false, {.nSetAttribute = ENOTSUP}, false, 0640,
         strNotSupported.c_str()},
        {"attributes not supported", Write::UnsavedCopy, false, {.nSetAttribute = ENOTSUP}, false, 0640,
         strNotSupported.c_str()},
        // Without the list nor its group entry the group gets nothing.
        {"attributes that cannot be read", Write::Save, false, {.nGetAttribute = EIO}, false, 0600, strUnread.c_str()},
        {"attributes that cannot be listed", Write::DamagedCopy, false, {.nListAttributes = EIO}, false, 0600,
         "attributes not kept (Input/output error)"},
        // A file system without attributes has none to lose: no line, and
        // the group keeps its bits.
        {"a file system without attributes, a file without a list", Write::Save, false,
         {.nListAttributes = ENOTSUP}, true, 0640, ""},
        {"a folder's default list, a file without a list", Write::Save, false, {}, true, 0640, ""},
        {"a folder's default list, a file without a list", Write::DamagedCopy, false, {}, true, 0640, ""},
    };
    for (const Case& tc : cases) {
        for (const WriteRoute& route : kWriteRoutes) {
            SCOPED_TRACE(std::string(NameOf(tc.what)) + ": " + tc.pszName + ", " + route.pszName);
            CWriteRouteGuard routeGuard(route);
            CTempDir dir;
            ASSERT_TRUE(HandToUnprivileged(dir.Path().string()));
            const std::string strPath = dir.File("InfoBDA.dat");
            ASSERT_TRUE(MakeFile(strPath, NOBODY, NOGROUP, 0640));
            ASSERT_TRUE(SetAttribute(strPath, "user.note", "plan B"));
            ASSERT_TRUE(SetAttribute(strPath, "trusted.note", "t"));
            ASSERT_TRUE(tc.bFolderList ? SetAttribute(dir.Path().string(), DEFAULT_LIST, kDefaultList)
                                       : SetAttribute(strPath, ACCESS_LIST, kList));
            ASSERT_TRUE(!tc.bByRoot || SetAttribute(strPath, CAPABILITY, kCapability));
            g_siteFileFaults.nListAttributes = tc.faults.nListAttributes;
            g_siteFileFaults.nGetAttribute = tc.faults.nGetAttribute;
            g_siteFileFaults.nSetAttribute = tc.faults.nSetAttribute;

            const auto write = [&] { return Report(tc.what, strPath, *table, 022); };
            const std::string strVerb = tc.what == Write::Save ? ": saved with " : ": copied with ";
            EXPECT_EQ(tc.bByRoot ? write() : RunUnprivileged(write),
                      Expected(nullptr, *tc.pszLost ? strPath + strVerb + tc.pszLost + "\n" : ""));

            const std::string strWritten = WrittenPath(tc.what, strPath);
            EXPECT_EQ(Octal(ModeOf(strWritten)), Octal(tc.nModeAfter));
            const bool bKept = !tc.faults.nListAttributes && !tc.faults.nGetAttribute && !tc.faults.nSetAttribute;
            EXPECT_EQ(AttributeOf(strWritten, ACCESS_LIST), bKept && !tc.bFolderList ? kList : "(none)");
            EXPECT_EQ(AttributeOf(strWritten, "user.note"), bKept ? "plan B" : "(none)");
            // The owner cannot even see a trusted attribute.
            EXPECT_EQ(AttributeOf(strWritten, "trusted.note"), bKept && tc.bByRoot ? "t" : "(none)");
            EXPECT_EQ(AttributeOf(strWritten, CAPABILITY),
                      tc.bByRoot && tc.what == Write::Save ? kCapability : "(none)");
            struct stat st {};
            ASSERT_EQ(stat(strWritten.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, NOBODY);
            EXPECT_EQ(st.st_gid, NOGROUP);
        }
    }
}

// Without its access list a file's owning group has what its own entry
// allowed within the mask; a list that cannot be read allows nothing.
TEST(SiteFileAccess, GroupBitsWithoutTheAccessList)
{
    struct Case {
        const char* pszName;
        std::string acl;
        unsigned nBits;
    };
    const Case cases[] = {
        {"a mask wider than the group", kList, 04},
        {"a mask narrower than the group",
         AccessList({{USER_OBJ, 6, NO_ID}, {GROUP_OBJ, 6, NO_ID}, {GROUP, 7, 5678}, {MASK, 4, NO_ID}, {OTHER, 0, NO_ID}}),
         04},
        {"no mask", AccessList({{USER_OBJ, 6, NO_ID}, {GROUP_OBJ, 5, NO_ID}, {OTHER, 0, NO_ID}}), 05},
        {"no group entry", AccessList({{USER_OBJ, 6, NO_ID}, {OTHER, 0, NO_ID}}), 0},
        {"another version", [] { std::string str = kList; str[0] = 3; return str; }(), 0},
        {"cut inside an entry", kList.substr(0, kList.size() - 3), 0},
        {"empty", "", 0},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.pszName);
        EXPECT_EQ(GroupBitsWithoutAccessList(tc.acl), tc.nBits);
    }
}
