#pragma once
// Checks the display board's frames in a byte stream, byte by byte:
//   10 02 | address | L (2, big-endian) | 54 00 01 F0 93 00 00 00 00 FF FF 00
//   | n colour bytes (02) | n characters | 10 03          with L = 2n + 12.
// The board shows four numbers, each printed right-aligned in six characters,
// so n is 24, L is 60 and a frame is 67 bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eboardsim {

constexpr size_t kTextLen = 24;
constexpr size_t kFrameLen = 2 * kTextLen + 19;

struct BoardEvent {
    bool bValid = false;
    bool bFrame = true;          // false for stray bytes outside any frame
    std::array<long, 4> nums{};  // valid frames
    std::string strWhy;          // malformed frames and stray bytes
};

class CEBoardStream {
public:
    explicit CEBoardStream(uint8_t byAddr) : m_byAddr(byAddr) {}

    // Appends received bytes and reports every frame they complete.
    void Feed(const uint8_t* p, size_t n, std::vector<BoardEvent>& out);
    // No more bytes are coming for now (silence or a closed connection):
    // whatever is left is an incomplete frame and is reported as such.
    void Flush(const std::string& strWhen, std::vector<BoardEvent>& out);
    bool Pending() const { return !m_buf.empty(); }

private:
    void Malformed(std::vector<BoardEvent>& out, std::string strWhy, bool bFrame);

    uint8_t m_byAddr;
    std::vector<uint8_t> m_buf;
    bool m_bAfterBad = false;  // the rest of a rejected frame is skipped silently
};

}  // namespace eboardsim
