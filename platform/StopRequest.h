#pragma once
// A stop of the whole program was asked for (SIGTERM, SIGINT). From then on
// nothing waits for an operator: message boxes answer at once without a
// window, start-up ends instead of going on, and a dialog that would stay
// open ends. Set from a signal handler, read from any thread.

// Async-signal-safe.
void RequestStop();
bool IsStopRequested();

// Tests only: the program never takes a stop back.
void ClearStopRequest();
