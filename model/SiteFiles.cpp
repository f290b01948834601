#include "model/SiteFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Cp949.h"
#include "platform/StopRequest.h"

SiteFileFaults g_siteFileFaults;

namespace {

// Names tried before giving up: one a second is the usual case, the
// suffixes only cover several copies within the same second.
constexpr int MAX_COPY_NAMES = 1000;
// Temporary names tried before giving up; each is one of 62^6.
constexpr int MAX_TEMP_NAMES = 100;

constexpr const char* TEMP_TAG = ".saving-";
constexpr size_t TEMP_SUFFIX_LEN = 6;
constexpr char TEMP_LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string DirOf(const std::string& strPath)
{
    const size_t nSlash = strPath.rfind('/');
    if (nSlash == std::string::npos) return ".";
    return nSlash == 0 ? "/" : strPath.substr(0, nSlash);
}

std::string FileNameOf(const std::string& strPath)
{
    const size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
}

// The file's directory entry reaches the disk with its contents.
void SyncDirectory(const std::string& strDir)
{
    const int fd = open(strDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

std::string TempNameBeside(const std::string& strBeside)
{
    thread_local std::mt19937 gen{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof(TEMP_LETTERS) - 2);
    std::string str = strBeside + TEMP_TAG;
    for (size_t i = 0; i < TEMP_SUFFIX_LEN; ++i) str += TEMP_LETTERS[pick(gen)];
    return str;
}

bool IsTempLetter(char c) { return c != '\0' && std::strchr(TEMP_LETTERS, c) != nullptr; }

// Whether strName is "<strBase>.saving-" and six letters or digits.
bool IsLeftoverName(const std::string& strName, const std::string& strBase)
{
    const std::string strPrefix = strBase + TEMP_TAG;
    if (strName.size() != strPrefix.size() + TEMP_SUFFIX_LEN || strName.compare(0, strPrefix.size(), strPrefix) != 0)
        return false;
    for (size_t i = strPrefix.size(); i < strName.size(); ++i)
        if (!IsTempLetter(strName[i])) return false;
    return true;
}

// The test seam: a call made to fail with nErrno.
int Failed(int nErrno)
{
    errno = nErrno;
    return -1;
}

// A file system without unnamed files says so with one of these.
bool MeansNoUnnamedFiles(int nErrno) { return nErrno == EOPNOTSUPP || nErrno == EISDIR || nErrno == EINVAL; }

// A file system without hard links says so with one of these.
bool MeansNoHardLinks(int nErrno) { return nErrno == EPERM || nErrno == EOPNOTSUPP || nErrno == EMLINK || nErrno == ENOSYS; }

}  // namespace

CNewSiteFile::~CNewSiteFile() { Discard(); }

int CNewSiteFile::Create(const std::string& strBeside, unsigned nMode)
{
    Discard();
    m_strBeside = strBeside;
    m_bSynced = false;
    m_fd = g_siteFileFaults.nTmpFileOpen
               ? Failed(g_siteFileFaults.nTmpFileOpen)
               : open(DirOf(strBeside).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(nMode));
    if (m_fd < 0 && MeansNoUnnamedFiles(errno)) {
        for (int n = 0; n < MAX_TEMP_NAMES; ++n) {
            const std::string strTemp = TempNameBeside(strBeside);
            m_fd = open(strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(nMode));
            if (m_fd >= 0) {
                m_strTemp = strTemp;
                break;
            }
            if (errno != EEXIST) return -1;
        }
    }
    if (m_fd >= 0 && g_siteFileFaults.pfnMade) g_siteFileFaults.pfnMade(m_fd);
    return m_fd;
}

int CNewSiteFile::Sync()
{
    if (m_fd < 0) {
        errno = EBADF;
        return 0;
    }
    if (!m_bSynced && fsync(m_fd) != 0) return 0;
    m_bSynced = true;
    return 1;
}

// Gives the file (still open, synced) the name strName, never replacing
// what is there (EEXIST). 1, or 0 with errno set.
int CNewSiteFile::LinkTo(const std::string& strName)
{
    if (m_strTemp.empty()) {
        // An unnamed file gets its first name through its descriptor: with
        // AT_EMPTY_PATH where the program may use it (as root), through
        // /proc otherwise.
        if ((g_siteFileFaults.nLinkEmptyPath ? Failed(g_siteFileFaults.nLinkEmptyPath)
                                             : linkat(m_fd, "", AT_FDCWD, strName.c_str(), AT_EMPTY_PATH)) == 0)
            return 1;
        if (errno == EEXIST) return 0;
        const std::string strSelf = "/proc/self/fd/" + std::to_string(m_fd);
        return linkat(AT_FDCWD, strSelf.c_str(), AT_FDCWD, strName.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 1 : 0;
    }
    if ((g_siteFileFaults.nLink ? Failed(g_siteFileFaults.nLink) : link(m_strTemp.c_str(), strName.c_str())) == 0) {
        unlink(m_strTemp.c_str());
        m_strTemp.clear();
        return 1;
    }
    if (!MeansNoHardLinks(errno)) return 0;
    if (renameat2(AT_FDCWD, m_strTemp.c_str(), AT_FDCWD, strName.c_str(), RENAME_NOREPLACE) != 0) return 0;
    m_strTemp.clear();
    return 1;
}

int CNewSiteFile::PublishBeside(const char* pszTag, const SYSTEMTIME& st, std::string& strName)
{
    strName.clear();
    int nErrno = 0;
    if (!Sync()) {
        nErrno = errno;
    } else {
        char szStamp[32];
        std::snprintf(szStamp, sizeof(szStamp), "%04u%02u%02u-%02u%02u%02u", st.wYear, st.wMonth, st.wDay,
                      st.wHour, st.wMinute, st.wSecond);
        const std::string strBase = m_strBeside + "." + pszTag + "-" + szStamp;
        nErrno = EEXIST;  // every name taken
        for (int n = 1; n <= MAX_COPY_NAMES; ++n) {
            const std::string strTry = n == 1 ? strBase : strBase + "-" + std::to_string(n);
            if (LinkTo(strTry)) {
                strName = strTry;
                nErrno = 0;
                break;
            }
            if (errno != EEXIST) {
                nErrno = errno;
                break;
            }
        }
    }
    if (nErrno != 0) {
        Discard();
        errno = nErrno;
        return 0;
    }
    close(m_fd);
    m_fd = -1;
    SyncDirectory(DirOf(strName));
    return 1;
}

int CNewSiteFile::Replace()
{
    int nErrno = 0;
    if (!Sync()) nErrno = errno;
    // An unnamed file cannot replace a name in one step: it is named beside
    // first, and only that name is renamed over the old file.
    for (int n = 0; nErrno == 0 && m_strTemp.empty() && n < MAX_TEMP_NAMES; ++n) {
        const std::string strTemp = TempNameBeside(m_strBeside);
        if (LinkTo(strTemp)) m_strTemp = strTemp;
        else if (errno != EEXIST) nErrno = errno;
    }
    if (nErrno == 0 && m_strTemp.empty()) nErrno = EEXIST;
    if (nErrno == 0 && std::rename(m_strTemp.c_str(), m_strBeside.c_str()) != 0) nErrno = errno;
    if (nErrno != 0) {
        Discard();
        errno = nErrno;
        return 0;
    }
    m_strTemp.clear();
    close(m_fd);
    m_fd = -1;
    SyncDirectory(DirOf(m_strBeside));
    return 1;
}

void CNewSiteFile::Discard()
{
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    if (!m_strTemp.empty()) unlink(m_strTemp.c_str());
    m_strTemp.clear();
}

void RemoveSaveLeftovers(const std::string& strPath)
{
    const std::string strBase = FileNameOf(strPath);
    DIR* pDir = opendir(DirOf(strPath).c_str());
    if (!pDir) return;
    const int fdDir = dirfd(pDir);
    while (const dirent* pEntry = readdir(pDir)) {
        if (!IsLeftoverName(pEntry->d_name, strBase)) continue;
        struct stat st;
        if (fstatat(fdDir, pEntry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        // Thousands of names can lie here: a stop that comes meanwhile ends
        // the clean-up at the next one.
        if (IsStopRequestedBefore("remove-leftover")) break;
        unlinkat(fdDir, pEntry->d_name, 0);
    }
    closedir(pDir);
}

bool ResolveLinks(const std::string& strPath, std::string* pstrFile)
{
    std::string strCur = strPath;
    for (int nHop = 0; nHop <= 40; ++nHop) {
        struct stat st;
        if (lstat(strCur.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *pstrFile = strCur;
            return true;
        }
        char szTarget[4096];
        const ssize_t n = readlink(strCur.c_str(), szTarget, sizeof(szTarget));
        if (n < 0) return false;
        if (n == 0 || static_cast<size_t>(n) >= sizeof(szTarget)) {
            errno = n == 0 ? ENOENT : ENAMETOOLONG;
            return false;
        }
        std::string strTarget(szTarget, static_cast<size_t>(n));
        const size_t nSlash = strCur.rfind('/');
        if (strTarget[0] != '/' && nSlash != std::string::npos) strTarget = strCur.substr(0, nSlash + 1) + strTarget;
        strCur = strTarget;
    }
    errno = ELOOP;
    return false;
}

std::string SitePathForMessage(const std::string& strPath)
{
    std::string strCp949;
    if (Utf8ToCp949(strPath, strCp949)) return strPath;
    return FileNameOf(strPath) + " (작업 폴더)";
}
