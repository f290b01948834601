// Scans arbitrary received bytes for a response frame. The first input byte
// picks the command byte of the request; the rest is what "arrived". The
// bytes are placed at the end of an exactly sized heap block so any read
// past them is caught.
#include <cstdint>
#include <cstring>
#include <vector>

#include "comm/NetPkt.h"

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
    } else if (idx != -1) {
        __builtin_trap();
    }
    return 0;
}
