#pragma once
// Local time, millisecond tick and sleeping.
#include <cstdint>

struct SYSTEMTIME {
    uint16_t wYear;
    uint16_t wMonth;
    uint16_t wDayOfWeek;
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
};

void GetLocalTime(SYSTEMTIME* pst);

// Milliseconds from a fixed point, wrapping at 2^32 like the tick the link
// time-outs were written against; differences are taken in uint32_t.
uint32_t timeGetTime();

void Sleep(uint32_t dwMilliseconds);
