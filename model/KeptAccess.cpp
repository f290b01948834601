#include "model/KeptAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/xattr.h>
#include <unistd.h>

#include "model/LogReport.h"
#include "model/SiteFiles.h"
#include "platform/Umask.h"

namespace {

constexpr const char* ACCESS_LIST = "system.posix_acl_access";
// A file capability acts like a set-user-id bit: a copy never carries it.
constexpr const char* FILE_CAPABILITY = "security.capability";

// Tries before giving up on attributes that keep changing size meanwhile.
constexpr int MAX_TRIES = 4;

// Reads a list or a value whose size is asked first (fnRead with an empty
// buffer) and may grow before it is fetched. True with out filled, or false
// with errno set.
template <typename Read> bool ReadSized(Read fnRead, std::string& out)
{
    for (int n = 0; n < MAX_TRIES; ++n) {
        const ssize_t nSize = fnRead(nullptr, 0);
        if (nSize < 0) return false;
        out.assign(static_cast<size_t>(nSize), '\0');
        const ssize_t nGot = nSize == 0 ? 0 : fnRead(out.data(), out.size());
        if (nGot >= 0) {
            out.resize(static_cast<size_t>(nGot));
            return true;
        }
        if (errno != ERANGE) return false;
    }
    return false;
}

// The access list's entries: a little-endian version 2 header, then
// (tag 16 bits, permissions 16 bits, id 32 bits) each.
constexpr uint32_t ACL_VERSION = 2;
constexpr uint16_t ACL_GROUP_OBJ = 0x04;
constexpr uint16_t ACL_MASK = 0x10;

uint32_t Le(const std::string& s, size_t nAt, size_t nBytes)
{
    uint32_t u = 0;
    for (size_t i = 0; i < nBytes; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(s[nAt + i])) << (8 * i);
    return u;
}

// The test seam: a call made to fail with nErrno.
ssize_t Failed(int nErrno)
{
    errno = nErrno;
    return -1;
}

ssize_t ListAttributes(int fd, const char* pszFile, char* p, size_t n)
{
    if (g_siteFileFaults.nListAttributes) return Failed(g_siteFileFaults.nListAttributes);
    return fd >= 0 ? flistxattr(fd, p, n) : listxattr(pszFile, p, n);
}

ssize_t GetAttribute(int fd, const char* pszFile, const char* pszName, char* p, size_t n)
{
    if (g_siteFileFaults.nGetAttribute) return Failed(g_siteFileFaults.nGetAttribute);
    return fd >= 0 ? fgetxattr(fd, pszName, p, n) : getxattr(pszFile, pszName, p, n);
}

int SetAttribute(int fd, const std::string& strName, const std::string& value)
{
    if (g_siteFileFaults.nSetAttribute) return static_cast<int>(Failed(g_siteFileFaults.nSetAttribute));
    return fsetxattr(fd, strName.c_str(), value.data(), value.size(), 0);
}

}  // namespace

unsigned GroupBitsWithoutAccessList(const std::string& strAcl)
{
    if (strAcl.size() < 4 || (strAcl.size() - 4) % 8 != 0 || Le(strAcl, 0, 4) != ACL_VERSION) return 0;
    unsigned nGroup = 0, nMask = 07;
    bool bGroup = false;
    for (size_t nAt = 4; nAt < strAcl.size(); nAt += 8) {
        const uint32_t nTag = Le(strAcl, nAt, 2), nPerm = Le(strAcl, nAt + 2, 2) & 07;
        if (nTag == ACL_GROUP_OBJ) {
            nGroup = nPerm;
            bGroup = true;
        } else if (nTag == ACL_MASK) {
            nMask = nPerm;
        }
    }
    return bGroup ? nGroup & nMask : 0;
}

void CKeptAccess::TakeFrom(const std::string& strFile, const struct stat& st) { Take(-1, strFile, st); }

void CKeptAccess::TakeFrom(int fd, const std::string& strFile)
{
    struct stat st {};
    if (fstat(fd, &st) != 0) st.st_mode = 0;  // as if nothing were there
    Take(fd, strFile, st);
}

void CKeptAccess::Take(int fd, const std::string& strFile, const struct stat& st)
{
    m_bOld = S_ISREG(st.st_mode);
    m_strFile = strFile;
    m_st = st;
    m_attrs.clear();
    m_strUnread.clear();
    m_bListUnread = false;
    m_strLost.clear();
    if (m_bOld) ReadAttributes(fd);
}

namespace {

void AddTo(std::string& strList, const std::string& strWhat) { strList += (strList.empty() ? "" : ", ") + strWhat; }

}  // namespace

void CKeptAccess::NotKept(const std::string& strWhat) { AddTo(m_strLost, strWhat); }

// From the open file fd, or the file by its name when fd is -1.
void CKeptAccess::ReadAttributes(int fd)
{
    const char* pszFile = m_strFile.c_str();
    std::string names;
    const bool bListed = ReadSized([&](char* p, size_t n) { return ListAttributes(fd, pszFile, p, n); }, names);
    if (!bListed) {
        // A file system without attributes has none to keep.
        if (errno != ENOTSUP) {
            AddTo(m_strUnread, std::string("attributes not kept (") + std::strerror(errno) + ")");
            m_bListUnread = true;
        }
        return;
    }
    // The file system lists them in its own order; they are taken (and the
    // log line names them) in one order whatever it is.
    std::vector<std::string> bufName;
    for (size_t nAt = 0; nAt < names.size(); nAt += bufName.back().size() + 1)
        bufName.emplace_back(names.c_str() + nAt);
    std::sort(bufName.begin(), bufName.end());
    for (const std::string& strName : bufName) {
        if (strName.empty() || (m_kind == COPY && strName == FILE_CAPABILITY)) continue;
        Attribute attr{strName, {}};
        const char* pszName = strName.c_str();
        if (ReadSized([&](char* p, size_t n) { return GetAttribute(fd, pszFile, pszName, p, n); }, attr.value)) {
            m_attrs.push_back(std::move(attr));
        } else if (errno != ENODATA) {  // ENODATA: removed meanwhile
            AddTo(m_strUnread, "attribute " + strName + " not kept (" + std::strerror(errno) + ")");
            m_bListUnread = m_bListUnread || strName == ACCESS_LIST;
        }
    }
}

void CKeptAccess::GiveOwnerAndGroup(int fd)
{
    if (!m_bOld) return;
    // Only root may give a file away; a member of the file's group may
    // still give it that group, so the other members can go on using it.
    if (fchown(fd, m_st.st_uid, m_st.st_gid) != 0) fchown(fd, static_cast<uid_t>(-1), m_st.st_gid);
    // A set-group-id folder hands a new file the folder's group: that group
    // could not use the old file, so the file takes the program's own.
    struct stat stNew {};
    if (fstat(fd, &stNew) == 0 && stNew.st_gid != m_st.st_gid && stNew.st_gid != getegid())
        fchown(fd, static_cast<uid_t>(-1), getegid());
}

void CKeptAccess::GiveAttributesAndMode(int fd)
{
    if (!m_bOld) {
        fchmod(fd, 0666 & ~CurrentUmask());
        return;
    }
    struct stat stNew {};
    const bool bKnown = fstat(fd, &stNew) == 0;
    const bool bOwnerKept = bKnown && stNew.st_uid == m_st.st_uid;
    const bool bGroupKept = bKnown && stNew.st_gid == m_st.st_gid;
    m_strLost.clear();
    const auto notKept = [this, bKnown](const char* pszWhat, unsigned nOld, unsigned nNow) {
        char sz[96];
        if (bKnown) std::snprintf(sz, sizeof(sz), "%s %u not kept (now %u)", pszWhat, nOld, nNow);
        else std::snprintf(sz, sizeof(sz), "%s %u not kept", pszWhat, nOld);
        NotKept(sz);
    };
    if (!bOwnerKept) notKept("owner", m_st.st_uid, stNew.st_uid);
    if (!bGroupKept) notKept("group", m_st.st_gid, stNew.st_gid);

    unsigned nMode = m_st.st_mode & 07777;
    if (m_kind == COPY) {
        nMode &= ~static_cast<unsigned>(S_ISUID | S_ISGID);
    } else {
        if (!bOwnerKept && (nMode & S_ISUID)) {
            nMode &= ~static_cast<unsigned>(S_ISUID);
            NotKept("set-user-id bit dropped");
        }
        if (!bGroupKept && (nMode & S_ISGID)) {
            nMode &= ~static_cast<unsigned>(S_ISGID);
            NotKept("set-group-id bit dropped");
        }
    }
    if (!m_strUnread.empty()) NotKept(m_strUnread);
    // The group bits of a file with an access list are its mask: without
    // the list, and without knowing what the group's own entry allowed, the
    // group gets nothing rather than the mask.
    if (m_bListUnread) nMode &= ~070u;

    for (const Attribute& attr : m_attrs) {
        if (SetAttribute(fd, attr.strName, attr.value) == 0) continue;
        NotKept("attribute " + attr.strName + " not kept (" + std::strerror(errno) + ")");
        // The mode's group bits stand for the list's mask, which may allow
        // more than the owning group had: without the list the group gets
        // only what its own entry allowed.
        if (attr.strName == ACCESS_LIST)
            nMode = (nMode & ~070u) | (GroupBitsWithoutAccessList(attr.value) << 3);
    }
    // A folder's default access list is handed to every new file; the old
    // file had none, so the new one keeps none either.
    const bool bOldList = std::any_of(m_attrs.begin(), m_attrs.end(),
                                      [](const Attribute& attr) { return attr.strName == ACCESS_LIST; });
    if (!bOldList && fgetxattr(fd, ACCESS_LIST, nullptr, 0) >= 0 && fremovexattr(fd, ACCESS_LIST) != 0)
        NotKept(std::string("folder's access list not removed (") + std::strerror(errno) + ")");

    // The mode comes last: the owner's change and the bytes cleared set-id
    // bits, and with an access list kept its mask is the mode's group bits,
    // which are the old file's own.
    fchmod(fd, nMode);
}

void CKeptAccess::LogNotKept()
{
    if (!m_strLost.empty())
        LogReport("%s: %s with %s\n", m_strFile.c_str(), m_kind == SAVE ? "saved" : "copied", m_strLost.c_str());
    m_strLost.clear();
}
