/*
 * Cuts a received byte stream into display-board frames and checks each one. Feed appends bytes to
 * m_buf and loops: it skips bytes up to the next DLE STX, rejects a frame as soon as its address
 * or length bytes are wrong, and otherwise waits for all 67 bytes before FirstFault checks the
 * fixed bytes, colour bytes, number fields and DLE ETX in byte order. Each valid frame, rejected
 * frame or run of skipped bytes becomes one BoardEvent appended to the caller's vector. After a
 * rejection m_bAfterBad keeps the following skip silent, so one bad frame gives one report, and
 * Flush reports or drops what is left once the sender goes quiet.
 */
#include "EBoardCheck.h"

#include <cstdio>

namespace eboardsim {

namespace {
constexpr uint8_t kDle = 0x10, kStx = 0x02, kEtx = 0x03, kColour = 0x02;
const uint8_t kFixed[12] = {0x54, 0x00, 0x01, 0xF0, 0x93, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00};
// The length field's value, 2 x 24 + 12 = 60, covers the colour bytes, the character bytes and the
// 12 fixed bytes.
constexpr size_t kLenField = 2 * kTextLen + 12;
// Offsets in a frame: colour bytes 17..40, characters 41..64 and DLE ETX at 65 and 66.
constexpr size_t kColourAt = 17, kTextAt = kColourAt + kTextLen, kEndAt = kTextAt + kTextLen;

std::string Hex(uint8_t by)
{
    char sz[8];
    // "0x", two hex digits and the terminator fit the 8-byte buffer.
    std::snprintf(sz, sizeof sz, "0x%02X", by);
    return sz;
}

std::string Printable(const uint8_t* p, size_t n)
{
    std::string str;
    for (size_t i = 0; i < n; ++i) {
        // Quote and backslash are escaped too, so a field quoted in a message stays unambiguous.
        if (p[i] >= 0x20 && p[i] < 0x7F && p[i] != '"' && p[i] != '\\') {
            str += static_cast<char>(p[i]);
        } else {
            char sz[8];
            std::snprintf(sz, sizeof sz, "\\x%02X", p[i]);
            str += sz;
        }
    }
    return str;
}

// "%6d" output: blanks, an optional minus, then at least one digit to the end.
bool ParseField(const uint8_t* p, long& nOut)
{
    size_t i = 0;
    while (i < 6 && p[i] == ' ') ++i;
    // Example: "    -5" skips four blanks, takes the minus at index 4, reads the 5 and gives -5.
    bool bNeg = i < 6 && p[i] == '-';
    if (bNeg) ++i;
    // All blanks, or blanks and a lone minus, leave no digit and fail; a blank after the sign or
    // between digits fails the digit check below.
    if (i == 6) return false;
    long n = 0;
    for (; i < 6; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        // At most six digits are read, so n stays below 1000000.
        n = n * 10 + (p[i] - '0');
    }
    nOut = bNeg ? -n : n;
    return true;
}

// The first fault of a complete frame in byte order, or "" when it is sound.
std::string FirstFault(const uint8_t* f, std::array<long, 4>& nums)
{
    for (size_t i = 0; i < 12; ++i)
        if (f[5 + i] != kFixed[i])
            return "byte " + std::to_string(5 + i) + " is " + Hex(f[5 + i]) + ", expected " + Hex(kFixed[i]) + " (fixed bytes 5..16)";
    for (size_t i = 0; i < kTextLen; ++i)
        if (f[kColourAt + i] != kColour)
            return "colour byte " + std::to_string(kColourAt + i) + " (character " + std::to_string(i + 1) + ") is " + Hex(f[kColourAt + i]) + ", expected 0x02";
    for (size_t k = 0; k < 4; ++k)
        if (!ParseField(f + kTextAt + 6 * k, nums[k]))
            return "text field " + std::to_string(k + 1) + " \"" + Printable(f + kTextAt + 6 * k, 6) + "\" is not a number right-aligned in 6 characters";
    if (f[kEndAt] != kDle || f[kEndAt + 1] != kEtx)
        return "frame end (bytes 65, 66) is " + Hex(f[kEndAt]) + " " + Hex(f[kEndAt + 1]) + ", expected DLE ETX 0x10 0x03";
    return "";
}
}  // namespace

void CEBoardStream::Malformed(std::vector<BoardEvent>& out, std::string strWhy, bool bFrame)
{
    // bValid keeps its default of false, so every event made here is a rejection.
    BoardEvent ev;
    ev.bFrame = bFrame;
    ev.strWhy = std::move(strWhy);
    out.push_back(std::move(ev));
}

void CEBoardStream::Feed(const uint8_t* p, size_t n, std::vector<BoardEvent>& out)
{
    // Bytes left over from earlier calls stay in front, so a frame split over several reads is
    // joined before it is checked.
    m_buf.insert(m_buf.end(), p, p + n);
    for (;;) {
        if (m_buf.empty()) return;
        // Resynchronise on the next DLE STX (a lone DLE at the end may start one).
        if (m_buf[0] != kDle || (m_buf.size() >= 2 && m_buf[1] != kStx)) {
            // Example: 41 42 10 02 ... gives i = 2, so two bytes are reported and erased and the
            // next pass starts at the DLE STX.
            size_t i = 1;
            while (i < m_buf.size() && !(m_buf[i] == kDle && (i + 1 == m_buf.size() || m_buf[i + 1] == kStx))) ++i;
            // Right after a rejected frame, the skipped bytes are that frame's remainder and get
            // no report of their own.
            if (!m_bAfterBad) {
                std::string strFirst = Hex(m_buf[0]);
                if (m_buf.size() >= 2) strFirst.append(" ").append(Hex(m_buf[1]));
                Malformed(out, std::to_string(i) + " bytes outside a frame skipped (first " + strFirst + ", expected DLE STX 0x10 0x02)", false);
            }
            m_buf.erase(m_buf.begin(), m_buf.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // The silent skip ends only once the STX is seen; a lone DLE at the end does not end it
        // yet.
        if (m_buf.size() >= 2) m_bAfterBad = false;  // a real DLE STX: a new frame begins
        // Bytes 2..4, the address and the length, are needed before anything is judged.
        if (m_buf.size() < 5) return;
        std::string strWhy;
        // Big-endian: byte 3 is the high byte, so 00 3C gives 60.
        const size_t nLen = static_cast<size_t>(m_buf[3]) << 8 | m_buf[4];
        // A wrong address or length is rejected from the first five bytes alone, without waiting
        // for a full frame.
        if (m_buf[2] != m_byAddr) {
            strWhy = "address byte is " + Hex(m_buf[2]) + ", expected " + Hex(m_byAddr);
        } else if (nLen != kLenField) {
            strWhy = "length field is " + std::to_string(nLen) + ", expected 60 (2 x 24 characters + 12)";
        } else {
            // Only a frame whose header is right waits for all 67 bytes.
            if (m_buf.size() < kFrameLen) return;
            BoardEvent ev;
            strWhy = FirstFault(m_buf.data(), ev.nums);
            if (strWhy.empty()) {
                ev.bValid = true;
                out.push_back(ev);
                m_buf.erase(m_buf.begin(), m_buf.begin() + kFrameLen);
                continue;
            }
        }
        // Reject the frame and look for the next start after its DLE STX.
        Malformed(out, strWhy, true);
        // Only the DLE STX is dropped, so the resync step still finds a real frame start inside
        // the rejected bytes.
        m_buf.erase(m_buf.begin(), m_buf.begin() + 2);
        m_bAfterBad = true;
    }
}

void CEBoardStream::Flush(const std::string& strWhen, std::vector<BoardEvent>& out)
{
    // Whatever Feed leaves in the buffer begins with a DLE.
    if (m_buf.empty()) return;
    if (m_bAfterBad) {  // only the tail of a frame already rejected
        m_buf.clear();
        return;
    }
    // strWhen ends the sentence, for instance "the connection closed".
    Malformed(out, "incomplete frame: " + std::to_string(m_buf.size()) + " of " + std::to_string(kFrameLen) + " bytes, then " + strWhen, true);
    m_buf.clear();
    m_bAfterBad = false;
}

}  // namespace eboardsim
