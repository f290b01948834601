#pragma once
// Corners of a placement as the drawing window uses them. The stored corners
// keep only 16 bits; a magnified view of a large image reaches beyond that,
// so each corner is read back as the 32-bit value nearest to where this
// window's transform puts the placement. Corners computed for this window
// come back exactly; nothing is ever indexed with them.
#include <cstdint>

#include "model/DeviceShape.h"
#include "platform/qt/PolyRgn.h"

// Where the transform puts the placement's anchor (corner 0 of ptDI), in
// 32 bits.
RgnPoint ExpectedAnchor(const DIInfo& iDI, const ZoomParam& iZP);

// The four corners, corner 0 nearest ptRef and the others nearest corner 0.
void UnwrapCorners(const PT16 (&pt)[4], RgnPoint ptRef, RgnPoint (&out)[4]);
