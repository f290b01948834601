#pragma once
// Configuration texts "DebugData_CCM<n>.txt", one per CCM, read at start.
#include <cstdint>
#include <cstdio>

extern const char* const STR_ERR_USM_ID;  // "ERROR: Invalid USM device ID (1 to 127)"
extern const char* const STR_ERR_LGM_ID;  // "ERROR: Invalid LGM device ID (129 to 255)"
extern const char* const STR_ERR_SCM_ID;  // "ERROR: Invalid SCM device ID (1 to 15)"

// Reads every configuration text of the current directory, CCM 1 to 16.
void LoadDebugData();

// Reads one text into the records of CCM index idxCCM (0..15).
void ParseDebugDataFile(int32_t idxCCM, const char* pszPath);

// The same from an open stream (the CCM record is created and its
// devices cleared first, exactly as for a file; a null stream reads nothing).
void ParseDebugDataStream(int32_t idxCCM, FILE* fp);
