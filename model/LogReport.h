#pragma once
// Diagnostic log. The sink writes nothing: no file is created and nothing
// is kept. Tests read the lines through the platform's log hook.

void OpenLogReport(const char* pszFileName);
void CloseLogReport();
void LogReport(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
