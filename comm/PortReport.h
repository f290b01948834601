#pragma once
// The start-up notice for controller ports that could not be set up: while
// one is missing, its controller cannot connect until the program is
// started again, and the operator has to know.
#include <string>

class CManNetCommPoll;

// A socket error (Windows Sockets number) in words for the operator, UTF-8.
std::string SocketErrorText(int nWsaError);

// One line per configured CCM whose listening port is not set up, with its
// port and the error, and what that means; code page 949. Empty when every
// configured CCM listens.
std::string MakePortFailureText(const CManNetCommPoll& poll);

// Shows that text in one message box (OK) when there is something to tell.
void ReportPortFailures(const CManNetCommPoll& poll);
