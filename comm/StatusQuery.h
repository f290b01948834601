#pragma once
// Live state of a placed device, the blink divider of sensor markers and
// the per-floor parking counts of one drawing.
#include <cstdint>

#include "model/InfoBDA.h"

struct ParkingStat {
    int32_t nTotal;
    int32_t nParked;
    int32_t nFree;
};

// State 0..15 of a placement (low four bits of its status byte); 0 for any
// other kind and for a placement whose indexes lie outside the tables.
int GetDeviceState(const DIInfo& iDI);

// 1 = fill the marker on this paint. LGM: always 1. USM: the sensor's shared
// divider answers 0, 0, 1, 0, 0, 1, ... Window thread only.
int BlinkTick(const DIInfo& iDI);

// Counts the USM placements of one drawing into the B3F (SCM index 13, 14)
// and B4F (every other SCM) records; B1F and B2F are zeroed; stAll is not
// touched.
void CountParking(const BDInfo& iBDI, ParkingStat& stAll, ParkingStat& stB1F, ParkingStat& stB2F,
                  ParkingStat& stB3F, ParkingStat& stB4F);
