#pragma once
// Drawing data: base drawings with sub-drawings (name and image path) and the
// devices placed on each, kept in g_InfoBDA and stored in "InfoBDA.dat".
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/RegularFile.h"

constexpr int MAX_MAIN_BDI = 128;  // base drawings
constexpr int MAX_SUB_BDI = 128;   // sub-drawings per base drawing
constexpr int MAX_DI = 8192;       // placed devices per drawing
// Records the table can ever need: every base drawing with all its sub-drawings.
constexpr int MAX_SLOT = MAX_MAIN_BDI * (1 + MAX_SUB_BDI);

constexpr int BDI_GROW_STEP = 32;   // record array grows by this many slots
constexpr int DI_GROW_STEP = 256;   // placement array grows by this many records

constexpr uint8_t DI_KIND_USM = 0;
constexpr uint8_t DI_KIND_LGM = 1;

constexpr const char* INFOBDA_FILE_NAME = "InfoBDA.dat";

// Byte sizes of the three blocks of the file.
constexpr size_t INFOBDA_HEADER_BYTES = 66576;
constexpr size_t INFOBDA_RECORD_BYTES = 540;
constexpr size_t INFOBDA_PLACEMENT_BYTES = 116;

struct PT16 {
    int16_t x;
    int16_t y;
};

// One placed device.
struct DIInfo {
    uint8_t byKind;   // DI_KIND_USM or DI_KIND_LGM
    uint8_t idxCCM;
    uint8_t idxSCM;
    uint8_t idxDev;   // USM: identity - 1, LGM: identity - 129
    int16_t nWidth;
    int16_t nHeight;
    int16_t nAngle;   // degrees
    int16_t nX;       // anchor corner, image pixels
    int16_t nY;
    PT16 ptDI[4];     // outline corners (last outline computation)
    PT16 ptDISel[4];  // selection ring corners
    PT16 ptDIOut[4];  // outer corners
    uint8_t byReserved[48];
    uint8_t bLongTerm;
    uint8_t byLTDays;
    uint8_t byLTHours;
    uint8_t byLTMinutes;
    uint8_t bSelected;
    uint8_t byReserved2;
};

class CParvioView;

// One drawing record.
struct BDInfo {
    int32_t bUse;
    char szName[256];
    char szImgFilePath[260];
    void* hTreeItem;     // drawing-tree item while the settings dialog is open
    CParvioView* pView;  // registered view, null if none (guarded by the drawing lock)
    int32_t nDI;
    int32_t nDIAlloc;
    DIInfo* pDI;         // nDIAlloc placements, owned; null while nDIAlloc is 0
};

struct InfoBDAHeader {
    int32_t nMainBDI;
    int32_t nSubBDI[MAX_MAIN_BDI];
    int32_t idxSlotMain[MAX_MAIN_BDI];
    int32_t idxSlotSub[MAX_MAIN_BDI][MAX_SUB_BDI];
    int32_t nSlotUsed;
    int32_t nSlotAlloc;
    BDInfo* pBDI;        // nSlotAlloc records, null while nSlotAlloc is 0
};

extern InfoBDAHeader g_InfoBDA;

// Why a drawing file was not taken (INFOBDA_TAKEN when it was).
enum InfoBDAReject : int {
    INFOBDA_TAKEN = 0,
    INFOBDA_MISSING,             // nothing at the path
    INFOBDA_CANNOT_OPEN,         // there, but cannot be opened for reading
    INFOBDA_READ_ERROR,          // reading failed before the end of the file
    INFOBDA_SHORT_HEADER,        // ends inside the header
    INFOBDA_BAD_COUNT,           // a drawing count negative or beyond its limit
    INFOBDA_BAD_SLOT,            // a position names a slot outside the record array
    INFOBDA_SHORT_RECORDS,       // ends inside the drawing records
    INFOBDA_BAD_PLACEMENT_COUNT, // a placement count negative or beyond its limit
    INFOBDA_SHORT_PLACEMENTS,    // ends inside the placements
    INFOBDA_NO_MEMORY,           // the arrays its counts call for cannot be had
    INFOBDA_NOT_REGULAR,         // a folder, pipe, device or socket, not a file
};

// Reads "InfoBDA.dat" of the current directory into g_InfoBDA. A missing
// file leaves the table empty without a word. A file that is there but is
// refused also leaves the table empty; it is first copied byte for byte
// beside itself (see KeepRefusedInfoBDA) so no later save can lose it, and
// one message box tells the operator why it was refused and where the copy is.
// Something that is not a regular file (a pipe, a device) is refused
// without being read or copied. First, what an interrupted save left
// beside the file is removed (RemoveSaveLeftovers).
void LoadInfoBDA();

// Writes g_InfoBDA to "InfoBDA.dat" of the current directory. The file is
// replaced only once the new one is complete and on disk, so a failed or
// killed save leaves the previous file whole; a symbolic link stays a link
// and the file it leads to is replaced, keeping its permission bits and,
// where the program may give them, its owner and group. Something that is
// not a file (a pipe, a device) is never replaced. Returns 1 on success,
// 0 on failure with the operator's reason (Korean, code page 949) in
// *pstrError.
int SaveInfoBDA(std::string* pstrError = nullptr);

// The same for any path and header. The loader replaces iBDA's content
// (freeing what it held) and returns 1 when the file was taken, 0 when it
// was missing or rejected (iBDA is then all zero); *pnReject says why.
int LoadInfoBDAFile(const char* pszPath, InfoBDAHeader& iBDA, InfoBDAReject* pnReject = nullptr);
int LoadInfoBDAStream(FILE* fp, InfoBDAHeader& iBDA, InfoBDAReject* pnReject = nullptr);
// From an open regular file, read from its start (its offset moves).
int LoadInfoBDAFd(int fd, InfoBDAHeader& iBDA, InfoBDAReject* pnReject = nullptr);
// Why a file that OpenRegularFile did not open is not taken (INFOBDA_MISSING
// when nothing is there).
InfoBDAReject InfoBDARejectOfOpen(const OpenedFile& file);
int SaveInfoBDAFile(const char* pszPath, const InfoBDAHeader& iBDA, std::string* pstrError);

// Frees every array and zeroes the header (under the drawing-data lock).
void FreeInfoBDA(InfoBDAHeader& iBDA);

// Length of the file the header's counts call for.
int64_t InfoBDAFileLength(const InfoBDAHeader& iBDA);

// Writes the file's bytes for iBDA at the current offset of the open file
// fd (the caller keeps fd); 1 when every byte was taken, 0 with errno set
// otherwise.
int WriteInfoBDAFd(int fd, const InfoBDAHeader& iBDA);

// Record slot of a drawing position (base k, sub j or -1), or -1 when the
// position does not name a record that exists.
int32_t SlotOfPosition(const InfoBDAHeader& iBDA, int32_t idxMainBDI, int32_t idxSubBDI);

// Growth, for the drawing editor. Each replaces the array under the
// drawing-data lock so no reader walks a freed array.
// Adds BDI_GROW_STEP zeroed records, keeping the old ones in their slots.
int GrowBDIArray(InfoBDAHeader& iBDA);
// Adds DI_GROW_STEP zeroed placements (never beyond MAX_DI), keeping the
// first nDI; refused (0) when nDI is already MAX_DI.
int GrowDIArray(BDInfo& iBDI);
// Frees the placement array: nDI = nDIAlloc = 0, pDI null.
void FreeDIArray(BDInfo& iBDI);
