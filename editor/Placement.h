#pragma once
// Placement edits of the drawing-settings dialog on one drawing record:
// binding a placement to a device, giving it the geometry and long-term
// fields of the controls, moving its anchor, appending and removing
// placements. Plain code on the drawing data, without windows.
//
// The e-board sender counts the placements of one drawing while the dialog
// is open, so every write here, single fields included, is made under the
// drawing-data lock: no reader walks a freed or half-moved array or reads a
// field while it is written.
#include <cstdint>

#include "editor/DevLists.h"
#include "model/InfoBDA.h"

// What the width, height, angle, X and Y sliders and the long-term
// controls hold.
struct PlacementControls {
    int32_t nWidth;
    int32_t nHeight;
    int32_t nAngle;
    int32_t nX;
    int32_t nY;
    uint8_t bLongTerm;
    uint8_t byLTDays;
    uint8_t byLTHours;
    uint8_t byLTMinutes;
};

// Gives placement i (below the array's capacity) the kind, CCM, SCM and
// device of the choice; its outlines stay. 0 with nothing written when
// there is no record or no choice.
int AssignPlacementDevice(BDInfo* pBDI, int32_t i, const DevChoice* pChoice);

// Width, height, angle and anchor from the controls, the outlines computed
// at 1:1 from the image origin (image points), then the long-term fields.
void ApplyControlsToPlacement(BDInfo* pBDI, int32_t i, const PlacementControls& ctl);

// The outlines of every placement of the record (none when it is null)
// computed at 1:1 from the image origin, so that they hold image points as
// the editor canvas reads them.
void CalcPlacementShapes(BDInfo* pBDI);

// Moves the anchor to (x, y) and the device outline with it, by 16-bit
// differences; the ring and outer corners stay until the next computation.
void MovePlacement(BDInfo* pBDI, int32_t i, int32_t x, int32_t y);

enum class AddResult { Added, Full, NoDevice };

// Appends a placement built from the choice and the controls, zero in
// every other field, growing the array by 256 (old placements kept) when it
// is full. Refused (-1) at 8192 placements (Full) or without a choice
// (NoDevice; an array grown on the way stays grown). Returns the new index.
int32_t AddPlacement(BDInfo& iBDI, const DevChoice* pChoice, const PlacementControls& ctl, AddResult* pResult);

// Removes placement i: the last one takes its index, the count drops by
// one and the array keeps its capacity.
void DeletePlacement(BDInfo& iBDI, int32_t i);
