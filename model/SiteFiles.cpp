#include "model/SiteFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/Cp949.h"

namespace {

// Names tried before giving up: one a second is the usual case, the
// suffixes only cover several copies within the same second.
constexpr int MAX_COPY_NAMES = 1000;

// The file's directory entry reaches the disk with its contents.
void SyncDirectoryOf(const std::string& strPath)
{
    const size_t nSlash = strPath.rfind('/');
    const std::string strDir = nSlash == std::string::npos ? "." : strPath.substr(0, nSlash + 1);
    const int fd = open(strDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

std::string FileNameOf(const std::string& strPath)
{
    const size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
}

}  // namespace

int CreateBesideFile(const char* pszPath, const char* pszTag, const SYSTEMTIME& st, std::string& strName)
{
    char szStamp[32];
    std::snprintf(szStamp, sizeof(szStamp), "%04u%02u%02u-%02u%02u%02u", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond);
    const std::string strBase = std::string(pszPath) + "." + pszTag + "-" + szStamp;
    // O_EXCL: a name that exists is never reused.
    for (int n = 1; n <= MAX_COPY_NAMES; ++n) {
        strName = n == 1 ? strBase : strBase + "-" + std::to_string(n);
        const int fd = open(strName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    strName.clear();
    return -1;
}

int FinishBesideFile(int fd, const std::string& strName, bool bWritten)
{
    bool bOk = bWritten && fsync(fd) == 0;
    int nErrno = bOk ? 0 : errno;
    if (close(fd) != 0 && bOk) {
        bOk = false;
        nErrno = errno;
    }
    if (!bOk) {
        unlink(strName.c_str());
        errno = nErrno;
        return 0;
    }
    SyncDirectoryOf(strName);
    return 1;
}

std::string SitePathForMessage(const std::string& strPath)
{
    std::string strCp949;
    if (Utf8ToCp949(strPath, strCp949)) return strPath;
    return FileNameOf(strPath) + " (작업 폴더)";
}
