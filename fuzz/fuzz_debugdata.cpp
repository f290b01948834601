// Fuzzes the configuration-text parser: the first byte picks the CCM index,
// the rest is the text.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "model/DebugData.h"
#include "model/DevTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1) return 0;
    const int c = pData[0] % NUM_CCM;
    FILE* fp = nSize > 1 ? fmemopen(const_cast<uint8_t*>(pData + 1), nSize - 1, "r") : nullptr;
    DebugDataErrors errors;
    ParseDebugDataStream(c, fp, errors);
    if (fp) std::fclose(fp);
    // The operator's message lists a bounded number of lines, in file order.
    if (errors.lines.size() > DebugDataErrors::MAX_LISTED ||
        errors.nTotal < static_cast<int64_t>(errors.lines.size()))
        __builtin_trap();
    for (size_t i = 1; i < errors.lines.size(); ++i)
        if (errors.lines[i].nLine < errors.lines[i - 1].nLine) __builtin_trap();
    if (errors.nTotal > 0 && DebugDataErrorMessage("DebugData_CCM1.txt", errors).empty()) __builtin_trap();

    // What the rest of the system relies on after loading.
    int32_t nSCM = 0;
    for (int s = 0; s < NUM_SCM; ++s) {
        const SCMInfo& scm = g_DevTable.stSCM[c][s];
        if (scm.bUse) {
            ++nSCM;
            if (scm.byDevID != s + 1) __builtin_trap();
        }
        for (int d = 0; d < NUM_DEV; ++d) {
            const USMInfo& usm = g_DevTable.stUSM[c][s][d];
            if (usm.bUse && (usm.byDevID != d + 1 || std::memchr(usm.szName, 0, 24) == nullptr)) __builtin_trap();
            const LGMInfo& lgm = g_DevTable.stLGM[c][s][d];
            if (lgm.bUse && lgm.byDevID != d + LGM_ID_BASE) __builtin_trap();
        }
    }
    if (nSCM != g_DevTable.nSCM[c] || g_DevTable.stCCM[c].bUse != 1) __builtin_trap();
    return 0;
}
