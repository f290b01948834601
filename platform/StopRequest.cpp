#include "platform/StopRequest.h"

#include <atomic>

namespace {
std::atomic<bool> s_bStop{false};
// A signal handler may only touch an atomic that needs no lock.
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<StopStepHook> s_pfnStepHook{nullptr};
}  // namespace

void RequestStop() { s_bStop.store(true); }

bool IsStopRequested() { return s_bStop.load(); }

void ClearStopRequest() { s_bStop.store(false); }

bool IsStopRequestedBefore(const char* pszStep)
{
    if (StopStepHook pfnHook = s_pfnStepHook.load()) pfnHook(pszStep);
    return IsStopRequested();
}

void SetStopStepHook(StopStepHook pfnHook) { s_pfnStepHook.store(pfnHook); }
