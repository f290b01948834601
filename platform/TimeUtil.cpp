/*
 * Gives a local wall-clock time split into fields, a millisecond tick from the monotonic clock,
 * and a plain sleep.
 */
#include "platform/TimeUtil.h"

#include <chrono>
#include <ctime>
#include <thread>

void GetLocalTime(SYSTEMTIME* pst)
{
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tmLocal{};
    // localtime_r writes into the local tmLocal rather than a shared buffer.
    localtime_r(&t, &tmLocal);
    // Both fields come from the same now, so seconds and milliseconds agree; % 1000 keeps the
    // value within 0..999.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    pst->wYear = static_cast<uint16_t>(tmLocal.tm_year + 1900);
    pst->wMonth = static_cast<uint16_t>(tmLocal.tm_mon + 1);
    pst->wDayOfWeek = static_cast<uint16_t>(tmLocal.tm_wday);
    pst->wDay = static_cast<uint16_t>(tmLocal.tm_mday);
    pst->wHour = static_cast<uint16_t>(tmLocal.tm_hour);
    pst->wMinute = static_cast<uint16_t>(tmLocal.tm_min);
    pst->wSecond = static_cast<uint16_t>(tmLocal.tm_sec);
    pst->wMilliseconds = static_cast<uint16_t>(ms);
}

uint32_t timeGetTime()
{
    using namespace std::chrono;
    // steady_clock does not jump when the wall clock is set; the cast to uint32_t wraps after 2^32
    // ms, about 49.7 days.
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Sleep(uint32_t dwMilliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}
