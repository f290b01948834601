#pragma once
// Record slot of a drawing position, for the windows: only a record in use
// that the position tables currently maintain is ever returned, so no window
// reads a record outside the records in use.
#include <cstdint>

#include "model/InfoBDA.h"

// Slot of base drawing idxMainBDI (sub-drawing idxSubBDI, or -1), or -1
// when the position names no drawing in use.
int32_t UsedSlotOfPosition(const InfoBDAHeader& iBDA, int32_t idxMainBDI, int32_t idxSubBDI);

// The record of that position, or null.
BDInfo* UsedRecordOfPosition(InfoBDAHeader& iBDA, int32_t idxMainBDI, int32_t idxSubBDI);
