#pragma once
// What the two panes show, as plain values: the parking counts per floor
// and the cells of the selected device. Computed from the drawing data, the
// device tables and the status buffer; the panes only write them out.
#include <array>
#include <optional>
#include <string>

#include "comm/StatusQuery.h"
#include "model/InfoBDA.h"

// Rows "전체", "B3F", "B4F" of the parking-count pane.
struct PaneBDCounts {
    ParkingStat stAll;
    ParkingStat stB3F;
    ParkingStat stB4F;
};

// B3F of the base drawing at position 2, B4F of the one at position 3, and
// their sum. A position without a drawing in use counts zero.
PaneBDCounts CountPaneBD(InfoBDAHeader& iBDA);

// The cells CCM, SCM, device and linked LGM of one placement.
std::array<std::string, 4> InfoEboardCells(const DIInfo& iDI);

// The cells of the last selected placement, scanning every record in use in
// slot order and its placements in array order; none when nothing is selected.
std::optional<std::array<std::string, 4>> SelectedDeviceCells(const InfoBDAHeader& iBDA);
