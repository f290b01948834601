/*
 * Passes each formatted report line to the platform log hook while one is set; opening and closing
 * the report do nothing.
 */
#include "model/LogReport.h"

#include <cstdarg>

#include "platform/LogHook.h"

void OpenLogReport(const char*) {}

void CloseLogReport() {}

void LogReport(const char* pszFormat, ...)
{
    if (!IsLogHookSet()) return;
    va_list args;
    va_start(args, pszFormat);
    LogHookV(pszFormat, args);
    va_end(args);
}
