#pragma once
// The display board (e-board): its host entry and the text frame it shows.
#include <cstdint>

constexpr int NUM_EBOARD = 1;

constexpr int EBOARD_MSG_CLR = 2;          // colour of every character
constexpr int EBOARD_NUM_CLR = 260;        // entries of the sender's colour array
constexpr int EBOARD_SEND_BUF = 512;       // the sender's frame buffer

struct EBoardHost {
    char szHost[260];  // dotted IPv4 address
    int32_t nPort;
    int32_t nAddr;     // board address, frame byte 2
};

// The board's controller is reached on this machine unless configured otherwise.
extern const EBoardHost EBoardHostDefault[NUM_EBOARD];
// Filled from EBoardHostDefault by the main frame; tests may point it elsewhere.
extern EBoardHost g_bufEBoardHost[NUM_EBOARD];

// Writes the frame of a text of n characters into pOut (2n + 19 bytes;
// bufClr holds at least n entries) and returns its length 2n + 19.
// DLE STX, address, L = 2n + 12 (big-endian), twelve fixed bytes, one colour
// byte per character, the text, DLE ETX. Nothing is escaped.
int MakeEBoardPacket(int nAddr, const char* pszMsg, const int32_t* bufClr, uint8_t* pOut);
