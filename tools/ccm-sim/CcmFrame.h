#pragma once
// The controller link's frame as it appears on the wire:
//   "djHS" | LEN (2, big-endian) | code | param1 | param2 | payload | CRC (2, high byte first) | "swDJ"
// LEN counts code, both parameters and the payload; the CRC covers the LEN
// field through the end of the payload. Nothing is escaped.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace ccmsim {

constexpr size_t kPayloadSize = 890;
constexpr uint8_t kCmdPoll = 1;
constexpr uint8_t kResPoll = 0x11;
constexpr uint8_t kDefaultNakCode = 0x12;

// CRC-16, reflected polynomial 0x8408, initial 0xFFFF, no final XOR.
uint16_t Crc16(const uint8_t* p, size_t n);

std::vector<uint8_t> BuildFrame(uint8_t byCode, uint8_t byP1, uint8_t byP2, const uint8_t* pPayload, size_t nPayload);

struct Request {
    size_t nOffset;  // where the frame starts in the scanned bytes
    size_t nLength;  // whole frame, marks included
    uint8_t byCode;
    uint8_t byP1;
    uint8_t byP2;
};

// The first complete, intact frame in the bytes, if any. Candidates that fail
// (wrong marks, CRC, incomplete) are skipped one byte at a time.
std::optional<Request> FindRequest(const uint8_t* p, size_t n);

}  // namespace ccmsim
