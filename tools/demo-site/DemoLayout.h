#pragma once
// The demonstration car park: two floors, each one CCM with two SCMs of
// twelve sensors and two guidance units. B3F hangs on SCMs 14 and 15 (the
// floor the counts call B3F), B4F on SCMs 1 and 2.
#include <string>
#include <vector>

namespace demo {

constexpr int PLAN_W = 640;
constexpr int PLAN_H = 360;
constexpr int BAYS_PER_ROW = 12;
constexpr int BAY_W = 40;
constexpr int BAY_X0 = 80;
constexpr int ROW_TOP_Y = 20;
constexpr int ROW_BOTTOM_Y = 220;
constexpr int ROW_H = 120;
constexpr int OVERVIEW_GAP = 20;

struct FloorDef {
    const char* pszLabel;  // painted on the plan
    int nCCM;              // CCM number
    int bufSCM[2];         // SCM numbers: top row, bottom row
};

extern const FloorDef g_bufFloor[2];  // B3F, B4F

// One marker in image pixels of a floor plan.
struct MarkerDef {
    bool bLGM;
    int nSCM;  // SCM number
    int nID;   // USM 1..12, LGM 129..130
    int x, y, w, h, nAngle;
};

std::vector<MarkerDef> FloorMarkers(const FloorDef& floor);

// The configuration text of one floor's CCM.
std::string ConfigText(const FloorDef& floor);

}  // namespace demo
