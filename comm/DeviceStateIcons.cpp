/*
 * Picks the state icon of each device from a CDeviceStateSource, top down. A CCM's icon comes from
 * its link state and poll result. An SCM's comes from its flag byte only while its CCM shows blue,
 * and a USM's or LGM's from its state nibble only while its SCM shows an oval.
 * CPollManagerStateSource forwards each question to the poll manager, or answers as a link not
 * started when it has none.
 */
#include "comm/DeviceStateIcons.h"

#include "comm/ManNetComm.h"
#include "comm/ManNetCommPoll.h"

int CPollManagerStateSource::GetIdxErr(int idxCCM) const
{
    // Without a manager this gives NET_IDXERR_NONE, which GetCcmState shows as DSI_BOX_RED.
    return m_pManNetCommPoll ? m_pManNetCommPoll->GetIdxErr(idxCCM) : NET_IDXERR_NONE;
}

int CPollManagerStateSource::IsConnected(int idxCCM) const
{
    return m_pManNetCommPoll ? m_pManNetCommPoll->IsConnected(idxCCM) : 0;
}

int CPollManagerStateSource::IsPollError(int idxCCM) const
{
    return m_pManNetCommPoll ? m_pManNetCommPoll->IsPollError(idxCCM) : 0;
}

const StatusBuf* CPollManagerStateSource::GetStatusBuf() const
{
    return m_pManNetCommPoll ? m_pManNetCommPoll->GetStatusBuf() : nullptr;
}

int GetCcmState(const CDeviceStateSource& src, int idxCCM)
{
    // The order matters: a link not started is red whatever the other answers say, and a connected
    // link is red only after a failed poll.
    if (src.GetIdxErr(idxCCM) == NET_IDXERR_NONE) return DSI_BOX_RED;
    if (src.IsConnected(idxCCM) == 0) return DSI_BOX;
    if (src.IsPollError(idxCCM) == 1) return DSI_BOX_RED;
    return DSI_BOX_BLUE;
}

namespace {

// The status block of (c, s) when the CCM is in its normal state and the
// indexes lie inside the buffer; null otherwise.
const SCMStatus* NormalScmBlock(const CDeviceStateSource& src, int idxCCM, int idxSCM)
{
    if (idxCCM < 0 || idxCCM >= NUM_CCM || idxSCM < 0 || idxSCM >= NUM_SCM) return nullptr;
    if (GetCcmState(src, idxCCM) != DSI_BOX_BLUE) return nullptr;
    const StatusBuf* pStatusBuf = src.GetStatusBuf();
    return pStatusBuf ? &(*pStatusBuf)[idxCCM].bufSCM[idxSCM] : nullptr;
}

int ScmStateOfBlock(const SCMStatus& stSCM)
{
    if (stSCM.bValid.load(std::memory_order_relaxed) == 0) return DSI_UPPER_DOWN;
    const uint8_t byFlag = ReadResByte(stSCM, RES_OFS_FLAG);
    // Bits are tested from the highest down, so a flag byte of 0x30 shows DSI_BOX_RED, not the
    // green oval.
    if (byFlag & 0x80) return DSI_BOX_BAR;
    if (byFlag & 0x40) return DSI_BOX_BAR;
    if (byFlag & 0x10) return DSI_BOX_RED;
    if (byFlag & 0x20) return DSI_OVAL_GREEN;
    return DSI_OVAL;
}

int DeviceStateAt(const CDeviceStateSource& src, int idxCCM, int idxSCM, int idxDev, int nOffsetBase)
{
    if (idxDev < 0 || idxDev >= NUM_DEV) return DSI_UPPER_DOWN;
    const SCMStatus* pSCM = NormalScmBlock(src, idxCCM, idxSCM);
    if (pSCM == nullptr) return DSI_UPPER_DOWN;
    const int nScmState = ScmStateOfBlock(*pSCM);
    if (nScmState != DSI_OVAL && nScmState != DSI_OVAL_GREEN) return DSI_UPPER_DOWN;
    const int nState = ReadResByte(*pSCM, nOffsetBase + idxDev) & 0x0F;
    // Only the low nibble counts, and states 0..6 map onto icons 5..11; for example, state 3 gives
    // 5 + 3 = DSI_OVAL.
    return nState <= 6 ? DSI_CIRCLE + nState : DSI_BOX_RED;
}

}  // namespace

int GetScmState(const CDeviceStateSource& src, int idxCCM, int idxSCM)
{
    const SCMStatus* pSCM = NormalScmBlock(src, idxCCM, idxSCM);
    return pSCM ? ScmStateOfBlock(*pSCM) : DSI_UPPER_DOWN;
}

int GetUsmState(const CDeviceStateSource& src, int idxCCM, int idxSCM, int idxUSM)
{
    return DeviceStateAt(src, idxCCM, idxSCM, idxUSM, RES_OFS_USM);
}

int GetLgmState(const CDeviceStateSource& src, int idxCCM, int idxSCM, int idxLGM)
{
    return DeviceStateAt(src, idxCCM, idxSCM, idxLGM, RES_OFS_LGM);
}
