/*
 * Holds the board's host entries and builds its text frame, with the colour bytes ahead of the
 * characters.
 */
#include "comm/EBoardPacket.h"

#include <cstring>

const EBoardHost EBoardHostDefault[NUM_EBOARD] = {{"127.0.0.1", 5000, 0}};
EBoardHost g_bufEBoardHost[NUM_EBOARD];

int MakeEBoardPacket(int nAddr, const char* pszMsg, const int32_t* bufClr, uint8_t* pOut)
{
    static const uint8_t s_fixed[12] = {0x54, 0x00, 0x01, 0xF0, 0x93, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00};
    const int n = static_cast<int>(std::strlen(pszMsg));
    // L counts the twelve fixed bytes plus one colour byte and one text byte per character: a
    // 24-character text gives L 60 (0x00 0x3C) and a 67-byte frame.
    const int nL = 2 * n + 12;
    uint8_t* p = pOut;
    *p++ = 0x10;
    *p++ = 0x02;
    *p++ = static_cast<uint8_t>(nAddr);
    *p++ = static_cast<uint8_t>(nL >> 8);
    *p++ = static_cast<uint8_t>(nL);
    std::memcpy(p, s_fixed, sizeof(s_fixed));
    p += sizeof(s_fixed);
    for (int i = 0; i < n; ++i) *p++ = static_cast<uint8_t>(bufClr[i]);
    std::memcpy(p, pszMsg, n);
    p += n;
    *p++ = 0x10;
    *p++ = 0x03;
    return static_cast<int>(p - pOut);
}
