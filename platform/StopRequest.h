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

// Every step that would reach outside the program (a controller port, the
// board's connection or a frame to it, a file, the main window shown) asks
// first whether a stop came meanwhile: the stop can land at any moment and
// on any thread, so one look at the top of start-up is not enough. True
// when a stop is requested: the step must not be taken. pszStep names the
// step, for the hook below.
bool IsStopRequestedBefore(const char* pszStep);

// Tests only: called with the step's name by every IsStopRequestedBefore,
// on the thread taking the step, before it looks at the stop (so a test can
// ask for the stop at exactly that step). Null: none.
using StopStepHook = void (*)(const char* pszStep);
void SetStopStepHook(StopStepHook pfnHook);
