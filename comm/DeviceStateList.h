#pragma once
// The four lists of the device-status window as a model: which devices are
// rows, which icon each row shows, what is selected, and what is written to
// the lists on a build, on a refresh and when the selection changes. The
// window only carries the writes out.
#include <cstdint>
#include <string>

#include "comm/DeviceListTexts.h"
#include "comm/DeviceStateIcons.h"
#include "model/DevTable.h"

// Where one list's writes go: a report list with its caption in the window,
// a recorder in tests.
class CDeviceListView {
public:
    virtual ~CDeviceListView() = default;
    virtual void DeleteAllItems() = 0;
    // A new row at nRow with its column-0 text and icon.
    virtual void InsertItem(int nRow, const std::string& strText, int nImage) = 0;
    virtual void SetItemText(int nRow, int nCol, const std::string& strText) = 0;
    // Column 0 of a row rewritten, text and icon.
    virtual void SetItemTextImage(int nRow, const std::string& strText, int nImage) = 0;
    virtual void SetCaption(const std::string& strCaption) = 0;
};

// Row state bits as list notifications carry them.
constexpr uint32_t LVIS_FOCUSED = 0x0001;
constexpr uint32_t LVIS_SELECTED = 0x0002;

class CDeviceStateLists {
public:
    // Reads link states and poll results from src, which outlives this.
    explicit CDeviceStateLists(const CDeviceStateSource& src);
    CDeviceStateLists(const CDeviceStateLists&) = delete;
    CDeviceStateLists& operator=(const CDeviceStateLists&) = delete;

    // Every list needs its view before the first fill.
    void SetView(int nList, CDeviceListView* pView) { m_bufView[nList] = pView; }

    // Build (1: every row anew, all columns) or refresh (0: only column 0
    // of rows whose icon changed) one list; its caption is written either way.
    void FillCcmList(int bRebuild) { Fill(DEV_LIST_CCM, bRebuild); }
    void FillScmList(int bRebuild) { Fill(DEV_LIST_SCM, bRebuild); }
    void FillUsmList(int bRebuild) { Fill(DEV_LIST_USM, bRebuild); }
    void FillLgmList(int bRebuild) { Fill(DEV_LIST_LGM, bRebuild); }

    // A row of the CCM or SCM list changed its state: a selection or focus
    // gained or lost lists the devices below that row's device; changes with
    // both states 0 (text or icon rewrites) and rows that do not exist are
    // ignored.
    void OnCcmListChanged(int iItem, uint32_t uOldState, uint32_t uNewState);
    void OnScmListChanged(int iItem, uint32_t uOldState, uint32_t uNewState);

    int GetSelCCM() const { return m_idxSelCCM; }
    int GetSelSCM() const { return m_idxSelSCM; }
    int GetRowCount(int nList) const { return m_bufRows[nList]; }
    // Device index and icon of a row as last written.
    int GetRowIndex(int nList, int nRow) const;
    int GetRowIcon(int nList, int nRow) const;

private:
    void Fill(int nList, int bRebuild);
    // Number of devices of the level, whether device i is in use, its icon.
    static int LevelSize(int nList);
    bool InUse(int nList, int i) const;
    int IconOf(int nList, int i) const;

    const CDeviceStateSource& m_src;
    int32_t m_idxSelCCM = -1;  // CCM whose SCMs are listed
    int32_t m_idxSelSCM = -1;  // SCM (under m_idxSelCCM) whose USMs and LGMs are listed
    int32_t m_bufIdxCCM[NUM_CCM] = {};
    int32_t m_bufIdxSCM[NUM_SCM] = {};
    int32_t m_bufIdxUSM[NUM_DEV] = {};
    int32_t m_bufIdxLGM[NUM_DEV] = {};
    int32_t m_bufStateCCM[NUM_CCM] = {};
    int32_t m_bufStateSCM[NUM_SCM] = {};
    int32_t m_bufStateUSM[NUM_DEV] = {};
    int32_t m_bufStateLGM[NUM_DEV] = {};
    int m_bufRows[NUM_DEV_LISTS] = {};
    // The index and icon arrays above, by list.
    int32_t* const m_bufPIdx[NUM_DEV_LISTS] = {m_bufIdxCCM, m_bufIdxSCM, m_bufIdxUSM, m_bufIdxLGM};
    int32_t* const m_bufPState[NUM_DEV_LISTS] = {m_bufStateCCM, m_bufStateSCM, m_bufStateUSM, m_bufStateLGM};
    CDeviceListView* m_bufView[NUM_DEV_LISTS] = {};
};
