#pragma once
// The three device lists of the drawing-settings dialog (CCM, SCM, device)
// and the kind of the radio pair, kept apart from the combo boxes: their
// rows, their row maps (each row's CCM, SCM or device index), the selected
// rows, and the saved state a refused change returns to. The dialog copies
// this state into its combo boxes after every change.
//
// Rows read "%d-%08d : %s" with the device record's serial prefix, serial
// number and name (code page 949 bytes). The device list holds only the
// configured devices of the chosen CCM, SCM and kind that no other
// placement of the current drawing uses, so the selected placement's own
// device stays listed.
#include <cstdint>
#include <string>
#include <vector>

#include "model/DevTable.h"
#include "model/InfoBDA.h"

struct DevRow {
    int32_t idx;          // CCM, SCM or device index
    std::string strText;  // code page 949
};

// The row text of a device record.
std::string DevRowText(const DevHead& iDev);

// A device is placed on the drawing when a placement other than idxSelDI
// has that kind, CCM, SCM and device index. Never placed without a drawing.
bool IsDevicePlaced(const BDInfo* pBDI, int32_t idxSelDI, int nKind, int c, int s, int d);

// Saved rows (-1 for none) and kind.
struct DevListState {
    int32_t idxCCM = -1;
    int32_t idxSCM = -1;
    int32_t idxDev = -1;
    int32_t nKind = 0;
};

// The device a placement is bound to when the lists are taken as they stand.
struct DevChoice {
    uint8_t byKind;
    uint8_t idxCCM;
    uint8_t idxSCM;
    uint8_t idxDev;
};

class CDevLists {
public:
    int32_t m_nDevKind = 0;  // 0 USM, 1 LGM
    std::vector<DevRow> m_rowsCCM;
    std::vector<DevRow> m_rowsSCM;
    std::vector<DevRow> m_rowsDev;
    int32_t m_selCCM = -1;
    int32_t m_selSCM = -1;
    int32_t m_selDev = -1;
    DevListState m_save;

    // Every CCM in use, in index order; no row selected.
    void FillCcm();
    // The SCMs in use of the selected CCM; no row selected (empty when no
    // CCM row is selected).
    void FillScm();
    // The free devices of the selected CCM and SCM of the kind; no row
    // selected (empty when either list has no selection or the kind is
    // neither USM nor LGM).
    void FillDev(const BDInfo* pBDI, int32_t idxSelDI);
    // Fill, then select row 0 (none when the list is empty).
    void ResetScm();
    void ResetDev(const BDInfo* pBDI, int32_t idxSelDI);

    // Selects a row; anything outside the rows leaves no selection.
    static int32_t ClampRow(const std::vector<DevRow>& rows, int32_t nRow);
    void SelectCcm(int32_t nRow) { m_selCCM = ClampRow(m_rowsCCM, nRow); }
    void SelectScm(int32_t nRow) { m_selSCM = ClampRow(m_rowsSCM, nRow); }
    void SelectDev(int32_t nRow) { m_selDev = ClampRow(m_rowsDev, nRow); }

    void Save();
    // Back to the saved kind and rows, refilling the SCM and device lists
    // on the way.
    void Restore(const BDInfo* pBDI, int32_t idxSelDI);

    // The lists as they show a placement: its CCM row (the SCM list
    // refilled, without selection, when that row was not selected), its SCM
    // row, its kind and the device list refilled with its device's row. A
    // CCM, SCM or device the configuration no longer defines has no row:
    // that list is left without a selection. The placement is not changed.
    void ShowPlacement(const DIInfo& iDI, const BDInfo* pBDI, int32_t idxSelDI);

    // The device the selected rows name; false when the device list has no
    // selected row.
    bool GetChoice(DevChoice* pChoice) const;

    static int32_t FindRow(const std::vector<DevRow>& rows, int32_t idx);
};
