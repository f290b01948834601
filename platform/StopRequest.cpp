#include "platform/StopRequest.h"

#include <atomic>

namespace {
std::atomic<bool> s_bStop{false};
// A signal handler may only touch an atomic that needs no lock.
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

void RequestStop() { s_bStop.store(true); }

bool IsStopRequested() { return s_bStop.load(); }

void ClearStopRequest() { s_bStop.store(false); }
