// Fuzzes the drawing-file loader with arbitrary file contents. Whatever it
// accepts must be safe to walk the way the windows, counts and editor do.
#include <cstdint>
#include <cstdio>

#include "model/InfoBDA.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static InfoBDAHeader s_h{};
    FILE* fp = nSize > 0 ? fmemopen(const_cast<uint8_t*>(pData), nSize, "rb") : nullptr;
    InfoBDAReject nReject = INFOBDA_NO_MEMORY;
    const int nLoaded = LoadInfoBDAStream(fp, s_h, &nReject);
    if (fp) std::fclose(fp);
    // The reason agrees with the result: every refusal names one.
    if ((nLoaded == 1) != (nReject == INFOBDA_TAKEN)) __builtin_trap();
    if (!nLoaded) {
        if (s_h.pBDI || s_h.nSlotAlloc || s_h.nMainBDI) __builtin_trap();
        if (nSize < INFOBDA_HEADER_BYTES && nReject != INFOBDA_SHORT_HEADER && nReject != INFOBDA_MISSING)
            __builtin_trap();
        return 0;
    }
    if (InfoBDAFileLength(s_h) > static_cast<int64_t>(nSize)) __builtin_trap();
    long nSum = 0;
    for (int32_t k = 0; k < s_h.nMainBDI; ++k) {
        const int32_t idxSlot = SlotOfPosition(s_h, k, -1);
        if (idxSlot < 0) __builtin_trap();
        for (int32_t j = 0; j < s_h.nSubBDI[k]; ++j)
            if (SlotOfPosition(s_h, k, j) < 0) __builtin_trap();
        const BDInfo& r = s_h.pBDI[idxSlot];
        for (int32_t i = 0; i < r.nDI; ++i) nSum += r.pDI[i].nX;  // touches every counted placement
    }
    FreeInfoBDA(s_h);
    static volatile long s_nSink;
    s_nSink = nSum;  // keeps the walk from being optimised away
    return 0;
}
