#pragma once
// The diagnostic log sink writes nothing. A test can install a hook to read
// the lines that would have been logged; only then is anything formatted.
#include <cstdarg>
#include <mutex>
#include <string>
#include <vector>

using LogHook = void (*)(void* pUser, const char* pszLine);

void SetLogHook(LogHook pfn, void* pUser);
bool IsLogHookSet();
// Formats and hands the line to the hook, if one is installed.
void LogHookV(const char* pszFormat, va_list args);

// Collects every logged line while it lives (thread-safe).
class CLogRecorder {
public:
    CLogRecorder();
    ~CLogRecorder();
    CLogRecorder(const CLogRecorder&) = delete;
    CLogRecorder& operator=(const CLogRecorder&) = delete;

    std::vector<std::string> Lines() const;
    bool Contains(const std::string& strLine) const;
    size_t Count(const std::string& strLine) const;
    void Clear();

private:
    static void Hook(void* pUser, const char* pszLine);
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};
