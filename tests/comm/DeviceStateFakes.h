#pragma once
// A site for the device-status lists: link states and poll results set by
// the test, and configuration texts parsed into the device tables.
#include <cstdio>
#include <memory>
#include <string>

#include "comm/DeviceStateIcons.h"
#include "comm/ManNetComm.h"
#include "model/DebugData.h"
#include "model/DevTable.h"

// Every CCM listening and connected with its last poll fine unless the test
// says otherwise; the status buffer all zero (no SCM has answered).
class CFakeStateSource : public CDeviceStateSource {
public:
    struct Link {
        int nIdxErr = NET_IDXERR_LISTENING;
        int bConnected = 1;
        int bPollError = 0;
    };

    int GetIdxErr(int c) const override { return m_link[c].nIdxErr; }
    int IsConnected(int c) const override { return m_link[c].bConnected; }
    int IsPollError(int c) const override { return m_link[c].bPollError; }
    const StatusBuf* GetStatusBuf() const override { return m_pBuf.get(); }

    // An SCM that has answered with the flag byte byFlag.
    void Answer(int c, int s, uint8_t byFlag)
    {
        (*m_pBuf)[c].bufSCM[s].bValid.store(1);
        SetFlag(c, s, byFlag);
    }
    void SetFlag(int c, int s, uint8_t byFlag) { WriteResByte((*m_pBuf)[c].bufSCM[s], RES_OFS_FLAG, byFlag); }
    void SetUsm(int c, int s, int u, uint8_t by) { WriteResByte((*m_pBuf)[c].bufSCM[s], RES_OFS_USM + u, by); }
    void SetLgm(int c, int s, int l, uint8_t by) { WriteResByte((*m_pBuf)[c].bufSCM[s], RES_OFS_LGM + l, by); }

    Link m_link[NUM_CCM];

private:
    std::unique_ptr<StatusBuf> m_pBuf = std::make_unique<StatusBuf>();
};

// Reads a configuration text from memory into CCM index c, as at start.
inline void ParseSiteText(int c, const std::string& strText)
{
    FILE* fp = fmemopen(const_cast<char*>(strText.data()), strText.size(), "r");
    DebugDataErrors errors;
    ParseDebugDataStream(c, fp, errors);
    if (fp) std::fclose(fp);
}
