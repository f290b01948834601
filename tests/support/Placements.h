#pragma once
// A placement naming one device, every other field zero.
#include <cstdint>

#include "model/InfoBDA.h"

inline DIInfo MakePlacement(uint8_t byKind, int c, int s, int d)
{
    DIInfo iDI{};
    iDI.byKind = byKind;
    iDI.idxCCM = static_cast<uint8_t>(c);
    iDI.idxSCM = static_cast<uint8_t>(s);
    iDI.idxDev = static_cast<uint8_t>(d);
    return iDI;
}
