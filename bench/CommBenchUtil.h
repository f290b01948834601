#pragma once
// Shared by the link benchmarks: a site of 16 CCMs with 15 SCMs each on a
// free port range, and the process's CPU time. Ports and frames come from
// the link tests' helpers.
#include <time.h>

#include "../tests/comm/CommTestUtil.h"
#include "model/DevTable.h"

namespace commbench {

inline double ProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

inline double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A base whose ports base + 1 .. base + 16 are free, so the benchmark never
// meets a running server on 7891..7906.
inline int FreePortBase()
{
    return commtest::FindFreePortBase({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
}

inline void ConfigureFullSite()
{
    ResetDevTable();
    for (int c = 0; c < NUM_CCM; ++c) {
        g_DevTable.stCCM[c].bUse = 1;
        for (int s = 0; s < NUM_SCM; ++s) g_DevTable.stSCM[c][s].bUse = 1;
    }
}

}  // namespace commbench
