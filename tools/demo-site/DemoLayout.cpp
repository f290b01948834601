/*
 * Builds the demonstration site's marker positions and configuration text from the floor table.
 * Both SCMs of a floor share one layout: sensors 1..12 and guidance units 129 and 130. Sensors
 * 1..6 link to 129 and 7..12 to 130, and the markers place 129 over bay 3 and 130 over bay 9.
 */
#include "DemoLayout.h"

#include <cstdio>

namespace demo {

const FloorDef g_bufFloor[2] = {
    {"B3F", 1, {14, 15}},
    {"B4F", 2, {1, 2}},
};

std::vector<MarkerDef> FloorMarkers(const FloorDef& floor)
{
    std::vector<MarkerDef> markers;
    for (int nRow = 0; nRow < 2; ++nRow) {
        const int nSCM = floor.bufSCM[nRow];
        // Top-row markers sit 40 px into the row and bottom-row markers 20 px, so both end near
        // the lane.
        const int y = nRow == 0 ? ROW_TOP_Y + 40 : ROW_BOTTOM_Y + 20;
        for (int i = 0; i < BAYS_PER_ROW; ++i)
            markers.push_back({false, nSCM, i + 1, BAY_X0 + i * BAY_W + 8, y, 24, 60, 0});
        // Guidance units over the lane, each guiding half of the row.
        const int yLGM = nRow == 0 ? 160 : 186;
        markers.push_back({true, nSCM, 129, BAY_X0 + 3 * BAY_W, yLGM, 14, 14, 0});
        markers.push_back({true, nSCM, 130, BAY_X0 + 9 * BAY_W, yLGM, 14, 14, 0});
    }
    return markers;
}

std::string ConfigText(const FloorDef& floor)
{
    std::string str;
    char sz[128];
    for (int nSCM : floor.bufSCM) {
        std::snprintf(sz, sizeof(sz), "SCM\n%03d\nUSM\n", nSCM);
        str += sz;
        for (int i = 1; i <= BAYS_PER_ROW; ++i) {
            const int nLinked = i <= BAYS_PER_ROW / 2 ? 129 : 130;
            // The eight-digit field is CCM*10000 + SCM*100 + sensor; CCM 1, SCM 14, sensor 3 gives
            // 11403, printed 00011403.
            std::snprintf(sz, sizeof(sz), "%03d %08d 0 %03d 300 100 05 03\n", i, floor.nCCM * 10000 + nSCM * 100 + i,
                          nLinked);
            str += sz;
        }
        str += "LGM\n";
        for (int nID = 129; nID <= 130; ++nID) {
            // The guidance units use id-80 in the same scheme, so unit 129 on CCM 1, SCM 14 gives
            // 11449.
            std::snprintf(sz, sizeof(sz), "%03d %08d 0\n", nID, floor.nCCM * 10000 + nSCM * 100 + nID - 80);
            str += sz;
        }
    }
    return str;
}

}  // namespace demo
