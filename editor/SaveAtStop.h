#pragma once
// The drawing-settings dialog closing because the program stops: nobody is
// there to answer a message about a failed save, and the program must end.
// The save is tried once; if it fails, the same bytes go beside the file as
// "InfoBDA.dat.unsaved-YYYYMMDD-HHMMSS"; if that fails too, the log says the
// edits are lost and why. Nothing waits for anyone either way.

// 1 when InfoBDA.dat was saved, 0 when it was not (the edits then are in
// the unsaved copy, or lost; the log says which).
int SaveDrawingsAtStop();
