#include "model/InfoBDAUnsaved.h"

#include <cerrno>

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
    if (!WriteInfoBDAFd(copy.Fd(), iBDA)) {
        nErrno = errno;
        return 0;
    }
    if (!copy.PublishBeside("unsaved", st, strCopyPath)) {
        nErrno = errno;
        return 0;
    }
    return 1;
}
