#pragma once
// The poll results: per CCM, per SCM, the payload of the last successful
// reply, written by the poll thread and read by the window thread and the
// e-board sender. Every shared field is atomic (relaxed): a reader may see a
// reply half-updated, byte by byte, but never a torn byte and never a race.
#include <atomic>
#include <cstdint>

#include "model/DevTable.h"

constexpr int SCM_RES_BYTES = 890;  // reply payload of one SCM

// Payload offsets of the status bytes.
constexpr int RES_OFS_FLAG = 0;       // SCM flag byte
constexpr int RES_OFS_USM = 1;        // USM index d at d + 1
constexpr int RES_OFS_LGM = 128;      // LGM index d at d + 128

struct SCMStatus {
    std::atomic<int32_t> bValid;                   // 1 once a poll succeeded; never reset
    std::atomic<uint8_t> bufRes[SCM_RES_BYTES];    // last successful reply payload
};

struct CCMStatus {
    SCMStatus bufSCM[NUM_SCM];
    std::atomic<int32_t> nLastResult;  // receive error code of the CCM's latest poll
};

struct StatusBuf {
    CCMStatus bufCCM[NUM_CCM];
    CCMStatus& operator[](int idxCCM) { return bufCCM[idxCCM]; }
    const CCMStatus& operator[](int idxCCM) const { return bufCCM[idxCCM]; }
};

inline uint8_t ReadResByte(const SCMStatus& st, int nOffset)
{
    return st.bufRes[nOffset].load(std::memory_order_relaxed);
}

inline void WriteResByte(SCMStatus& st, int nOffset, uint8_t by)
{
    st.bufRes[nOffset].store(by, std::memory_order_relaxed);
}

// Copies a whole reply payload into the block.
inline void StoreRes(SCMStatus& st, const uint8_t* pPayload)
{
    for (int i = 0; i < SCM_RES_BYTES; ++i) st.bufRes[i].store(pPayload[i], std::memory_order_relaxed);
}
