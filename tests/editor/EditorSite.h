#pragma once
// Device tables for the editor tests, defined the way the configuration
// texts define them, and small drawing records.
#include <cstring>
#include <initializer_list>

#include "model/DevTable.h"
#include "model/InfoBDA.h"
#include "support/Placements.h"

// CCM c (index) with SCM s, its USMs and LGMs by index.
inline void DefineScm(int c, int s, std::initializer_list<int> usms, std::initializer_list<int> lgms)
{
    CCMInfo& ccm = g_DevTable.stCCM[c];
    ccm.bUse = 1;
    FormatName24(ccm.szName, "CCM %d", c + 1);
    ccm.bySNPrefix = 1;
    ccm.nSN = c + 1;
    SCMInfo& scm = g_DevTable.stSCM[c][s];
    scm.bUse = 1;
    FormatName24(scm.szName, "SCM %d - %d", c + 1, s + 1);
    scm.bySNPrefix = 1;
    scm.nSN = (c + 1) * 100 + s + 1;
    for (int d : usms) {
        USMInfo& usm = g_DevTable.stUSM[c][s][d];
        usm.bUse = 1;
        FormatName24(usm.szName, "USM %d", d + 1);
        usm.bySNPrefix = 1;
        usm.nSN = 10000 + d;
    }
    for (int d : lgms) {
        LGMInfo& lgm = g_DevTable.stLGM[c][s][d];
        lgm.bUse = 1;
        FormatName24(lgm.szName, "LGM %d", d + 1);
        lgm.bySNPrefix = 1;
        lgm.nSN = 20000 + d;
    }
}

