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
    // Why the text could not be read, or not to its end (UTF-8, Korean);
    // empty when it was read whole.
    std::string strReadFailure;
    bool bPartlyRead = false;  // the failure came after some of it was read

    void Add(int64_t nLine, const char* pszMsg);
};

// Reads every configuration text of the current directory, CCM 1 to 16.
// A name that is there counts, even a link that leads nowhere: its CCM is
// created and the operator is told why it cannot be read. A name that is
// not there is passed over in silence.
void LoadDebugData();

// Reads one text into the records of CCM index idxCCM (0..15); one message
// box after it says why the text could not be read (its CCM then has
// nothing under it) and lists the lines that were skipped with a message.
// Only a regular file is read, and no further than its size when opened: a
// pipe or a device in its place neither holds start-up nor feeds it
// without end.
void ParseDebugDataFile(int32_t idxCCM, const char* pszPath);

// The same from an open stream (the CCM record is created and its
// devices cleared first, exactly as for a file; a null stream reads nothing),
// reading at most nMaxBytes (all of it when negative); the skipped lines
// and a read error go into errors, nothing is shown. The lines read whole
// before a read error are kept; the line the error cut short is not.
void ParseDebugDataStream(int32_t idxCCM, FILE* fp, DebugDataErrors& errors, int64_t nMaxBytes = -1);

// The operator's message (code page 949) for the text at pszPath: why it
// could not be read, if so; each listed skipped line as
// "<n>번째 줄: <message>", and how many more there were.
std::string DebugDataErrorMessage(const char* pszPath, const DebugDataErrors& errors);
