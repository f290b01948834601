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

// The same for many placements under one transform, with the scale taken
// once: the anchor to within a pixel, which is all UnwrapCorners needs of
// its reference (the values it picks from lie 65,536 apart).
class CAnchorScale {
public:
    explicit CAnchorScale(const ZoomParam& iZP);
    RgnPoint Anchor(const DIInfo& iDI) const
    {
        return {static_cast<int32_t>(iDI.nX * m_dScaleX) + m_nOrgX, static_cast<int32_t>(iDI.nY * m_dScaleY) + m_nOrgY};
    }

private:
    double m_dScaleX;
    double m_dScaleY;
    int32_t m_nOrgX;
    int32_t m_nOrgY;
};

// The value congruent to v modulo 2^16 that lies nearest nRef.
inline int32_t NearestCongruent(int16_t v, int32_t nRef)
{
    const int16_t nDelta =
        static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(v) - static_cast<uint32_t>(nRef)));
    return nRef + nDelta;
}

// The four corners, corner 0 nearest ptRef and the others nearest corner 0.
inline void UnwrapCorners(const PT16 (&pt)[4], RgnPoint ptRef, RgnPoint (&out)[4])
{
    out[0] = {NearestCongruent(pt[0].x, ptRef.x), NearestCongruent(pt[0].y, ptRef.y)};
    for (int i = 1; i < 4; ++i) out[i] = {NearestCongruent(pt[i].x, out[0].x), NearestCongruent(pt[i].y, out[0].y)};
}
