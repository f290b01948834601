/*
 * Keeps one link manager for each CCM in use and runs a poll thread that asks every configured SCM
 * for its status, writing each reply into that SCM's block of the status buffer.
 * SyncNetCommManagers compares the device table with the use flags it last saw, and creates or
 * destroys managers to match. The destructor first wakes the poll thread's pauses and announces
 * the stop to every manager, then ends the thread, then exits and deletes the managers, and frees
 * the status buffer last.
 */
#include "comm/ManNetCommPoll.h"

#include "model/LogReport.h"
#include "platform/StopRequest.h"

CManNetCommPoll* g_pManNetCommPoll = nullptr;

// The empty braces null every manager slot, so the getters and the destructor treat a CCM that
// never got a manager as absent.
CManNetCommPoll::CManNetCommPoll() : m_bStopTH(0), m_bufPManNetComm{}, m_pStatusBuf(new StatusBuf())
{
    for (int i = 0; i < NUM_CCM; ++i) {
        // Each CCM starts with 2 attempts of 3000 ms. The manager keeps this entry's address, and
        // the entry lives as long as this object.
        m_bufNCS[i] = NET_COMM_DEFAULT;
        m_bufUseCCM[i] = 0;
    }
    // All remembered use flags are 0 here, so every CCM whose table flag is 1 gets a manager.
    SyncNetCommManagers();
    m_pfnCycleDone.store(nullptr);
    m_bStopTH.store(0);
    // A stop during the start leaves the poll thread unstarted: it would
    // only ask links that are not going to be used.
    if (IsStopRequestedBefore("poll-thread")) return;
    m_thread.Start(&CManNetCommPoll::TH_PollCCM, this);
}

CManNetCommPoll::~CManNetCommPoll()
{
    // The lambda sets m_evtStop so a pending Pause returns at once. RequestStop makes a request in
    // progress return 0 and leave its record untouched.
    StopWorkerThread(m_bStopTH, 1, 0, 1, m_thread, [this] {
        m_evtStop.Set();
        for (CManNetComm* pMan : m_bufPManNetComm)
            if (pMan) pMan->RequestStop();
    });
    for (int i = 0; i < NUM_CCM; ++i) {
        // A manager is created only when the remembered flag becomes 1, so this test finds every
        // one that exists.
        if (m_bufUseCCM[i] != 1 || m_bufPManNetComm[i] == nullptr) continue;
        m_bufPManNetComm[i]->ExitNetCommManager();
        delete m_bufPManNetComm[i];
        m_bufPManNetComm[i] = nullptr;
    }
    delete m_pStatusBuf;
}

void CManNetCommPoll::SyncNetCommManagers()
{
    for (int i = 0; i < NUM_CCM; ++i) {
        const int32_t bUse = g_DevTable.stCCM[i].bUse;
        if (bUse == m_bufUseCCM[i]) continue;
        if (bUse == 1) {
            // Once a stop is asked for, no further controller port opens;
            // the CCMs not reached stay without a link manager.
            if (IsStopRequestedBefore("ccm-port")) return;
            m_bufPManNetComm[i] = new CManNetComm(i + 1, &m_bufNCS[i]);
            if (m_bufPManNetComm[i]->InitNetCommManager() == 0)
                LogReport("[%d] : m_bufPManNetComm[i]->InitNetCommManager () fails.", i + 1);
        } else if (m_bufPManNetComm[i] != nullptr) {
            m_bufPManNetComm[i]->ExitNetCommManager();
            delete m_bufPManNetComm[i];
            m_bufPManNetComm[i] = nullptr;
        }
        m_bufUseCCM[i] = bUse;
    }
}

int CManNetCommPoll::GetIdxErr(int idxCCM) const
{
    if (idxCCM < 0 || idxCCM >= NUM_CCM || m_bufPManNetComm[idxCCM] == nullptr) return 0;
    return m_bufPManNetComm[idxCCM]->GetIdxErr();
}

int CManNetCommPoll::IsConnected(int idxCCM) const
{
    if (idxCCM < 0 || idxCCM >= NUM_CCM || m_bufPManNetComm[idxCCM] == nullptr) return 0;
    return m_bufPManNetComm[idxCCM]->IsConnected();
}

int CManNetCommPoll::GetListenError(int idxCCM) const
{
    if (idxCCM < 0 || idxCCM >= NUM_CCM || m_bufPManNetComm[idxCCM] == nullptr) return 0;
    return m_bufPManNetComm[idxCCM]->GetListenError();
}

int CManNetCommPoll::IsPollError(int idxCCM) const
{
    if (idxCCM < 0 || idxCCM >= NUM_CCM) return 0;
    // Any non-zero code gives 1. For example, NET_RCV_TIMEOUT_NONE (2) gives 1.
    return (*m_pStatusBuf)[idxCCM].nLastResult.load() != 0 ? 1 : 0;
}

uint32_t CManNetCommPoll::TH_PollCCM(void* pParam)
{
    static_cast<CManNetCommPoll*>(pParam)->RunPoll();
    return 0;
}

void CManNetCommPoll::Pause(uint32_t dwMilliseconds)
{
    // Ends early only once a stop is requested.
    m_evtStop.WaitFor(dwMilliseconds);
}

void CManNetCommPoll::PollSCM(int idxCCM, int idxSCM)
{
    SCMStatus& stSCM = (*m_pStatusBuf)[idxCCM].bufSCM[idxSCM];
    // The request is command 1 for SCM number idxSCM+1, so index 0 asks SCM 1.
    const InProcNetReq iReq = {NET_CMD_POLL, idxSCM + 1, 0};
    // Its own result record per request: nResult stays -1 when the link
    // manager refused the request without carrying it out.
    OutProcNetReq iRes = {-1, 0, stSCM.bufRes};

    // A CCM without a manager gives 0 and leaves nResult at -1, so its last result is not changed.
    const int r = m_bufPManNetComm[idxCCM] ? m_bufPManNetComm[idxCCM]->ProcNetReq(&iReq, &iRes) : 0;
    // bValid is only ever set here, never cleared.
    if (r == 1) stSCM.bValid.store(1);
    if (iRes.nResult != -1) (*m_pStatusBuf)[idxCCM].nLastResult.store(iRes.nResult);
}

bool CManNetCommPoll::PollSweep()
{
    for (int c = 0; c < NUM_CCM; ++c) {
        // The table is read on every sweep, so a change in use takes effect on the next sweep.
        if (g_DevTable.stCCM[c].bUse == 0) continue;
        for (int s = 0; s < NUM_SCM; ++s) {
            if (g_DevTable.stSCM[c][s].bUse == 0) continue;
            // The stop is checked before each SCM, so after a stop no further status block is
            // touched.
            if (m_bStopTH.load() != 0) return false;
            PollSCM(c, s);
            Pause(POLL_PAUSE_REQUEST);
        }
    }
    return true;
}

void CManNetCommPoll::RunPoll()
{
    for (;;) {
        if (PollSweep()) {
            // The callback runs only after a sweep that reached its end.
            if (PollCycleCallback pfn = m_pfnCycleDone.load()) pfn();
            Pause(POLL_PAUSE_SWEEP);
        }
        if (m_bStopTH.load() != 0) {
            m_bStopTH.store(0);
            return;
        }
    }
}
