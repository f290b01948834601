#pragma once
// Called by the poll thread after every sweep: asks every open drawing view
// for a repaint and the parking-count pane for a recount. It only raises
// flags that window timers serve; it never touches a window.
#include <cstdint>

class CParvioView;

void OnPollCycleDone();

// Every open drawing view, with the record slot it shows (-1 for none), so
// the callback reaches all views of a drawing, not only the one its record
// names. Both take the drawing lock: a view leaves the list before it is
// freed, and the callback walks the list under the same lock.
void RegisterLiveView(CParvioView* pView, int32_t idxSlot);
void UnregisterLiveView(CParvioView* pView);
