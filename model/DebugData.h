#pragma once
// Configuration texts "DebugData_CCM<n>.txt", one per CCM, read at start.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern const char* const STR_ERR_USM_ID;  // "ERROR: Invalid USM device ID (1 to 127)"
extern const char* const STR_ERR_LGM_ID;  // "ERROR: Invalid LGM device ID (129 to 255)"
extern const char* const STR_ERR_SCM_ID;  // "ERROR: Invalid SCM device ID (1 to 15)"

// The lines of one text that were skipped with a message: the first
// MAX_LISTED of them with their line numbers, and how many there were.
// A text of nothing but errors must not hold start-up for a box per line.
struct DebugDataErrors {
    static constexpr size_t MAX_LISTED = 20;
    struct Line {
        int64_t nLine;  // 1-based line of the text
        const char* pszMsg;
    };
    std::vector<Line> lines;
    int64_t nTotal = 0;

    void Add(int64_t nLine, const char* pszMsg);
};

// Reads every configuration text of the current directory, CCM 1 to 16.
void LoadDebugData();

// Reads one text into the records of CCM index idxCCM (0..15); one message
// box after it lists the lines that were skipped with a message.
void ParseDebugDataFile(int32_t idxCCM, const char* pszPath);

// The same from an open stream (the CCM record is created and its
// devices cleared first, exactly as for a file; a null stream reads nothing);
// the skipped lines go into errors, nothing is shown.
void ParseDebugDataStream(int32_t idxCCM, FILE* fp, DebugDataErrors& errors);

// The operator's message (code page 949) for the skipped lines of the text
// at pszPath: the file, each listed line as "<n>번째 줄: <message>", and
// how many more there were.
std::string DebugDataErrorMessage(const char* pszPath, const DebugDataErrors& errors);
