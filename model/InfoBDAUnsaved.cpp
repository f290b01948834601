#include "model/InfoBDAUnsaved.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "model/SiteFiles.h"

int KeepUnsavedInfoBDA(const char* pszPath, const InfoBDAHeader& iBDA, const SYSTEMTIME& st,
                       std::string& strCopyPath, int& nErrno)
{
    strCopyPath.clear();
    nErrno = 0;
    std::string strName;
    const int fd = CreateBesideFile(pszPath, "unsaved", st, strName);
    if (fd < 0) {
        nErrno = errno;
        return 0;
    }
    // The stream writes through its own duplicate, so the descriptor stays
    // ours to finish (sync, close, or remove the partial file).
    const int fdStream = dup(fd);
    FILE* fp = fdStream >= 0 ? fdopen(fdStream, "wb") : nullptr;
    if (!fp && fdStream >= 0) close(fdStream);
    bool bWritten = fp && WriteInfoBDAStream(fp, iBDA);
    int nWriteErrno = errno;
    if (fp && std::fclose(fp) != 0 && bWritten) {
        bWritten = false;
        nWriteErrno = errno;
    }
    errno = nWriteErrno;
    if (!FinishBesideFile(fd, strName, bWritten)) {
        nErrno = errno;
        return 0;
    }
    strCopyPath = strName;
    return 1;
}
