#pragma once
// Controller frame: "djHS", LEN (big-endian, 3 + payload), code, two
// parameters, payload, CRC-16 over LEN..payload (high byte first), "swDJ".
// No byte is escaped; the marks may occur inside a payload.
#include <atomic>
#include <cstdint>

constexpr int NET_PKT_OVERHEAD = 12;      // whole frame = LEN + 12
constexpr int NET_PKT_OFS_LEN = 4;
constexpr int NET_PKT_OFS_CODE = 6;
constexpr int NET_PKT_OFS_P1 = 7;
constexpr int NET_PKT_OFS_P2 = 8;
constexpr int NET_PKT_OFS_PAYLOAD = 9;

constexpr uint8_t NET_CMD_POLL = 1;       // poll of one SCM
constexpr uint8_t NET_RES_POLL = 0x11;    // answer to the poll
constexpr uint8_t NET_RES_OTHER = 0x31;   // answer to any other command

extern const uint8_t NET_PKT_STX[4];      // "djHS"
extern const uint8_t NET_PKT_ETX[4];      // "swDJ"

// Request record handed to a link manager; only the low byte of each field
// goes into the frame.
struct InProcNetReq {
    int32_t nCmd;  // command code
    int32_t nP1;   // parameter 1 (poll: SCM number 1..15)
    int32_t nNum;  // parameter 2: element count of the payload (poll: 0)
};

// CRC-16, reflected polynomial 0x8408, initial 0xFFFF, no final XOR.
uint16_t Crc16(const uint8_t* pData, uint32_t nLength);

// Builds the request frame of a payload-less command from offset 4 on (the
// buffer already starts with "djHS"); returns the frame's length, 15.
int MakeNetReqPkt(uint8_t* pBufSnd, const InProcNetReq& iReq);

// Scans b[0 .. nGot-1] for the first complete frame whose CRC and end mark
// hold. Returns its offset, or -1 when none is complete yet. *pbNAck is 1
// when the accepted frame's code is not the one expected for byCmdSent
// (0x11 after command 1, 0x31 after any other), else 0.
int FindNetResPkt(const uint8_t* pBufRcv, int nGot, uint8_t byCmdSent, int* pbNAck);

// Copies the payload of the reply frame at idxRes of a receive buffer of
// nBufBytes bytes into the nResBytes-byte destination: only the bytes the
// frame's LEN says it carries (a short reply's CRC and end mark must never
// read as sensor states), nothing from beyond the buffer, 0 in the rest.
// The frame's LEN field must lie inside the buffer. Returns the first
// payload byte (the SCM flag byte of a poll reply), 0 when there is none.
uint8_t TakeResPayload(const uint8_t* pBufRcv, int nBufBytes, int idxRes, std::atomic<uint8_t>* pBufRes,
                       int nResBytes);
