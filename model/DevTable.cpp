/*
 * Holds the one global device table and counts its records in use: a record counts only when its
 * own bUse and that of each record above it (its CCM and, for a device, its SCM) are exactly 1.
 * Names are formatted with a bound, so they never overrun their 24 bytes.
 */
#include "model/DevTable.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

DevTable g_DevTable;

void ResetDevTable() { std::memset(&g_DevTable, 0, sizeof(g_DevTable)); }

int32_t CountSCM()
{
    int32_t n = 0;
    for (int c = 0; c < NUM_CCM; ++c) {
        if (g_DevTable.stCCM[c].bUse != 1) continue;
        for (int s = 0; s < NUM_SCM; ++s)
            if (g_DevTable.stSCM[c][s].bUse == 1) ++n;
    }
    return n;
}

namespace {
template <typename Rec>
int32_t CountDevices(const Rec (&tbl)[NUM_CCM][NUM_SCM][NUM_DEV])
{
    int32_t n = 0;
    for (int c = 0; c < NUM_CCM; ++c) {
        if (g_DevTable.stCCM[c].bUse != 1) continue;
        for (int s = 0; s < NUM_SCM; ++s) {
            if (g_DevTable.stSCM[c][s].bUse != 1) continue;
            for (int d = 0; d < NUM_DEV; ++d)
                if (tbl[c][s][d].bUse == 1) ++n;
        }
    }
    return n;
}
}  // namespace

int32_t CountUSM() { return CountDevices(g_DevTable.stUSM); }
int32_t CountLGM() { return CountDevices(g_DevTable.stLGM); }

void FormatName24(char (&szName)[24], const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    // A longer name is cut to 23 characters, and the last byte is always NUL.
    std::vsnprintf(szName, sizeof(szName), pszFormat, args);
    va_end(args);
}
