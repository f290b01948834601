#pragma once
// One connection of the simulated controller: read requests, answer them as
// the options say, until the server closes, we drop the link, or a stop.
#include "CcmOptions.h"
#include "StatusModel.h"

namespace ccmsim {

enum class SessionEnd { Stopped, DroppedByUs, ClosedByServer };

// printf-style line with the "ccm N: " prefix, unless --quiet.
void Say(const CcmOptions& opt, const char* pszFmt, ...) __attribute__((format(printf, 2, 3)));

SessionEnd RunSession(int fd, const CcmOptions& opt, CStatusModel& model);

}  // namespace ccmsim
