#pragma once
// SIGTERM and SIGINT close the main window the way the operator would, so
// the documents, the e-board sender, the poll and link threads all stop in
// their usual order before the program ends.
class QWidget;

void InstallStopSignalHandlers();
