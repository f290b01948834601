/*
 * Keeps, for each list, the device index and icon of every row it wrote, and turns builds,
 * refreshes and selection changes into calls on that list's view. A build writes every device in
 * use under the current selection. A refresh walks the same devices and rewrites only rows whose
 * icon changed, so it relies on the row order of the last build. Selecting a CCM rebuilds the
 * three lists below it, and selecting an SCM rebuilds the USM and LGM lists.
 */
#include "comm/DeviceStateList.h"

CDeviceStateLists::CDeviceStateLists(const CDeviceStateSource& src) : m_src(src) {}

int CDeviceStateLists::LevelSize(int nList)
{
    switch (nList) {
    case DEV_LIST_CCM: return NUM_CCM;
    case DEV_LIST_SCM: return NUM_SCM;
    default: return NUM_DEV;
    }
}

bool CDeviceStateLists::InUse(int nList, int i) const
{
    // Exactly 1: a record is defined only then.
    const DevTable& t = g_DevTable;
    switch (nList) {
    case DEV_LIST_CCM: return t.stCCM[i].bUse == 1;
    // The SCM, USM and LGM lookups index by the current selection; Fill calls this only once that
    // selection is not -1.
    case DEV_LIST_SCM: return t.stSCM[m_idxSelCCM][i].bUse == 1;
    case DEV_LIST_USM: return t.stUSM[m_idxSelCCM][m_idxSelSCM][i].bUse == 1;
    default: return t.stLGM[m_idxSelCCM][m_idxSelSCM][i].bUse == 1;
    }
}

int CDeviceStateLists::IconOf(int nList, int i) const
{
    switch (nList) {
    case DEV_LIST_CCM: return GetCcmState(m_src, i);
    case DEV_LIST_SCM: return GetScmState(m_src, m_idxSelCCM, i);
    case DEV_LIST_USM: return GetUsmState(m_src, m_idxSelCCM, m_idxSelSCM, i);
    default: return GetLgmState(m_src, m_idxSelCCM, m_idxSelSCM, i);
    }
}

int CDeviceStateLists::GetRowIndex(int nList, int nRow) const
{
    // Rows beyond the last build's count read as -1 rather than stale array entries.
    return nRow >= 0 && nRow < m_bufRows[nList] ? m_bufPIdx[nList][nRow] : -1;
}

int CDeviceStateLists::GetRowIcon(int nList, int nRow) const
{
    return nRow >= 0 && nRow < m_bufRows[nList] ? m_bufPState[nList][nRow] : -1;
}

void CDeviceStateLists::Fill(int nList, int bRebuild)
{
    // A build starts from an empty view and zero rows; the new row count is stored only after the
    // walk.
    CDeviceListView& view = *m_bufView[nList];
    if (bRebuild) {
        view.DeleteAllItems();
        m_bufRows[nList] = 0;
    }
    view.SetCaption(DeviceListCaption(nList, m_idxSelCCM, m_idxSelSCM));
    // Below an unselected parent the list stays empty: it was emptied when
    // the parent's selection last changed.
    if (nList == DEV_LIST_SCM && m_idxSelCCM == -1) return;
    if ((nList == DEV_LIST_USM || nList == DEV_LIST_LGM) && (m_idxSelCCM == -1 || m_idxSelSCM == -1)) return;

    int32_t* pIdx = m_bufPIdx[nList];
    int32_t* pState = m_bufPState[nList];
    int nRow = 0;
    for (int i = 0; i < LevelSize(nList); ++i) {
        if (!InUse(nList, i)) continue;
        // The tables never change, so a refresh meets the rows of the build;
        // it never writes past them all the same.
        if (!bRebuild && nRow >= m_bufRows[nList]) break;
        const int nIcon = IconOf(nList, i);
        if (bRebuild) {
            const std::vector<std::string> texts = DeviceRowTexts(nList, m_idxSelCCM, m_idxSelSCM, i);
            view.InsertItem(nRow, texts[0], nIcon);
            pState[nRow] = nIcon;
            for (size_t nCol = 1; nCol < texts.size(); ++nCol) view.SetItemText(nRow, static_cast<int>(nCol), texts[nCol]);
            pIdx[nRow] = i;
        } else if (pState[nRow] != nIcon) {
            view.SetItemTextImage(nRow, DeviceColumnText(nList, m_idxSelCCM, m_idxSelSCM, i, 0), nIcon);
            pState[nRow] = nIcon;
        }
        ++nRow;
    }
    if (!bRebuild) return;
    m_bufRows[nList] = nRow;
    // A rebuilt parent list has no selected row, so its selection index is cleared to match.
    if (nList == DEV_LIST_CCM) m_idxSelCCM = -1;
    if (nList == DEV_LIST_SCM) m_idxSelSCM = -1;
}

void CDeviceStateLists::OnCcmListChanged(int iItem, uint32_t uOldState, uint32_t uNewState)
{
    if (uOldState == 0 && uNewState == 0) return;
    if (iItem < 0 || iItem >= m_bufRows[DEV_LIST_CCM]) return;
    // Rows skip devices not in use, so the row number is mapped back through the index recorded at
    // the build; row 1 may be CCM 4.
    m_idxSelCCM = m_bufIdxCCM[iItem];
    // The SCM build clears the SCM selection, so USM and LGM come out empty.
    FillScmList(1);
    FillUsmList(1);
    FillLgmList(1);
}

void CDeviceStateLists::OnScmListChanged(int iItem, uint32_t uOldState, uint32_t uNewState)
{
    if (uOldState == 0 && uNewState == 0) return;
    if (iItem < 0 || iItem >= m_bufRows[DEV_LIST_SCM]) return;
    m_idxSelSCM = m_bufIdxSCM[iItem];
    FillUsmList(1);
    FillLgmList(1);
}
