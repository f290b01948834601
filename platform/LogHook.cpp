/*
 * Routes formatted log lines to one installed hook. g_bHookSet lets LogHookV return before
 * formatting or locking when no hook is set.
 */
#include "platform/LogHook.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {
std::mutex g_hookMutex;
LogHook g_pfnHook = nullptr;
void* g_pHookUser = nullptr;
std::atomic<bool> g_bHookSet{false};
}  // namespace

void SetLogHook(LogHook pfn, void* pUser)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_pfnHook = pfn;
    g_pHookUser = pUser;
    g_bHookSet.store(pfn != nullptr);
}

bool IsLogHookSet() { return g_bHookSet.load(); }

void LogHookV(const char* pszFormat, va_list args)
{
    if (!g_bHookSet.load()) return;
    char szLine[1024];
    // Lines longer than 1023 characters are cut off.
    std::vsnprintf(szLine, sizeof(szLine), pszFormat, args);
    // The lock stays held while the hook runs, so SetLogHook(nullptr) in a recorder's destructor
    // waits for a running hook to finish. A hook must therefore neither log nor call SetLogHook,
    // since the mutex is not recursive.
    std::lock_guard<std::mutex> lock(g_hookMutex);
    if (g_pfnHook) g_pfnHook(g_pHookUser, szLine);
}

// Installing replaces any earlier hook, and the destructor clears the hook rather than restoring
// the earlier one.
CLogRecorder::CLogRecorder() { SetLogHook(&CLogRecorder::Hook, this); }
CLogRecorder::~CLogRecorder() { SetLogHook(nullptr, nullptr); }

std::vector<std::string> CLogRecorder::Lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

bool CLogRecorder::Contains(const std::string& strLine) const { return Count(strLine) > 0; }

size_t CLogRecorder::Count(const std::string& strLine) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<size_t>(std::count(m_lines.begin(), m_lines.end(), strLine));
}

void CLogRecorder::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}

void CLogRecorder::Hook(void* pUser, const char* pszLine)
{
    auto* pThis = static_cast<CLogRecorder*>(pUser);
    std::lock_guard<std::mutex> lock(pThis->m_mutex);
    // The recorder's own mutex is taken while g_hookMutex is held.
    pThis->m_lines.emplace_back(pszLine);
}
