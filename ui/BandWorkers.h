#pragma once
// Splits the rows of an image into horizontal bands and runs one band per
// worker thread (the calling thread takes the first). Workers write only
// their own rows, so the bands never share a pixel.
#include <cstdint>
#include <functional>

// fn(y0, y1) for consecutive bands covering [0, nRows); bands are at least
// nMinRows high, at most one per core (up to 8).
void RunInBands(int32_t nRows, int32_t nMinRows, const std::function<void(int32_t, int32_t)>& fn);
