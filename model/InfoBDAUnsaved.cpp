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
    CNewSiteFile copy;
    if (copy.Create(pszPath, 0644) < 0) {
        nErrno = errno;
        return 0;
    }
    // The stream writes through its own duplicate, so the descriptor stays
    // the new file's to finish.
    const int fdStream = dup(copy.Fd());
    FILE* fp = fdStream >= 0 ? fdopen(fdStream, "wb") : nullptr;
    if (!fp && fdStream >= 0) close(fdStream);
    bool bWritten = fp && WriteInfoBDAStream(fp, iBDA);
    int nWriteErrno = errno;
    if (fp && std::fclose(fp) != 0 && bWritten) {
        bWritten = false;
        nWriteErrno = errno;
    }
    if (!bWritten) {
        nErrno = nWriteErrno;
        return 0;
    }
    if (!copy.PublishBeside("unsaved", st, strCopyPath)) {
        nErrno = errno;
        return 0;
    }
    return 1;
}
