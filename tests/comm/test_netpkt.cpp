/*
 * Tests of the controller link's framing: Crc16 against a known check value and a bitwise
 * reference, MakeNetReqPkt against exact 15-byte request frames, and FindNetResPkt against scans
 * of mixed, broken, short and split input. As the expected bytes show, a request frame is a 4-byte
 * header, a 2-byte LEN of 3, the three field bytes, a 2-byte CRC and a 4-byte end mark.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommTestUtil.h"
#include "comm/NetPkt.h"
#include "platform/LogHook.h"

using namespace commtest;

TEST(Crc16, CheckValueAndEmptyInput)
{
    const std::string str = "123456789";
    EXPECT_EQ(Crc16(reinterpret_cast<const uint8_t*>(str.data()), 9), 0x6F91);
    // An empty input returns the initial value 0xFFFF; a null pointer is accepted when the length
    // is 0.
    EXPECT_EQ(Crc16(nullptr, 0), 0xFFFF);
    // The table agrees with the bit-by-bit definition on every byte value.
    for (int b = 0; b < 256; ++b) {
        // Pairing b with 255 - b puts every byte value in both the first and the second position
        // over the loop.
        const uint8_t by[2] = {static_cast<uint8_t>(b), static_cast<uint8_t>(255 - b)};
        ASSERT_EQ(Crc16(by, 2), CrcBitwise(by, 2)) << b;
    }
}

TEST(MakeNetReqPkt, PollFramesOfScm1And15)
{
    uint8_t buf[64] = {'d', 'j', 'H', 'S'};
    // The 0xEE filler past the header shows any byte written beyond the returned length.
    std::memset(buf + 4, 0xEE, sizeof(buf) - 4);
    EXPECT_EQ(MakeNetReqPkt(buf, {1, 1, 0}), 15);
    const Bytes want1 = {0x64, 0x6A, 0x48, 0x53, 0x00, 0x03, 0x01, 0x01, 0x00, 0x56, 0x41, 0x73, 0x77, 0x44, 0x4A};
    EXPECT_EQ(Bytes(buf, buf + 15), want1);
    EXPECT_EQ(buf[15], 0xEE);  // nothing written past the frame

    // Only the low byte of each field is sent.
    EXPECT_EQ(MakeNetReqPkt(buf, {0x101, 0x20F, 0x300}), 15);
    const Bytes want15 = {0x64, 0x6A, 0x48, 0x53, 0x00, 0x03, 0x01, 0x0F, 0x00, 0xCC, 0x51, 0x73, 0x77, 0x44, 0x4A};
    EXPECT_EQ(Bytes(buf, buf + 15), want15);
    EXPECT_EQ(Bytes(buf, buf + 15), Frame(1, 15, 0, {}));
}

namespace {

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

Bytes BadCrc(Bytes f)
{
    // Size minus 6 is the first CRC byte, ahead of the second CRC byte and the 4-byte end mark; in
    // a 15-byte frame that is offset 9.
    f[f.size() - 6] ^= 0x01;
    return f;
}

struct ScanCase {
    const char* pszName;
    Bytes bytes;
    uint8_t byCmd;
    int nWantIdx;
    int nWantNAck;
    std::vector<std::string> logWanted;
};

}  // namespace

TEST(FindNetResPkt, CandidatesAreTestedInOrder)
{
    const Bytes ok = Frame(0x11, 1, 0, {0x80, 1, 2, 3});
    const Bytes ok2 = Frame(0x11, 2, 0, {0x40});
    const Bytes nak = Frame(0x12, 1, 0, {});
    const Bytes other = Frame(0x31, 0, 0, {9});
    Bytes badEnd = ok;
    badEnd.back() = 'X';
    // A header whose LEN promises 20 more bytes than a complete frame
    // following right inside it.
    const Bytes hiding = Cat({{'d', 'j', 'H', 'S', 0x00, 0x20, 0x11}, ok});
    const Bytes big = Frame(0x11, 1, 0, Payload(5));

    // Each case gives the start index of the accepted frame, or -1 when none is complete, and the
    // NAK flag; the first candidate that checks out wins, so a NAK ahead of a good reply still
    // decides.
    const ScanCase cases[] = {
        {"plain", ok, 1, 0, 0, {}},
        {"garbage before", Cat({{0, 'd', 'j', 'H', 7, 7, 7}, ok}), 1, 7, 0, {}},
        {"bad crc then good", Cat({BadCrc(ok), ok2}), 1, static_cast<int>(ok.size()), 0, {}},
        {"bad end mark then good", Cat({badEnd, ok2}), 1, static_cast<int>(ok.size()), 0, {}},
        {"two frames: first wins", Cat({ok, ok2}), 1, 0, 0, {}},
        {"nak hides a later reply", Cat({nak, ok}), 1, 0, 1, {"bNAck 1\n"}},
        {"candidate hides nothing", hiding, 1, 7, 0, {}},
        {"incomplete", Bytes(ok.begin(), ok.end() - 1), 1, -1, 0, {}},
        {"only garbage", Bytes(40, 0x55), 1, -1, 0, {}},
        {"too short to scan", Bytes(ok.begin(), ok.begin() + 6), 1, -1, 0, {}},
        {"whole 890-byte reply", Cat({{1, 2}, big}), 1, 2, 0, {}},
        {"other command wants 0x31", other, 5, 0, 0, {}},
        {"other command gets 0x11", ok, 5, 0, 1, {"bNAck 2, 11\n"}},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CLogRecorder log;
        // The -1 seed shows the flag is written on every call, as 0 even when nothing is found.
        int bNAck = -1;
        EXPECT_EQ(FindNetResPkt(c.bytes.data(), static_cast<int>(c.bytes.size()), c.byCmd, &bNAck), c.nWantIdx);
        EXPECT_EQ(bNAck, c.nWantNAck);
        EXPECT_EQ(log.Lines(), c.logWanted);
    }
}

TEST(FindNetResPkt, IncompleteFrameIsAcceptedOnceTheRestArrives)
{
    const Bytes all = Cat({{0xAA, 0xBB}, Frame(0x11, 3, 0, Payload(1))});
    int bNAck = 0;
    // Prefixes of 0, 97, 194 and so on bytes are all short of the frame, so each must return -1
    // until the whole input arrives.
    for (size_t nGot = 0; nGot < all.size(); nGot += 97)
        EXPECT_EQ(FindNetResPkt(all.data(), static_cast<int>(nGot), 1, &bNAck), -1) << nGot;
    EXPECT_EQ(FindNetResPkt(all.data(), static_cast<int>(all.size()), 1, &bNAck), 2);
}
