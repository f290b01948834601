#pragma once
// SIGTERM and SIGINT close the main window the way the operator would, so
// the documents, the e-board sender, the poll and link threads all stop in
// their usual order before the program ends. The stop is marked at once
// (platform/StopRequest.h) by the handler main installs first thing
// (platform/StopSignalHandler.h): from then on no box waits for anyone, so a
// stop during start-up's boxes or with a dialog open still ends the program.
class QWidget;

// Wakes the window thread on a stop signal; installs the handler too where
// main has not (tests). Once; later calls do nothing. Needs the application
// object.
void InstallStopSignalHandlers();
