#include "platform/FileSys.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

uint32_t GetCurrentDirectoryA(uint32_t nBufferLength, char* lpBuffer)
{
    std::string strDir;
    std::string strBuf(MAX_PATH, '\0');
    for (;;) {
        if (getcwd(strBuf.data(), strBuf.size()) != nullptr) {
            strDir = strBuf.c_str();
            break;
        }
        if (errno != ERANGE) return 0;
        strBuf.assign(strBuf.size() * 2, '\0');
    }
    if (strDir.size() + 1 > nBufferLength) {
        if (lpBuffer && nBufferLength > 0) lpBuffer[0] = '\0';
        return static_cast<uint32_t>(strDir.size() + 1);
    }
    std::memcpy(lpBuffer, strDir.c_str(), strDir.size() + 1);
    return static_cast<uint32_t>(strDir.size());
}

int PathFileExistsA(const char* pszPath)
{
    // The entry itself, not what a link leads to: a name that cannot be
    // followed must reach the code that opens it, which says why it cannot
    // be read, instead of being passed over as if it were not there.
    struct stat st;
    return (pszPath && lstat(pszPath, &st) == 0) ? 1 : 0;
}

int JoinPath(char (&szPath)[MAX_PATH], const char* pszDir, const char* pszFile)
{
    int n = std::snprintf(szPath, MAX_PATH, "%s/%s", pszDir, pszFile);
    if (n < 0 || n >= static_cast<int>(MAX_PATH)) {
        szPath[0] = '\0';
        return 0;
    }
    return 1;
}

int PathInCurrentDirectory(char (&szPath)[MAX_PATH], const char* pszFile)
{
    char szDir[MAX_PATH];
    uint32_t n = GetCurrentDirectoryA(MAX_PATH, szDir);
    if (n == 0 || n >= MAX_PATH) {
        szPath[0] = '\0';
        return 0;
    }
    return JoinPath(szPath, szDir, pszFile);
}
