#include "editor/DrawingTable.h"

#include <cstring>
#include <utility>

#include "model/DrawingLock.h"
#include "model/InfoBDA.h"

namespace {

// Byte length of a text that fits a field of nMaxBytes + 1 bytes, or -1 when
// it is null or longer; never reads past the field's size.
int32_t FittingLength(const char* psz, int32_t nMaxBytes)
{
    if (!psz) return -1;
    const size_t nLen = strnlen(psz, static_cast<size_t>(nMaxBytes) + 1);
    return nLen > static_cast<size_t>(nMaxBytes) ? -1 : static_cast<int32_t>(nLen);
}

bool TextsFit(const char* pszName, const char* pszImgFilePath)
{
    return FittingLength(pszName, BDI_NAME_MAX_BYTES) >= 0
        && FittingLength(pszImgFilePath, BDI_PATH_MAX_BYTES) >= 0;
}

// Copies the text with its NUL; the bytes after the NUL stay as they were.
// The caller has checked that it fits.
template <size_t N>
void StoreText(char (&szField)[N], const char* psz)
{
    const size_t nLen = strnlen(psz, N - 1);
    std::memcpy(szField, psz, nLen);
    szField[nLen] = '\0';
}

// Record slot of a position within the counts, or -1 when the position names
// no drawing. The dialog passes only existing positions; the check keeps a
// wrong one from indexing past the tables.
int32_t SlotOfDrawing(int32_t idxMainBDI, int32_t idxSubBDI)
{
    const InfoBDAHeader& h = g_InfoBDA;
    if (idxMainBDI < 0 || idxMainBDI >= h.nMainBDI || idxMainBDI >= MAX_MAIN_BDI) return -1;
    if (idxSubBDI < -1 || idxSubBDI >= h.nSubBDI[idxMainBDI]) return -1;
    return SlotOfPosition(h, idxMainBDI, idxSubBDI);
}

// Takes a free record for a new drawing and fills it: every field zero but
// bUse, the name and the path. A reused record loses everything it held.
// Returns its slot, or -1 when the array could not grow.
int32_t TakeNewRecord(const char* pszName, const char* pszImgFilePath)
{
    BDInfo iBDI{};
    iBDI.bUse = 1;
    StoreText(iBDI.szName, pszName);
    StoreText(iBDI.szImgFilePath, pszImgFilePath);

    const int32_t idxSlot = AllocDrawingSlot();
    if (idxSlot < 0) return -1;
    BDInfo& iSlot = g_InfoBDA.pBDI[idxSlot];
    FreeDIArray(iSlot);  // a free record read from a file may still own placements
    iSlot = iBDI;
    return idxSlot;
}

// Frees one record: its placements go, its name, path and run-time fields
// stay. A record listed twice by a damaged file is counted off only once.
void FreeRecord(int32_t idxSlot)
{
    InfoBDAHeader& h = g_InfoBDA;
    if (idxSlot < 0 || idxSlot >= h.nSlotAlloc) return;
    BDInfo& iBDI = h.pBDI[idxSlot];
    FreeDIArray(iBDI);
    if (iBDI.bUse) {
        iBDI.bUse = 0;
        if (h.nSlotUsed > 0) h.nSlotUsed -= 1;
    }
}

// Swaps two base drawings with their counts and whole rows of sub-drawings.
void SwapBaseDrawings(int32_t idxA, int32_t idxB)
{
    InfoBDAHeader& h = g_InfoBDA;
    std::swap(h.idxSlotMain[idxA], h.idxSlotMain[idxB]);
    std::swap(h.nSubBDI[idxA], h.nSubBDI[idxB]);
    std::swap(h.idxSlotSub[idxA], h.idxSlotSub[idxB]);
}

// Moves the drawing at the position by nStep (-1 up, +1 down) in its list.
int MoveDrawing(int32_t idxMainBDI, int32_t idxSubBDI, int32_t nStep)
{
    if (SlotOfDrawing(idxMainBDI, idxSubBDI) < 0) return 0;
    InfoBDAHeader& h = g_InfoBDA;
    if (idxSubBDI < 0) {
        const int32_t idxOther = idxMainBDI + nStep;
        if (idxOther < 0 || idxOther >= h.nMainBDI) return 0;
        CDrawingDataLock lock;
        SwapBaseDrawings(idxMainBDI, idxOther);
    } else {
        const int32_t idxOther = idxSubBDI + nStep;
        if (idxOther < 0 || idxOther >= h.nSubBDI[idxMainBDI]) return 0;
        CDrawingDataLock lock;
        std::swap(h.idxSlotSub[idxMainBDI][idxSubBDI], h.idxSlotSub[idxMainBDI][idxOther]);
    }
    return 1;
}

}  // namespace

int32_t AllocDrawingSlot()
{
    CDrawingDataLock lock;
    InfoBDAHeader& h = g_InfoBDA;
    if (h.nSlotUsed >= h.nSlotAlloc && !GrowBDIArray(h)) return -1;
    for (int32_t i = 0; i < h.nSlotAlloc; ++i)
        if (h.pBDI[i].bUse == 0) return i;
    // The count said a record was free but none is (a file whose count is
    // out of step with its records): grow and take the first new record.
    const int32_t idxSlot = h.nSlotAlloc;
    return GrowBDIArray(h) ? idxSlot : -1;
}

int32_t AddBaseDrawing(const char* pszName, const char* pszImgFilePath)
{
    InfoBDAHeader& h = g_InfoBDA;
    if (h.nMainBDI >= MAX_MAIN_BDI || h.nMainBDI < 0) return -1;
    if (!TextsFit(pszName, pszImgFilePath)) return -1;

    CDrawingDataLock lock;
    const int32_t idxSlot = TakeNewRecord(pszName, pszImgFilePath);
    if (idxSlot < 0) return -1;
    const int32_t idxMainBDI = h.nMainBDI;
    h.idxSlotMain[idxMainBDI] = idxSlot;
    h.nSubBDI[idxMainBDI] = 0;  // its row keeps whatever stood there before
    h.nMainBDI += 1;
    h.nSlotUsed += 1;
    return idxMainBDI;
}

int32_t AddSubDrawing(int32_t idxMainBDI, const char* pszName, const char* pszImgFilePath)
{
    InfoBDAHeader& h = g_InfoBDA;
    if (idxMainBDI < 0 || idxMainBDI >= h.nMainBDI || idxMainBDI >= MAX_MAIN_BDI) return -1;
    if (h.nSubBDI[idxMainBDI] >= MAX_SUB_BDI || h.nSubBDI[idxMainBDI] < 0) return -1;
    if (!TextsFit(pszName, pszImgFilePath)) return -1;

    CDrawingDataLock lock;
    const int32_t idxSlot = TakeNewRecord(pszName, pszImgFilePath);
    if (idxSlot < 0) return -1;
    const int32_t idxSubBDI = h.nSubBDI[idxMainBDI];
    h.idxSlotSub[idxMainBDI][idxSubBDI] = idxSlot;
    h.nSubBDI[idxMainBDI] += 1;
    h.nSlotUsed += 1;
    return idxSubBDI;
}

int ModifyDrawing(int32_t idxMainBDI, int32_t idxSubBDI, const char* pszName, const char* pszImgFilePath)
{
    const int32_t idxSlot = SlotOfDrawing(idxMainBDI, idxSubBDI);
    if (idxSlot < 0 || !TextsFit(pszName, pszImgFilePath)) return 0;

    CDrawingDataLock lock;
    BDInfo& iBDI = g_InfoBDA.pBDI[idxSlot];
    StoreText(iBDI.szName, pszName);
    StoreText(iBDI.szImgFilePath, pszImgFilePath);
    return 1;
}

void DeleteDrawing(int32_t idxMainBDI, int32_t idxSubBDI)
{
    const int32_t idxSlot = SlotOfDrawing(idxMainBDI, idxSubBDI);
    if (idxSlot < 0) return;
    InfoBDAHeader& h = g_InfoBDA;

    CDrawingDataLock lock;
    if (idxSubBDI >= 0) {
        FreeRecord(idxSlot);
        int32_t* pRow = h.idxSlotSub[idxMainBDI];
        for (int32_t i = idxSubBDI; i < h.nSubBDI[idxMainBDI] - 1; ++i) pRow[i] = pRow[i + 1];
        h.nSubBDI[idxMainBDI] -= 1;
        return;
    }

    for (int32_t j = 0; j < h.nSubBDI[idxMainBDI]; ++j) FreeRecord(h.idxSlotSub[idxMainBDI][j]);
    FreeRecord(idxSlot);
    for (int32_t i = idxMainBDI; i < h.nMainBDI - 1; ++i) {
        h.nSubBDI[i] = h.nSubBDI[i + 1];
        h.idxSlotMain[i] = h.idxSlotMain[i + 1];
        std::memcpy(h.idxSlotSub[i], h.idxSlotSub[i + 1], sizeof(h.idxSlotSub[i]));
    }
    h.nMainBDI -= 1;  // the row left behind at the end keeps its contents
}

int MoveDrawingUp(int32_t idxMainBDI, int32_t idxSubBDI)
{
    return MoveDrawing(idxMainBDI, idxSubBDI, -1);
}

int MoveDrawingDown(int32_t idxMainBDI, int32_t idxSubBDI)
{
    return MoveDrawing(idxMainBDI, idxSubBDI, +1);
}
