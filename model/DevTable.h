#pragma once
// Device tables: every CCM, SCM, USM and LGM the configuration texts define.
// Filled once at start; afterwards only the USM blink counters change.
#include <cstdint>

#include "platform/TimeUtil.h"

constexpr int NUM_CCM = 16;   // CCM numbers 1..16
constexpr int NUM_SCM = 15;   // SCM numbers 1..15 per CCM
constexpr int NUM_DEV = 127;  // USM identities 1..127, LGM identities 129..255 per SCM

constexpr int LGM_ID_BASE = 129;  // LGM index = identity - 129

// Every record starts with this head.
struct DevHead {
    int32_t bUse;       // 1 = defined by the configuration
    char szName[24];    // "CCM %d", "SCM %d - %d", "USM %d", "LGM %d"
    uint8_t bySNPrefix; // 1 in every record in use
    int32_t nSN;        // serial number
    uint8_t byDevID;    // identity
};

struct CCMInfo : DevHead {};
struct SCMInfo : DevHead {};
struct LGMInfo : DevHead {};

struct USMInfo : DevHead {
    uint8_t byMaxDist;    // (cm - 150) / 10, modulo 256
    uint8_t byAdcAmp;     // amplitude - 50, modulo 256
    uint8_t byAdcSns;     // sensitivity - 1, modulo 256
    uint8_t byTxCnt;      // transmit count - 1, modulo 256
    uint8_t byLinkedLGM;  // identity of the linked LGM (low 8 bits)
    SYSTEMTIME timeStart; // day, hour, minute, second of loading; rest 0
    uint8_t byBlinkCnt;   // blink divider, touched only by the window thread
};

struct DevTable {
    CCMInfo stCCM[NUM_CCM];
    SCMInfo stSCM[NUM_CCM][NUM_SCM];
    USMInfo stUSM[NUM_CCM][NUM_SCM][NUM_DEV];
    LGMInfo stLGM[NUM_CCM][NUM_SCM][NUM_DEV];
    int32_t nCCM;
    int32_t nSCM[NUM_CCM];
    int32_t nUSM[NUM_CCM][NUM_SCM];
    int32_t nLGM[NUM_CCM][NUM_SCM];
};

extern DevTable g_DevTable;

// Clears the whole table (start state). Used by tests and tools that load
// several sites in one process; the program loads once.
void ResetDevTable();

// SCMs in use under CCMs in use.
int32_t CountSCM();
// USMs in use under SCMs in use under CCMs in use.
int32_t CountUSM();
// LGMs in use under SCMs in use under CCMs in use.
int32_t CountLGM();

// True when (c, s, d) addresses a USM (or LGM) record inside the tables.
// Placements read from a file may carry any byte; every reader checks first.
inline bool IsDevIndexValid(int c, int s, int d)
{
    return c >= 0 && c < NUM_CCM && s >= 0 && s < NUM_SCM && d >= 0 && d < NUM_DEV;
}

// printf-style formatting into a 24-byte name field (always NUL-terminated).
void FormatName24(char (&szName)[24], const char* pszFormat, ...)
    __attribute__((format(printf, 2, 3)));
