/*
 * Builds and recognises the controller link's frames. BuildFrame lays out the start mark, LEN,
 * code, both parameters, payload, CRC and end mark. FindRequest scans received bytes for the first
 * candidate whose length, CRC and end mark all check out. Both run Crc16 over the same span, from
 * the LEN field through the end of the payload, so a frame made by BuildFrame passes FindRequest's
 * checks.
 */
#include "CcmFrame.h"

#include <cstring>

namespace ccmsim {

namespace {
const uint8_t kStart[4] = {'d', 'j', 'H', 'S'};
const uint8_t kEnd[4] = {'s', 'w', 'D', 'J'};
constexpr size_t kOverhead = 12;  // marks, LEN and CRC
}  // namespace

uint16_t Crc16(const uint8_t* p, size_t n)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // Works bit by bit, least significant bit first: shift right, and XOR in 0x8408 whenever
        // the bit shifted out was 1.
        for (int nBit = 0; nBit < 8; ++nBit) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0x8408) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

std::vector<uint8_t> BuildFrame(uint8_t byCode, uint8_t byP1, uint8_t byP2, const uint8_t* pPayload, size_t nPayload)
{
    if (nPayload > 0xFFFF - 3) nPayload = 0xFFFF - 3;  // LEN is a 16-bit field
    const size_t nLen = 3 + nPayload;
    std::vector<uint8_t> buf(nLen + kOverhead);
    std::memcpy(buf.data(), kStart, 4);
    buf[4] = static_cast<uint8_t>(nLen >> 8);
    buf[5] = static_cast<uint8_t>(nLen & 0xFF);
    buf[6] = byCode;
    buf[7] = byP1;
    buf[8] = byP2;
    if (nPayload) std::memcpy(buf.data() + 9, pPayload, nPayload);
    // The CRC covers bytes 4 through 8 + nPayload, which is nLen + 2 bytes. For example, an
    // 890-byte payload gives nLen 893, a CRC over 895 bytes stored at bytes 899 and 900, and the
    // end mark at 901..904, for a 905-byte frame.
    uint16_t crc = Crc16(buf.data() + 4, nLen + 2);
    buf[nLen + 6] = static_cast<uint8_t>(crc >> 8);
    buf[nLen + 7] = static_cast<uint8_t>(crc & 0xFF);
    std::memcpy(buf.data() + nLen + 8, kEnd, 4);
    return buf;
}

std::optional<Request> FindRequest(const uint8_t* p, size_t n)
{
    for (size_t i = 0; i + kOverhead <= n; ++i) {
        if (std::memcmp(p + i, kStart, 4) != 0) continue;
        size_t nLen = static_cast<size_t>(p[i + 4]) << 8 | p[i + 5];
        // A frame that is not fully received yet is not waited for here; the scan moves on, and
        // the caller retries once more bytes arrive.
        if (nLen < 3 || i + nLen + kOverhead > n) continue;  // needs code and both parameters
        uint16_t crc = static_cast<uint16_t>(p[i + nLen + 6] << 8 | p[i + nLen + 7]);
        if (Crc16(p + i + 4, nLen + 2) != crc) continue;
        if (std::memcmp(p + i + nLen + 8, kEnd, 4) != 0) continue;
        // The offset and length together let the caller drop everything up to the frame's last
        // byte.
        return Request{i, nLen + kOverhead, p[i + 6], p[i + 7], p[i + 8]};
    }
    return std::nullopt;
}

}  // namespace ccmsim
