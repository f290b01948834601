#include "editor/SaveAtStop.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "model/InfoBDA.h"
#include "model/InfoBDAUnsaved.h"
#include "model/LogReport.h"
#include "platform/Cp949.h"
#include "platform/FileSys.h"
#include "platform/TimeUtil.h"

namespace {

// The log sink keeps nothing, and no window can show it at a stop: the line
// also goes to the standard error, which a supervisor's journal keeps.
void Report(const std::string& strLine)
{
    LogReport("%s\n", strLine.c_str());
    std::fprintf(stderr, "parvio: %s\n", strLine.c_str());
}

}  // namespace

int SaveDrawingsAtStop()
{
    std::string strError;
    if (SaveInfoBDA(&strError)) return 1;
    char szPath[MAX_PATH];
    // A working folder whose path does not fit still takes the copy by the
    // file's own name.
    if (!PathInCurrentDirectory(szPath, INFOBDA_FILE_NAME)) std::snprintf(szPath, sizeof(szPath), "%s", INFOBDA_FILE_NAME);
    SYSTEMTIME st;
    GetLocalTime(&st);
    std::string strCopy;
    int nErrno = 0;
    // The reason is the operator's, in code page 949; the line is UTF-8.
    const std::string strWhy = "InfoBDA.dat was not saved at the stop (" + Cp949ToUtf8(strError) + ")";
    if (KeepUnsavedInfoBDA(szPath, g_InfoBDA, st, strCopy, nErrno))
        Report(strWhy + "; the edits are kept in " + strCopy);
    else
        Report(strWhy + "; the edits could not be kept beside it either (" + std::strerror(nErrno) +
               "): they are lost");
    return 0;
}
