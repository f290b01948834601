#pragma once
// What a click does to the selection of a drawing window: the selection
// flags live in the placements, the window keeps its own count and kind.
#include <cstdint>

#include "model/InfoBDA.h"

// Placements of the record that can be walked safely.
int32_t PlacementCount(const BDInfo& iBDI);

// bSelected = 0 on every placement.
void ClearDispSelection(BDInfo& iBDI);

// Applies one click: idxHit is the placement hit or -1 for empty space;
// bLeftShift and bCtrl the key state at the release.
void ApplyDispClick(BDInfo& iBDI, int32_t idxHit, bool bLeftShift, bool bCtrl, int32_t& nSelCount,
                    int32_t& nSelKind);
