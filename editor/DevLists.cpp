/*
 * Builds the three device lists from g_DevTable and keeps their selections as row numbers into the
 * row vectors, -1 for none. Each Fill clears its list and its selection, and the lists form a
 * chain: FillScm reads the selected CCM row's index, and FillDev reads the CCM and SCM rows'
 * indexes. So after a parent's selection changes, the child list must be refilled before it is
 * selected. Restore and ShowPlacement walk the chain in that order.
 */
#include "editor/DevLists.h"

#include <cstdio>

std::string DevRowText(const DevHead& iDev)
{
    char sz[64];
    // Output longer than 63 bytes is cut off by snprintf. The precision bounds the name to its
    // array, so an unterminated name is read safely: prefix 3, serial 42, name "A" gives
    // "3-00000042 : A".
    std::snprintf(sz, sizeof(sz), "%d-%08d : %.*s", iDev.bySNPrefix, iDev.nSN,
                  static_cast<int>(sizeof(iDev.szName)), iDev.szName);
    return sz;
}

bool IsDevicePlaced(const BDInfo* pBDI, int32_t idxSelDI, int nKind, int c, int s, int d)
{
    if (!pBDI || !pBDI->pDI) return false;
    for (int32_t j = 0; j < pBDI->nDI; ++j) {
        // Skipping the selected placement keeps its own device listed as free.
        if (j == idxSelDI) continue;
        const DIInfo& iDI = pBDI->pDI[j];
        if (iDI.byKind == nKind && iDI.idxCCM == c && iDI.idxSCM == s && iDI.idxDev == d) return true;
    }
    return false;
}

int32_t CDevLists::ClampRow(const std::vector<DevRow>& rows, int32_t nRow)
{
    // With three rows, row 3 or -2 both give -1, no selection.
    return nRow >= 0 && nRow < static_cast<int32_t>(rows.size()) ? nRow : -1;
}

int32_t CDevLists::FindRow(const std::vector<DevRow>& rows, int32_t idx)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].idx == idx) return static_cast<int32_t>(i);
    return -1;
}

void CDevLists::FillCcm()
{
    m_rowsCCM.clear();
    m_selCCM = -1;
    for (int c = 0; c < NUM_CCM; ++c)
        if (g_DevTable.stCCM[c].bUse == 1) m_rowsCCM.push_back({c, DevRowText(g_DevTable.stCCM[c])});
}

void CDevLists::FillScm()
{
    m_rowsSCM.clear();
    m_selSCM = -1;
    if (m_selCCM < 0) return;
    const int c = m_rowsCCM[m_selCCM].idx;
    for (int s = 0; s < NUM_SCM; ++s)
        if (g_DevTable.stSCM[c][s].bUse == 1) m_rowsSCM.push_back({s, DevRowText(g_DevTable.stSCM[c][s])});
}

void CDevLists::FillDev(const BDInfo* pBDI, int32_t idxSelDI)
{
    m_rowsDev.clear();
    m_selDev = -1;
    if (m_selCCM < 0 || m_selSCM < 0) return;
    if (m_nDevKind != DI_KIND_USM && m_nDevKind != DI_KIND_LGM) return;
    const int c = m_rowsCCM[m_selCCM].idx;
    const int s = m_rowsSCM[m_selSCM].idx;
    for (int d = 0; d < NUM_DEV; ++d) {
        // Both record types are viewed as DevHead, so one loop serves USM and LGM.
        const DevHead& iDev = m_nDevKind == DI_KIND_USM ? static_cast<const DevHead&>(g_DevTable.stUSM[c][s][d])
                                                        : static_cast<const DevHead&>(g_DevTable.stLGM[c][s][d]);
        if (iDev.bUse == 1 && !IsDevicePlaced(pBDI, idxSelDI, m_nDevKind, c, s, d))
            m_rowsDev.push_back({d, DevRowText(iDev)});
    }
}

void CDevLists::ResetScm()
{
    FillScm();
    SelectScm(0);
}

void CDevLists::ResetDev(const BDInfo* pBDI, int32_t idxSelDI)
{
    FillDev(pBDI, idxSelDI);
    SelectDev(0);
}

// The saved values are row numbers, not CCM, SCM or device indexes.
void CDevLists::Save() { m_save = {m_selCCM, m_selSCM, m_selDev, m_nDevKind}; }

void CDevLists::Restore(const BDInfo* pBDI, int32_t idxSelDI)
{
    m_nDevKind = m_save.nKind;
    // Each selection is made before the next list is filled, since the fill reads that selection
    // and clears its own.
    SelectCcm(m_save.idxCCM);
    FillScm();
    SelectScm(m_save.idxSCM);
    FillDev(pBDI, idxSelDI);
    SelectDev(m_save.idxDev);
}

void CDevLists::ShowPlacement(const DIInfo& iDI, const BDInfo* pBDI, int32_t idxSelDI)
{
    const int32_t nRowCCM = FindRow(m_rowsCCM, iDI.idxCCM);
    // The SCM list is refilled only when the CCM row changes; otherwise the current list and its
    // selection are kept.
    if (nRowCCM != m_selCCM) {
        SelectCcm(nRowCCM);
        FillScm();
    }
    const int32_t nRowSCM = FindRow(m_rowsSCM, iDI.idxSCM);
    if (nRowSCM != m_selSCM) SelectScm(nRowSCM);
    m_nDevKind = iDI.byKind;
    FillDev(pBDI, idxSelDI);
    // A device with no row gives -1, which ClampRow keeps as no selection.
    SelectDev(FindRow(m_rowsDev, iDI.idxDev));
}

bool CDevLists::GetChoice(DevChoice* pChoice) const
{
    // All three selections must be set, because each is used as an index into its row vector.
    if (m_selDev < 0 || m_selCCM < 0 || m_selSCM < 0) return false;
    *pChoice = {static_cast<uint8_t>(m_nDevKind), static_cast<uint8_t>(m_rowsCCM[m_selCCM].idx),
                static_cast<uint8_t>(m_rowsSCM[m_selSCM].idx), static_cast<uint8_t>(m_rowsDev[m_selDev].idx)};
    return true;
}
