/*
 * Turns the device table into what the four device lists show: the column table of each level, the
 * text of one cell, the texts of a row and the caption of a list. DeviceColumnText checks the
 * indexes the level uses, then formats the level's own columns or leaves DevID, Name and S/N to
 * HeadText. DeviceRowTexts asks it once for each listed column, so a row has as many texts as its
 * list has headers.
 */
#include "comm/DeviceListTexts.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "model/DevTable.h"

namespace {

// Header and pixel width of each column; the order here is the nCol numbering that
// DeviceColumnText and UsmText switch on.
constexpr DeviceListColumn g_bufColCCM[] = {{"DevID", 60}, {"Name", 100}, {"S/N", 100}, {"NumSCM", 60}};
constexpr DeviceListColumn g_bufColSCM[] = {
    {"DevID", 60}, {"Name", 100}, {"S/N", 100}, {"NumUSM", 60}, {"NumLGM", 60}};
constexpr DeviceListColumn g_bufColUSM[] = {
    {"DevID", 60},    {"Name", 50},    {"S/N", 100},    {"Linked LGM", 70}, {"Max Dist", 55},
    {"ADC Amp", 55},  {"ADC Sns", 55}, {"TX Cnt", 50},  {"Time", 60},
};
constexpr DeviceListColumn g_bufColLGM[] = {{"DevID", 60}, {"Name", 100}, {"S/N", 100}};

std::string Format(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* pszFormat, ...)
{
    // Every cell text fits in 63 bytes; vsnprintf cuts a longer one short and still terminates it.
    char szText[64];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szText, sizeof(szText), pszFormat, args);
    va_end(args);
    return szText;
}

// The name field holds at most 24 bytes; it is read no further.
std::string NameOf(const DevHead& stHead) { return std::string(stHead.szName, strnlen(stHead.szName, sizeof(stHead.szName))); }

// Only the indexes the level uses are checked: the CCM list needs c alone, the SCM list c and s,
// USM and LGM all three. For example, DEV_LIST_SCM with c 0 and s 2 passes whatever i holds.
bool InTables(int c, int s, int i, int nList)
{
    if (c < 0 || c >= NUM_CCM) return false;
    if (nList == DEV_LIST_CCM) return true;
    if (s < 0 || s >= NUM_SCM) return false;
    return nList == DEV_LIST_SCM || (i >= 0 && i < NUM_DEV);
}

// Columns DevID, Name and S/N, which every level has.
std::string HeadText(const DevHead& stHead, const char* pszDevID, const char* pszSN, int nCol)
{
    switch (nCol) {
    case 0: return Format(pszDevID, stHead.byDevID);
    case 1: return NameOf(stHead);
    case 2: return Format(pszSN, stHead.bySNPrefix, stHead.nSN);
    default: return std::string();
    }
}

std::string UsmText(const USMInfo& stUSM, int nCol)
{
    switch (nCol) {
    case 3: return Format("%03d", stUSM.byLinkedLGM);
    // The stored values are offsets from what is shown: byMaxDist 5 reads as 5 * 10 + 150 = 200 cm
    // and byAdcAmp 0 as 50, while sensitivity and transmit count are shown counting from 1.
    case 4: return Format("%3d cm", stUSM.byMaxDist * 10 + 150);
    case 5: return Format("%3d", stUSM.byAdcAmp + 50);
    case 6: return Format("%2d", stUSM.byAdcSns + 1);
    case 7: return Format("%2d", stUSM.byTxCnt + 1);
    // Day of the month, hour and minute of loading.
    case 8: return Format("%2d:%2d:%2d", stUSM.timeStart.wDay, stUSM.timeStart.wHour, stUSM.timeStart.wMinute);
    default: return HeadText(stUSM, " %03d", "USM-%d-%08d", nCol);
    }
}

}  // namespace

std::span<const DeviceListColumn> DeviceListColumns(int nList)
{
    switch (nList) {
    case DEV_LIST_CCM: return g_bufColCCM;
    case DEV_LIST_SCM: return g_bufColSCM;
    case DEV_LIST_USM: return g_bufColUSM;
    case DEV_LIST_LGM: return g_bufColLGM;
    default: return {};
    }
}

// The indexes are passed to InTables in the order that level expects: on the CCM list i is the
// CCM, and on the SCM list i is the SCM under c.
std::string DeviceColumnText(int nList, int c, int s, int i, int nCol)
{
    const DevTable& t = g_DevTable;
    switch (nList) {
    case DEV_LIST_CCM:
        if (!InTables(i, 0, 0, nList)) return std::string();
        // Column 3 of the CCM list is its SCM count, and columns 3 and 4 of the SCM list are its
        // USM and LGM counts.
        if (nCol == 3) return Format("%2d", t.nSCM[i]);
        return HeadText(t.stCCM[i], " %02d", "CCM-%d-%08d", nCol);
    case DEV_LIST_SCM:
        if (!InTables(c, i, 0, nList)) return std::string();
        if (nCol == 3) return Format("%2d", t.nUSM[c][i]);
        if (nCol == 4) return Format("%2d", t.nLGM[c][i]);
        return HeadText(t.stSCM[c][i], " %02d", "SCM-%d-%08d", nCol);
    case DEV_LIST_USM:
        if (!InTables(c, s, i, nList)) return std::string();
        return UsmText(t.stUSM[c][s][i], nCol);
    case DEV_LIST_LGM:
        if (!InTables(c, s, i, nList)) return std::string();
        return HeadText(t.stLGM[c][s][i], " %03d", "LGM-%d-%08d", nCol);
    default: return std::string();
    }
}

std::vector<std::string> DeviceRowTexts(int nList, int idxCCM, int idxSCM, int i)
{
    std::vector<std::string> texts;
    const size_t nCols = DeviceListColumns(nList).size();
    for (size_t nCol = 0; nCol < nCols; ++nCol)
        texts.push_back(DeviceColumnText(nList, idxCCM, idxSCM, i, static_cast<int>(nCol)));
    return texts;
}

std::string DeviceListCaption(int nList, int idxSelCCM, int idxSelSCM)
{
    const DevTable& t = g_DevTable;
    // A selection counts only when it indexes the table, and bScm needs a valid CCM too; otherwise
    // the caption shows the level's total alone.
    const bool bCcm = idxSelCCM >= 0 && idxSelCCM < NUM_CCM;
    const bool bScm = bCcm && idxSelSCM >= 0 && idxSelSCM < NUM_SCM;
    switch (nList) {
    case DEV_LIST_CCM: return Format("CCM - (%2d)", t.nCCM);
    case DEV_LIST_SCM:
        // For example, nSCM 3 under the selected CCM and 12 SCMs in all give "SCM - ( 3 /   12)".
        if (bCcm) return Format("SCM - (%2d / %4d)", t.nSCM[idxSelCCM], CountSCM());
        return Format("SCM - (%4d)", CountSCM());
    case DEV_LIST_USM:
        if (bScm) return Format("USM - (%2d / %4d)", t.nUSM[idxSelCCM][idxSelSCM], CountUSM());
        return Format("USM - (%6d)", CountUSM());
    case DEV_LIST_LGM:
        if (bScm) return Format("LGM - (%2d / %4d)", t.nLGM[idxSelCCM][idxSelSCM], CountLGM());
        return Format("LGM - (%6d)", CountLGM());
    default: return std::string();
    }
}
