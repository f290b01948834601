#pragma once
// Small blocking-with-timeout TCP helpers for the simulators, plus the stop
// flag set by SIGINT/SIGTERM. Every wait is bounded (at most a tenth of a
// second at a time) so a stop request is noticed promptly.
#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

// Installs SIGINT/SIGTERM handlers that set the stop flag, and ignores SIGPIPE.
void InstallStopHandlers();
bool StopRequested();

// Connects to host:port (dotted address or name). Returns the socket or -1
// with a reason in strErr.
int ConnectTcp(const std::string& strHost, int nPort, std::string& strErr);

// Creates a listening socket on strAddr:nPort (SO_REUSEADDR). Returns -1 with
// a reason on failure. nPort 0 binds any free port; LocalPort tells which.
int ListenTcp(const std::string& strAddr, int nPort, std::string& strErr);
int LocalPort(int fd);

enum class Wait { Ready, Timeout, Stopped };

// Waits up to nMs milliseconds for fd to become readable (or for a pending
// connection on a listening socket). Returns Stopped once a stop is requested.
Wait WaitReadable(int fd, int nMs);

// Waits for a connection on a listening socket; returns it, or -1 on stop.
int AcceptWithStop(int fdListen, std::string& strPeer);

// Sends every byte unless the peer goes away or a stop is requested.
bool SendAll(int fd, const uint8_t* p, size_t n);

// Sleeps up to nMs milliseconds; returns false if a stop was requested.
bool SleepUnlessStopped(int nMs);

void CloseFd(int& fd);

}  // namespace sim
