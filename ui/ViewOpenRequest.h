#pragma once
// The hand-over through which a new view learns which drawing it shows.
// Written once by the application's start-up, read by every view's
// constructor; both run on the window thread.
#include <cstdint>

struct ViewOpenRequest {
    int32_t bDone;       // 0 while the request waits; the view sets 1
    int32_t idxMainBDI;  // base-drawing position (tree order)
    int32_t idxSubBDI;   // sub-drawing position, or -1 for the base drawing
};

extern ViewOpenRequest g_ViewOpenReq;
