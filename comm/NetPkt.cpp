/*
 * Builds payload-less request frames, finds the first complete reply frame in a receive buffer,
 * and copies that reply's payload out. The CRC lookup table is computed at compile time.
 */
#include "comm/NetPkt.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "model/LogReport.h"

const uint8_t NET_PKT_STX[4] = {'d', 'j', 'H', 'S'};
const uint8_t NET_PKT_ETX[4] = {'s', 'w', 'D', 'J'};

namespace {

constexpr std::array<uint16_t, 256> MakeCrcTable()
{
    std::array<uint16_t, 256> tab{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i;
        // Each entry comes from eight right shifts of the byte, XORing in 0x8408 whenever a 1 bit
        // drops out.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0x8408 : c >> 1;
        tab[i] = static_cast<uint16_t>(c);
    }
    return tab;
}

constexpr std::array<uint16_t, 256> g_tabCrc16 = MakeCrcTable();

}  // namespace

uint16_t Crc16(const uint8_t* pData, uint32_t nLength)
{
    uint16_t wCrc = 0xFFFF;
    for (uint32_t i = 0; i < nLength; ++i)
        wCrc = static_cast<uint16_t>((wCrc >> 8) ^ g_tabCrc16[(wCrc ^ pData[i]) & 0xFF]);
    return wCrc;
}

int MakeNetReqPkt(uint8_t* pBufSnd, const InProcNetReq& iReq)
{
    // LEN 3 covers the code and both parameters. The CRC then sits at offsets 9–10 and the end
    // mark at 11–14, for 15 bytes in all.
    const int nLen = 3;
    pBufSnd[NET_PKT_OFS_CODE] = static_cast<uint8_t>(iReq.nCmd);
    pBufSnd[NET_PKT_OFS_P1] = static_cast<uint8_t>(iReq.nP1);
    pBufSnd[NET_PKT_OFS_P2] = static_cast<uint8_t>(iReq.nNum);
    pBufSnd[NET_PKT_OFS_LEN] = static_cast<uint8_t>(nLen >> 8);
    pBufSnd[NET_PKT_OFS_LEN + 1] = static_cast<uint8_t>(nLen);
    // The CRC covers 5 bytes from offset 4: LEN, code, P1 and P2.
    const uint16_t wCrc = Crc16(pBufSnd + NET_PKT_OFS_LEN, nLen + 2);
    pBufSnd[nLen + 6] = static_cast<uint8_t>(wCrc >> 8);
    pBufSnd[nLen + 7] = static_cast<uint8_t>(wCrc);
    std::memcpy(pBufSnd + nLen + 8, NET_PKT_ETX, 4);
    return nLen + NET_PKT_OVERHEAD;
}

int FindNetResPkt(const uint8_t* pBufRcv, int nGot, uint8_t byCmdSent, int* pbNAck)
{
    *pbNAck = 0;
    // Indexes are kept in 64 bits: LEN may be up to 65535 next to any offset.
    const int64_t nAvail = nGot;
    // Stopping 6 short keeps the start mark, both LEN bytes and the code byte inside the received
    // data.
    for (int64_t i = 0; i < nAvail - 6; ++i) {
        const uint8_t* p = pBufRcv + i;
        if (std::memcmp(p, NET_PKT_STX, 4) != 0) continue;
        const int64_t nLen = p[4] * 256 + p[5];
        // With LEN 3 at offset 0, at least 15 bytes must have arrived. Until they have, the scan
        // moves on to later offsets.
        if (nAvail < i + nLen + NET_PKT_OVERHEAD) continue;
        const uint16_t wCrc = Crc16(p + 4, static_cast<uint32_t>(nLen + 2));
        // A CRC or end-mark mismatch rejects only this candidate. Scanning goes on from the next
        // byte, because the marks may also appear inside a payload.
        if (wCrc != p[nLen + 6] * 256 + p[nLen + 7]) continue;
        if (std::memcmp(p + nLen + 8, NET_PKT_ETX, 4) != 0) continue;

        const uint8_t byCode = p[NET_PKT_OFS_CODE];
        if (byCmdSent == NET_CMD_POLL) {
            if (byCode != NET_RES_POLL) {
                *pbNAck = 1;
                LogReport("bNAck 1\n");
            }
        } else if (byCode != NET_RES_OTHER) {
            *pbNAck = 1;
            LogReport("bNAck 2, %02x\n", byCode);
        }
        // A NAK frame still returns its offset.
        return static_cast<int>(i);
    }
    return -1;
}

uint8_t TakeResPayload(const uint8_t* pBufRcv, int nBufBytes, int idxRes, std::atomic<uint8_t>* pBufRes,
                       int nResBytes)
{
    const int idxPayload = idxRes + NET_PKT_OFS_PAYLOAD;
    const int nLen = pBufRcv[idxRes + NET_PKT_OFS_LEN] * 256 + pBufRcv[idxRes + NET_PKT_OFS_LEN + 1];
    // The count is LEN minus 3, capped by the buffer bytes after the payload offset, and then
    // clamped to 0..nResBytes. For example, LEN 3 gives 0, which leaves the destination all zero
    // and returns 0.
    const int nPayload = std::clamp(std::min(nLen - 3, nBufBytes - idxPayload), 0, nResBytes);
    for (int i = 0; i < nResBytes; ++i)
        pBufRes[i].store(i < nPayload ? pBufRcv[idxPayload + i] : 0, std::memory_order_relaxed);
    return nPayload > 0 ? pBufRcv[idxPayload] : 0;
}
