// Scans arbitrary received bytes for a response frame, then takes the
// payload of an accepted poll reply into an SCM's status block as the link
// manager does. The first input byte picks the command byte of the request;
// the rest is what "arrived" and fills the receive buffer exactly, so any
// read past it is caught.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "comm/NetPkt.h"
#include "comm/StatusBuf.h"

namespace {

constexpr uint8_t CANARY = 0xA5;

// Takes the payload of the frame at idx into a status block filled with a
// canary and checks every byte of the block: the first nPayload bytes are
// the buffer's from the payload on, every later byte is 0.
void CheckTake(const std::vector<uint8_t>& buf, int idx, int nPayload)
{
    std::vector<std::atomic<uint8_t>> bufRes(SCM_RES_BYTES);
    for (auto& by : bufRes) by.store(CANARY);
    const uint8_t byFlag =
        TakeResPayload(buf.data(), static_cast<int>(buf.size()), idx, bufRes.data(), SCM_RES_BYTES);
    const size_t idxPayload = static_cast<size_t>(idx) + NET_PKT_OFS_PAYLOAD;
    for (int i = 0; i < SCM_RES_BYTES; ++i) {
        const uint8_t byWant = i < nPayload ? buf[idxPayload + i] : 0;
        if (bufRes[i].load() != byWant) __builtin_trap();
    }
    if (byFlag != (nPayload > 0 ? buf[idxPayload] : 0)) __builtin_trap();
}

int Clamp(int n, int nLow, int nHigh) { return n < nLow ? nLow : (n > nHigh ? nHigh : n); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0) return 0;
    const uint8_t byCmd = pData[0];
    const size_t nGot = nSize - 1;
    std::vector<uint8_t> buf(pData + 1, pData + nSize);
    int bNAck = -1;
    const int idx = FindNetResPkt(buf.data(), static_cast<int>(nGot), byCmd, &bNAck);
    if (bNAck != 0 && bNAck != 1) __builtin_trap();
    if (idx >= 0) {
        // An accepted frame lies whole inside what arrived and is intact.
        const size_t i = static_cast<size_t>(idx);
        if (i + 12 > nGot) __builtin_trap();
        const size_t nLen = buf[i + 4] * 256u + buf[i + 5];
        if (i + nLen + 12 > nGot) __builtin_trap();
        if (std::memcmp(&buf[i], "djHS", 4) != 0 || std::memcmp(&buf[i + nLen + 8], "swDJ", 4) != 0)
            __builtin_trap();
        const uint16_t wCrc = Crc16(&buf[i + 4], static_cast<uint32_t>(nLen + 2));
        if (wCrc != buf[i + nLen + 6] * 256u + buf[i + nLen + 7]) __builtin_trap();
        const uint8_t byWant = byCmd == 1 ? 0x11 : 0x31;
        if ((buf[i + 6] != byWant) != (bNAck == 1)) __builtin_trap();
        // A poll reply lands as its payload says: LEN counts the code and
        // the two parameters before it.
        if (buf[i + NET_PKT_OFS_CODE] == NET_RES_POLL)
            CheckTake(buf, idx, Clamp(static_cast<int>(nLen) - 3, 0, SCM_RES_BYTES));
    } else if (idx != -1) {
        __builtin_trap();
    }

    // A frame start near the end of a full receive buffer (as far as its
    // LEN field still fits) whose LEN reaches past it: the copy stops at
    // the buffer's end. The command byte picks how near.
    const int idxNearEnd = static_cast<int>(nGot) - 6 - byCmd % 32;
    if (idxNearEnd >= 0) {
        const int nLen = buf[idxNearEnd + 4] * 256 + buf[idxNearEnd + 5];
        const int nInBuf = static_cast<int>(nGot) - idxNearEnd - NET_PKT_OFS_PAYLOAD;
        CheckTake(buf, idxNearEnd, Clamp(nLen - 3 < nInBuf ? nLen - 3 : nInBuf, 0, SCM_RES_BYTES));
    }
    return 0;
}
