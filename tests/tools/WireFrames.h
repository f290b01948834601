#pragma once
// Frames built by hand from the wire formats, independently of the programs
// under test: the controller link frame and the display board frame.
#include <cstdint>
#include <string>
#include <vector>

// CRC-16: reflected polynomial 0x8408, initial 0xFFFF, no final XOR.
inline uint16_t WireCrc16(const uint8_t* p, size_t n)
{
    uint16_t crc = 0xFFFF;
    while (n--) {
        crc ^= *p++;
        for (int i = 0; i < 8; ++i) crc = static_cast<uint16_t>((crc >> 1) ^ ((crc & 1) ? 0x8408 : 0));
    }
    return crc;
}

// "djHS" LEN code p1 p2 payload CRC(high first) "swDJ"
inline std::vector<uint8_t> WireCcmFrame(uint8_t byCode, uint8_t byP1, uint8_t byP2, const std::vector<uint8_t>& payload = {})
{
    std::vector<uint8_t> f = {'d', 'j', 'H', 'S'};
    size_t nLen = 3 + payload.size();
    f.push_back(static_cast<uint8_t>(nLen >> 8));
    f.push_back(static_cast<uint8_t>(nLen));
    f.push_back(byCode);
    f.push_back(byP1);
    f.push_back(byP2);
    f.insert(f.end(), payload.begin(), payload.end());
    uint16_t crc = WireCrc16(f.data() + 4, f.size() - 4);
    f.push_back(static_cast<uint8_t>(crc >> 8));
    f.push_back(static_cast<uint8_t>(crc));
    for (char c : std::string("swDJ")) f.push_back(static_cast<uint8_t>(c));
    return f;
}

// 10 02 addr L(2) fixed(12) colours(n x 02) text 10 03, L = 2n + 12
inline std::vector<uint8_t> WireBoardFrame(uint8_t byAddr, const std::string& strText)
{
    const size_t n = strText.size();
    std::vector<uint8_t> f = {0x10, 0x02, byAddr, static_cast<uint8_t>((2 * n + 12) >> 8), static_cast<uint8_t>(2 * n + 12),
                              0x54, 0x00, 0x01, 0xF0, 0x93, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00};
    f.reserve(2 * n + 19);
    f.resize(17 + n, 0x02);
    f.insert(f.end(), strText.begin(), strText.end());
    f.push_back(0x10);
    f.push_back(0x03);
    return f;
}
