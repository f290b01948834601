#pragma once
// Called by the poll thread after every sweep: asks every open drawing view
// for a repaint and the parking-count pane for a recount. It only raises
// flags that window timers serve; it never touches a window.
void OnPollCycleDone();
