#pragma once
// Link manager of one CCM: a TCP server port (g_nCCMPortBase + CCM number),
// at most one controller connection on it, and one request transaction at
// a time carried out by the manager's own thread.
#include <atomic>
#include <cstdint>

#include "comm/NetPkt.h"
#include "platform/AsyncSocket.h"
#include "platform/SyncObjects.h"
#include "platform/WakeEvent.h"
#include "platform/WorkerThread.h"

// Port of CCM number n is g_nCCMPortBase + n (7891..7906). Only in-process
// tests change it, to keep parallel runs apart; the program never does.
extern int g_nCCMPortBase;
constexpr int CCM_PORT_BASE = 7890;

constexpr int NET_BUF_BYTES = 262144;
constexpr int32_t NET_CMD_NONE = 0xFFFF;   // empty mailbox

// Receive error codes of a transaction.
constexpr int32_t NET_RCV_OK = 0;          // a frame was accepted (NAK included)
constexpr int32_t NET_RCV_TIMEOUT_SOME = 1;
constexpr int32_t NET_RCV_TIMEOUT_NONE = 2;
constexpr int32_t NET_RCV_SOCKERR = 3;
constexpr int32_t NET_RCV_CLOSED = 4;

// Thread reports in m_idxErr.
constexpr int32_t NET_IDXERR_NONE = 0;
constexpr int32_t NET_IDXERR_LISTENING = 1;
constexpr int32_t NET_IDXERR_CREATE = 3;
constexpr int32_t NET_IDXERR_LISTEN = 4;
// A stop of the program came before the port was opened.
constexpr int32_t NET_IDXERR_STOPPED = 5;

// A controller that vanished without closing (power cut, pulled cable) is
// noticed on a held connection by keep-alive probes after this much silence,
// and by the time unacknowledged data may stay unacknowledged.
constexpr int NET_KEEPALIVE_IDLE_S = 10;
constexpr int NET_KEEPALIVE_INTERVAL_S = 5;
constexpr int NET_KEEPALIVE_COUNT = 3;
constexpr unsigned NET_USER_TIMEOUT_MS = 20000;

struct NetCommSetting {
    int32_t nTry;      // attempts per request
    int32_t nTimeout;  // reply time-out per attempt, ms
};

constexpr NetCommSetting NET_COMM_DEFAULT = {2, 3000};

// Result record of one transaction.
struct OutProcNetReq {
    int32_t nResult;                // receive error code
    uint8_t byFlag;                 // first payload byte of an accepted 0x11 reply
    std::atomic<uint8_t>* pBufRes;  // caller's 890-byte destination of the payload
};

class CManNetComm {
public:
    CManNetComm(int idCCM, const NetCommSetting* pNCS);
    ~CManNetComm();
    CManNetComm(const CManNetComm&) = delete;
    CManNetComm& operator=(const CManNetComm&) = delete;

    // Starts the link thread and waits until it listens (1) or failed (0).
    int InitNetCommManager();
    // Stops the link thread. A transaction in progress ends at its next
    // receive step (or while its send waits for room); nothing more is sent.
    void ExitNetCommManager();
    // Announces the stop without waiting for it: from now on every request
    // is refused, and one in progress ends as above and returns 0 without
    // touching its result record. The thread itself ends in
    // ExitNetCommManager; InitNetCommManager takes the announcement back.
    void RequestStop();

    int GetIdxErr() const { return m_idxErr.load(); }
    // The socket error (Windows Sockets number) that kept the listening
    // port from being set up; 0 when it listens or the thread never ran.
    int GetListenError() const { return m_nErrListen.load(); }
    int IsConnected() const { return m_bConnected.load(); }
    int GetIdCCM() const { return m_idCCM; }

    // One transaction: 1 = success, 0 = failure or refused (the result
    // record is untouched when refused).
    int ProcNetReq(const InProcNetReq* pReq, OutProcNetReq* pRes);

private:
    static uint32_t TH_NetCommMan_CCM(void* pParam);
    void RunThread();
    void RunTransaction();
    void Disconnect();
    bool IsStopAsked() const { return m_bStopAsked.load() != 0; }
    // Sleeps dwMilliseconds unless a stop is asked meanwhile; false when one is.
    bool PauseUnlessStopAsked(uint32_t dwMilliseconds);
    // Sleeps dwMilliseconds at most, ending early when woken.
    void IdleWait(uint32_t dwMilliseconds);
    // Accepting, refusing and carrying out requests until a stop.
    void ServiceLoop();
    // Fails a posted request without carrying it out.
    void FailPendingRequest();
    // The connection just accepted into m_pSockCCM becomes the held one.
    void HoldAccepted();
    // A connection arriving while one is held; false when none could be
    // accepted.
    bool AcceptNewcomer();
    // 1 sent; 0 failed (the caller drops the link); -1 cut short by a stop.
    int PktSnd(int nTimeout);
    // 1 a frame was accepted or the attempt timed out; 0 a socket error or
    // the peer closed; -1 cut short by a stop.
    int RcvNetResPkt(int nTimeout, int* pbNAck, int* pbRcvTimeout);
    void LogSockError(int bRcv, int nErr);

    std::atomic<int32_t> m_bStopTH;
    // 1 from a stop's announcement until the next start.
    std::atomic<int32_t> m_bStopAsked;
    // 1 once the thread has left its service loop, until the next start.
    std::atomic<int32_t> m_bLoopEnded;
    std::atomic<int32_t> m_idxErr;
    std::atomic<int32_t> m_nErrListen;
    std::atomic<int32_t> m_bConnected;
    int32_t m_idCCM;
    CAsyncSocket* m_pSockListen = nullptr;
    CAsyncSocket* m_pSockCCM = nullptr;
    CAsyncSocket* m_pSockSpare = nullptr;
    std::atomic<int32_t> m_nCmdReq;
    std::atomic<int32_t> m_bResult;
    CManualResetEvent m_hEvtDone;
    // Wakes the link thread: a request posted, a stop asked. Its pauses
    // inside a transaction end early only for a stop.
    CWakeEvent m_evtWake;
    uint8_t* m_pBufSnd;
    uint8_t* m_pBufRcv;
    std::atomic<int32_t> m_nErrRcv;
    std::atomic<int32_t> m_idxResPkt;
    NetCommSetting m_iNCS;
    // Link thread only: a byte arrived in the transaction in progress, and
    // the held connection's last transaction got no byte back at all.
    bool m_bGotByte = false;
    bool m_bHeldSilent = false;
    CCriticalSection m_cs;
    CWorkerThread m_thread;
};
