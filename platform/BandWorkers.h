#pragma once
// Spreads the work of one paint over a small pool of threads that is started
// on first use and kept for the program's life, so a paint never creates or
// joins a thread. The calling thread always takes part. Each thread works
// first through its own block of consecutive tasks, the same block run after
// run, so the same rows keep meeting the same core's caches; then it takes
// what the others have not begun, so a helper that wakes late or is held up
// by a busy machine only does less. Workers must write disjoint data (bands
// of rows never share a pixel).
#include <cstdint>
#include <functional>

// Threads that take part in a run, the calling thread included: 0 (the
// default) means one per core, up to 8; 1 runs everything on the caller.
void SetBandThreads(int32_t nThreads);
int32_t BandThreads();

// fn(k) for every k in [0, nTasks); returns when all have run. A run asked
// for while the pool is busy (from inside a task, or from another thread)
// runs on its calling thread alone.
void RunTasks(int32_t nTasks, const std::function<void(int32_t)>& fn);

// Height of the bands RunInBands cuts nRows into: about four bands per
// taking-part thread, but from nMinRows to 2 * nMinRows high, so a band's
// rows stay in one core's cache while it works on them.
int32_t BandHeight(int32_t nRows, int32_t nMinRows);

// fn(y0, y1) for the consecutive bands [0, h), [h, 2h), ... covering
// [0, nRows), with h = BandHeight(nRows, nMinRows).
void RunInBands(int32_t nRows, int32_t nMinRows, const std::function<void(int32_t, int32_t)>& fn);
