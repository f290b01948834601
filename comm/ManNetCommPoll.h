#pragma once
// Poll manager: one link manager per configured CCM, the status buffer, and
// the poll thread that asks every configured SCM for its status, one second
// apart, cycle after cycle, calling the cycle-complete callback after each.
#include <atomic>
#include <cstdint>

#include "comm/ManNetComm.h"
#include "comm/StatusBuf.h"
#include "model/DevTable.h"
#include "platform/SyncObjects.h"
#include "platform/WorkerThread.h"

using PollCycleCallback = void (*)();

// Pause after every request and after every sweep, ms.
constexpr uint32_t POLL_PAUSE_REQUEST = 1000;
constexpr uint32_t POLL_PAUSE_SWEEP = 100;

class CManNetCommPoll {
public:
    // Creates and starts the link managers of the CCMs in use (waiting until
    // each listens or fails), then starts the poll thread.
    CManNetCommPoll();
    // Stops the poll thread, then every link manager, then frees the status
    // buffer. The link managers are told of the stop first, so the request
    // in progress ends at its next receive step and the sweep ends there,
    // touching no further status block.
    ~CManNetCommPoll();
    CManNetCommPoll(const CManNetCommPoll&) = delete;
    CManNetCommPoll& operator=(const CManNetCommPoll&) = delete;

    // Makes a link manager exist exactly for the CCMs in use.
    void SyncNetCommManagers();
    void SetPollCallback(PollCycleCallback pfn) { m_pfnCycleDone.store(pfn); }
    StatusBuf* GetStatusBuf() { return m_pStatusBuf; }
    const StatusBuf* GetStatusBuf() const { return m_pStatusBuf; }
    // For a CCM in use; 0 for an index without a link manager.
    int GetIdxErr(int idxCCM) const;
    int IsConnected(int idxCCM) const;
    // The socket error that kept that CCM's listening port from being set
    // up (0 if none was reported).
    int GetListenError(int idxCCM) const;
    // 1 if the CCM's latest carried-out poll ended with a non-zero code.
    int IsPollError(int idxCCM) const;

private:
    static uint32_t TH_PollCCM(void* pParam);
    void RunPoll();
    // One sweep over every configured SCM; false when a stop ended it: no
    // further SCM is asked and no status block touched.
    bool PollSweep();
    void PollSCM(int idxCCM, int idxSCM);
    void Pause(uint32_t dwMilliseconds);

    std::atomic<int32_t> m_bStopTH;
    CManNetComm* m_bufPManNetComm[NUM_CCM];
    NetCommSetting m_bufNCS[NUM_CCM];
    int32_t m_bufUseCCM[NUM_CCM];
    StatusBuf* m_pStatusBuf;
    std::atomic<PollCycleCallback> m_pfnCycleDone;
    // Signalled by the destructor so the poll thread's pauses end at once.
    CManualResetEvent m_evtStop;
    CWorkerThread m_thread;
};

// The one poll manager, set by the main frame.
extern CManNetCommPoll* g_pManNetCommPoll;
