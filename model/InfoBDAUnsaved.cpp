#include "model/InfoBDAUnsaved.h"

#include <cerrno>
#include <sys/stat.h>

#include "model/KeptAccess.h"
#include "model/SiteFiles.h"

int KeepUnsavedInfoBDA(const char* pszPath, const InfoBDAHeader& iBDA, const SYSTEMTIME& st,
                       std::string& strCopyPath, int& nErrno)
{
    strCopyPath.clear();
    nErrno = 0;
    // The copy is for whoever may use the drawing file (the file a link
    // leads to), never for more.
    CKeptAccess access(CKeptAccess::COPY);
    struct stat stFile;
    if (stat(pszPath, &stFile) == 0) access.TakeFrom(pszPath, stFile);
    CNewSiteFile copy;
    if (copy.Create(pszPath, 0600) < 0) {
        nErrno = errno;
        return 0;
    }
    access.GiveOwnerAndGroup(copy.Fd());
    if (!WriteInfoBDAFd(copy.Fd(), iBDA)) {
        nErrno = errno;
        return 0;
    }
    access.GiveAttributesAndMode(copy.Fd());
    if (!copy.PublishBeside("unsaved", st, strCopyPath)) {
        nErrno = errno;
        return 0;
    }
    access.LogNotKept();
    return 1;
}
