// Fuzzes the configuration-text parser: the first byte picks the CCM index,
// the rest is the text.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "model/DebugData.h"
#include "model/DevTable.h"
#include "platform/MessageBox.h"

namespace {
int SilentBox(void*, const char*, unsigned) { return IDOK; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static bool s_bInit = [] {
        SetMessageBoxHook(&SilentBox, nullptr);
        return true;
    }();
    (void)s_bInit;
    if (nSize < 1) return 0;
    const int c = pData[0] % NUM_CCM;
    FILE* fp = nSize > 1 ? fmemopen(const_cast<uint8_t*>(pData + 1), nSize - 1, "r") : nullptr;
    ParseDebugDataStream(c, fp);
    if (fp) std::fclose(fp);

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
