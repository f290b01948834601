#pragma once
// What the device-status lists say: their columns, the texts of a device's
// row and the caption above each list. Texts are code page 949 bytes like
// the names they carry.
#include <span>
#include <string>
#include <vector>

// The four lists, one level of the device tree each.
enum DeviceListKind : int { DEV_LIST_CCM = 0, DEV_LIST_SCM = 1, DEV_LIST_USM = 2, DEV_LIST_LGM = 3 };
constexpr int NUM_DEV_LISTS = 4;

struct DeviceListColumn {
    const char* pszHeader;
    int nWidth;  // pixels; every column is centred
};

std::span<const DeviceListColumn> DeviceListColumns(int nList);

// Column nCol of the row of device i (CCM, SCM, USM or LGM index, by the
// list) under CCM idxCCM and SCM idxSCM (ignored where they do not apply).
std::string DeviceColumnText(int nList, int idxCCM, int idxSCM, int i, int nCol);
std::vector<std::string> DeviceRowTexts(int nList, int idxCCM, int idxSCM, int i);

// The caption of a list for the current selection (-1 = none): its own
// number of devices out of all of that level, or all of them alone.
std::string DeviceListCaption(int nList, int idxSelCCM, int idxSelSCM);
