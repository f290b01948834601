#pragma once
// SIGTERM and SIGINT mark a stop (platform/StopRequest.h) from the first
// moment of main on, long before there is a window to close; the window
// thread joins later with a wake-up channel of its own. The handler never
// waits: a supervisor repeating its SIGTERM must not stall the threads the
// signals land on while the program holds its ports and its one-copy lock.

// Installs the handler of SIGTERM and SIGINT and lets both through for the
// calling thread. A starter's signal mask is inherited across exec, pending
// signals with it: blocked, every stop would stay away for good. Called first
// thing in main, before any thread exists, so every thread inherits the mask;
// calling it again does no harm.
void InstallStopSignalHandler();

// The reading end of the wake-up channel, made on the first call (later calls
// return the same descriptor); -1 when it cannot be made. It is readable once
// a stop signal came after it was made; one wake-up waiting in it stands for
// any number of signals. Never blocks.
int OpenStopWakeChannel();

// Takes everything waiting in the channel without waiting for more; whether
// anything was there.
bool DrainStopWakeChannel(int fd);
