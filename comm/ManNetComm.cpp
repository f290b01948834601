#include "comm/ManNetComm.h"

#include <algorithm>
#include <cstring>

#include "comm/StatusBuf.h"
#include "model/LogReport.h"
#include "platform/StopRequest.h"
#include "platform/TimeUtil.h"

int g_nCCMPortBase = CCM_PORT_BASE;

namespace {
// PktSnd and RcvNetResPkt: the attempt was cut short by a stop.
constexpr int NET_CUT_BY_STOP = -1;
}  // namespace

CManNetComm::CManNetComm(int idCCM, const NetCommSetting* pNCS)
    : m_bStopTH(1),
      m_bStopAsked(0),
      m_bLoopEnded(0),
      m_idxErr(NET_IDXERR_NONE),
      m_nErrListen(0),
      m_bConnected(0),
      m_idCCM(idCCM),
      m_nCmdReq(NET_CMD_NONE),
      m_bResult(0),
      m_pBufSnd(new uint8_t[NET_BUF_BYTES]()),
      m_pBufRcv(new uint8_t[NET_BUF_BYTES]()),
      // A send failure before the first receive must not report garbage.
      m_nErrRcv(NET_RCV_OK),
      m_idxResPkt(0),
      m_iNCS(*pNCS)
{
    std::memcpy(m_pBufSnd, NET_PKT_STX, 4);
}

CManNetComm::~CManNetComm()
{
    ExitNetCommManager();
    delete[] m_pBufSnd;
    delete[] m_pBufRcv;
}

int CManNetComm::InitNetCommManager()
{
    if (m_bStopTH.load() != 1) return 1;
    m_bStopTH.store(0);
    m_bStopAsked.store(0);
    m_bLoopEnded.store(0);
    m_evtWake.Reset();
    m_idxErr.store(NET_IDXERR_NONE);
    m_nErrListen.store(0);
    m_bConnected.store(0);
    if (!m_thread.Start(&CManNetComm::TH_NetCommMan_CCM, this)) {
        m_bStopTH.store(1);
        return 0;
    }
    while (m_idxErr.load() == NET_IDXERR_NONE) Sleep(10);
    if (m_idxErr.load() == NET_IDXERR_LISTENING) return 1;
    // The thread has ended on its own.
    m_thread.Join();
    m_bStopTH.store(1);
    return 0;
}

void CManNetComm::ExitNetCommManager()
{
    if (m_bStopTH.load() != 0) return;
    // Announced first, so a transaction the stop cuts short is always seen
    // as such by its requester.
    RequestStop();
    // Checked every millisecond: the thread answers as soon as it is woken,
    // and the program ends only after every link thread has.
    StopWorkerThread(m_bStopTH, 1, 0, 1, m_thread, [this] { m_evtWake.Set(); });
    m_bStopTH.store(1);
    m_idxErr.store(NET_IDXERR_NONE);
    m_bConnected.store(0);
}

void CManNetComm::RequestStop()
{
    m_bStopAsked.store(1);
    m_evtWake.Set();
}

int CManNetComm::ProcNetReq(const InProcNetReq* pReq, OutProcNetReq* pRes)
{
    if (IsStopAsked() || m_idxErr.load() == NET_IDXERR_NONE || m_bConnected.load() == 0 ||
        m_nCmdReq.load() != NET_CMD_NONE)
        return 0;

    CSingleLock lock(m_cs);
    MakeNetReqPkt(m_pBufSnd, *pReq);
    m_hEvtDone.Reset();
    m_nCmdReq.store(pReq->nCmd);
    // The link thread sleeps until it is woken: the request goes out now.
    m_evtWake.Set();
    // Posted as the stopping thread left its loop: nobody takes it any more,
    // so it is taken back (the thread either failed it already, and the
    // event is set, or never saw it).
    if (m_bLoopEnded.load() != 0) {
        int32_t nCmd = pReq->nCmd;
        if (m_nCmdReq.compare_exchange_strong(nCmd, NET_CMD_NONE)) return 0;
    }
    m_hEvtDone.Wait();
    // Cut short by a stop (or ended just as it came): nothing to tell.
    if (IsStopAsked()) return 0;

    pRes->nResult = m_nErrRcv.load();
    const int bResult = m_bResult.load();
    const int idxRes = m_idxResPkt.load();
    if (bResult == 1 && m_pBufRcv[idxRes + NET_PKT_OFS_CODE] == NET_RES_POLL)
        pRes->byFlag = TakeResPayload(m_pBufRcv, NET_BUF_BYTES, idxRes, pRes->pBufRes, SCM_RES_BYTES);
    return bResult;
}

uint32_t CManNetComm::TH_NetCommMan_CCM(void* pParam)
{
    static_cast<CManNetComm*>(pParam)->RunThread();
    return 0;
}

void CManNetComm::RunThread()
{
    LogReport("[%2d] TH_NetCommMan_CCM: START\n", m_idCCM);
    int idxErr = NET_IDXERR_LISTENING;
    bool bListening = false;

    m_pSockListen = new CAsyncSocket;
    m_pSockCCM = new CAsyncSocket;
    m_pSockSpare = new CAsyncSocket;

    if (IsStopRequestedBefore("listen")) {
        // The program is ending: the port is not opened at all.
        idxErr = NET_IDXERR_STOPPED;
    } else if (!m_pSockListen->Create(static_cast<unsigned>(g_nCCMPortBase + m_idCCM))) {
        idxErr = NET_IDXERR_CREATE;
        m_nErrListen.store(m_pSockListen->GetLastError());
    } else {
        const uint32_t t0 = timeGetTime();
        while (!m_pSockListen->Listen(5)) {
            if (timeGetTime() - t0 >= 1000) {
                idxErr = NET_IDXERR_LISTEN;
                m_nErrListen.store(m_pSockListen->GetLastError());
                break;
            }
            Sleep(10);
        }
        bListening = idxErr == NET_IDXERR_LISTENING;
    }

    if (bListening) {
        m_idxErr.store(NET_IDXERR_LISTENING);
        // The mailbox starts empty; a request still in it (posted as an
        // earlier run stopped) is failed rather than dropped unanswered.
        FailPendingRequest();
        ServiceLoop();
        // A request posted after the last pass began is refused, not left
        // waiting on an event nobody will signal (ProcNetReq takes back one
        // posted after this look).
        m_bLoopEnded.store(1);
        FailPendingRequest();
        m_pSockCCM->Close();
    }

    delete m_pSockListen;
    delete m_pSockCCM;
    delete m_pSockSpare;
    m_pSockListen = m_pSockCCM = m_pSockSpare = nullptr;
    m_bStopTH.store(0);
    m_idxErr.store(idxErr);
    LogReport("[%2d] TH_NetCommMan_CCM(): END: idxErr: %d\n", m_idCCM, idxErr);
}

void CManNetComm::ServiceLoop()
{
    while (m_bStopTH.load() == 0) {
        // Asleep until something happens: a request is posted, a connection
        // arrives, or a stop is asked. A request already waiting is served
        // without sleeping.
        const bool bPending = m_nCmdReq.load() != NET_CMD_NONE;
        const int nWait = m_pSockListen->WaitReadable(bPending ? 0 : -1, &m_evtWake);
        // Reset before the flags are looked at: whoever sets the event has
        // set its flag (or filled the mailbox) first, so nothing is missed.
        if (nWait & SOCK_WAIT_WOKEN) m_evtWake.Reset();
        if (m_bStopTH.load() != 0) break;

        bool bAcceptFailed = false;
        if (m_bConnected.load() == 0) {
            if (nWait & SOCK_WAIT_READY) {
                if (m_pSockListen->Accept(*m_pSockCCM)) {
                    HoldAccepted();
                    continue;
                }
                bAcceptFailed = true;
            }
            FailPendingRequest();
        } else {
            if (nWait & SOCK_WAIT_READY) bAcceptFailed = !AcceptNewcomer();
            if (m_nCmdReq.load() != NET_CMD_NONE) RunTransaction();
        }
        // A listener that stays ready but cannot accept (out of descriptors,
        // say) is tried again at the old idle pace instead of spun on.
        if (bAcceptFailed) IdleWait(50);
    }
}

void CManNetComm::FailPendingRequest()
{
    if (m_nCmdReq.load() == NET_CMD_NONE) return;
    m_bResult.store(0);
    m_nCmdReq.store(NET_CMD_NONE);
    m_hEvtDone.Set();
}

bool CManNetComm::PauseUnlessStopAsked(uint32_t dwMilliseconds)
{
    const uint32_t t0 = timeGetTime();
    for (;;) {
        if (IsStopAsked()) return false;
        const uint32_t dwElapsed = timeGetTime() - t0;
        if (dwElapsed >= dwMilliseconds) return true;
        // Reset before the flag is looked at again: a stop sets its flag
        // before the event, so it is never missed.
        if (m_evtWake.WaitFor(static_cast<int>(dwMilliseconds - dwElapsed))) m_evtWake.Reset();
    }
}

void CManNetComm::IdleWait(uint32_t dwMilliseconds)
{
    if (m_evtWake.WaitFor(static_cast<int>(dwMilliseconds))) m_evtWake.Reset();
}

void CManNetComm::Disconnect()
{
    LogReport("[%2d] DISCONNECTED\n", m_idCCM);
    m_pSockCCM->Close();
    m_bConnected.store(0);
}

void CManNetComm::HoldAccepted()
{
    m_pSockCCM->SetDeadPeerTimeouts(NET_KEEPALIVE_IDLE_S, NET_KEEPALIVE_INTERVAL_S, NET_KEEPALIVE_COUNT,
                                    NET_USER_TIMEOUT_MS);
    m_bHeldSilent = false;
    // Logged before it shows: whoever sees the link connected finds the line.
    LogReport("[%2d] CONNECTED\n", m_idCCM);
    m_bConnected.store(1);
}

bool CManNetComm::AcceptNewcomer()
{
    if (!m_pSockListen->Accept(*m_pSockSpare)) return false;
    // A controller that closed (or lost) its connection and comes back, or
    // one whose held connection got no byte back from its last transaction
    // (it vanished without closing), is taken back at once. A held
    // connection that is still open and answers keeps its place.
    if (m_pSockCCM->HasEnded() || m_bHeldSilent) {
        LogReport("[%2d] DISCONNECTED\n", m_idCCM);
        m_pSockCCM->Close();
        std::swap(m_pSockCCM, m_pSockSpare);
        HoldAccepted();
        return true;
    }
    m_pSockSpare->Close();
    LogReport("[%2d] Close more than 1 connection.\n", m_idCCM);
    return true;
}

void CManNetComm::RunTransaction()
{
    const NetCommSetting iNCS = m_iNCS;
    bool bSucceeded = false;
    m_bGotByte = false;
    for (int nTry = 1; nTry <= iNCS.nTry; ++nTry) {
        // Once a stop is asked nothing more goes to the controller.
        if (IsStopAsked()) break;
        const int rSnd = PktSnd(iNCS.nTimeout);
        if (rSnd == NET_CUT_BY_STOP) break;
        if (rSnd == 0) {
            // Recorded as a socket error, never as the last receive's code.
            m_nErrRcv.store(NET_RCV_SOCKERR);
            Disconnect();
            break;
        }
        int bNAck = 0;
        int bRcvTimeout = 0;
        const int rRcv = RcvNetResPkt(iNCS.nTimeout, &bNAck, &bRcvTimeout);
        if (rRcv == NET_CUT_BY_STOP) break;
        if (rRcv == 0) {
            Disconnect();
            break;
        }
        if (!bNAck && !bRcvTimeout) {
            bSucceeded = true;
            break;
        }
    }
    m_bHeldSilent = !m_bGotByte;
    m_bResult.store(m_bConnected.load() == 1 && bSucceeded ? 1 : 0);
    // The mailbox is emptied before the requester is woken, so its next
    // request is never refused as still pending.
    m_nCmdReq.store(NET_CMD_NONE);
    m_hEvtDone.Set();
}

int CManNetComm::PktSnd(int nTimeout)
{
    // Throw away whatever came since the last transaction: late replies to
    // an earlier try, unasked data.
    m_pSockCCM->Receive(m_pBufRcv, NET_BUF_BYTES);

    const int nLen = m_pBufSnd[NET_PKT_OFS_LEN] * 256 + m_pBufSnd[NET_PKT_OFS_LEN + 1] + NET_PKT_OVERHEAD;
    int nSent = 0;
    const uint32_t t0 = timeGetTime();
    for (;;) {
        const int r = m_pSockCCM->Send(m_pBufSnd + nSent, nLen - nSent);
        if (r == SOCKET_ERROR) {
            const int nErr = m_pSockCCM->GetLastError();
            if (nErr == WSAEWOULDBLOCK) {
                // A controller that stops reading fills the send buffer: wait
                // for room within the try's time-out, never spin; a stop ends
                // the wait.
                const uint32_t dwElapsed = timeGetTime() - t0;
                if (dwElapsed < static_cast<uint32_t>(nTimeout)) {
                    const int nWait = m_pSockCCM->WaitWritable(
                        static_cast<int>(static_cast<uint32_t>(nTimeout) - dwElapsed), &m_evtWake);
                    if (nWait & SOCK_WAIT_WOKEN) m_evtWake.Reset();
                    if (IsStopAsked()) return NET_CUT_BY_STOP;
                    if (nWait != 0) continue;
                }
                LogReport("[%2d] PktSnd() : ERROR: send timed out\n", m_idCCM);
                return 0;
            }
            LogSockError(0, nErr);
            return 0;
        }
        nSent += r;
        if (nSent >= nLen) return 1;
    }
}

int CManNetComm::RcvNetResPkt(int nTimeout, int* pbNAck, int* pbRcvTimeout)
{
    m_nErrRcv.store(NET_RCV_OK);
    *pbNAck = 0;
    *pbRcvTimeout = 0;
    std::memset(m_pBufRcv, 0, NET_BUF_BYTES);
    int nGot = 0;

    const uint32_t t0 = timeGetTime();
    if (!PauseUnlessStopAsked(100)) return NET_CUT_BY_STOP;
    for (;;) {
        const int n = m_pSockCCM->Receive(m_pBufRcv + nGot, NET_BUF_BYTES - nGot);
        if (n == 0) {
            LogReport("[%2d] RcvNetResPkt() : numRcv == 0\n", m_idCCM);
            m_nErrRcv.store(NET_RCV_CLOSED);
            return 0;
        }
        if (n == SOCKET_ERROR) {
            const int nErr = m_pSockCCM->GetLastError();
            if (nErr != WSAEWOULDBLOCK) {
                LogSockError(1, nErr);
                m_nErrRcv.store(NET_RCV_SOCKERR);
                LogReport("SOCKERR\n");
                return 0;
            }
        } else {
            nGot += n;
            m_bGotByte = true;
            int bNAck = 0;
            const int idx = FindNetResPkt(m_pBufRcv, nGot, m_pBufSnd[NET_PKT_OFS_CODE], &bNAck);
            if (idx >= 0) {
                m_idxResPkt.store(idx);
                *pbNAck = bNAck;
                return 1;
            }
        }
        // Elapsed time in unsigned ticks, so the test survives the wrap.
        if (timeGetTime() - t0 > static_cast<uint32_t>(nTimeout)) {
            m_nErrRcv.store(nGot > 0 ? NET_RCV_TIMEOUT_SOME : NET_RCV_TIMEOUT_NONE);
            *pbRcvTimeout = 1;
            LogReport("TIMEOUT: %d\n", nGot);
            return 1;
        }
        if (!PauseUnlessStopAsked(100)) return NET_CUT_BY_STOP;
    }
}

void CManNetComm::LogSockError(int bRcv, int nErr)
{
    const char* pszLabel = bRcv ? "PktRcv()" : "PktSnd()";
    const char* pszName = nullptr;
    switch (nErr) {
    case WSAEINVAL: pszName = "WSAEINVAL"; break;
    case WSAEINPROGRESS: pszName = "WSAEINPROGRESS"; break;
    case WSAEMSGSIZE: pszName = "WSAEMSGSIZE"; break;
    case WSAENETDOWN: pszName = "WSAENETDOWN"; break;
    case WSAECONNABORTED: pszName = "WSAECONNABORTED"; break;
    case WSAECONNRESET: pszName = "WSAECONNRESET"; break;
    case WSAENOTCONN: pszName = "WSAENOTCONN"; break;
    case WSAESHUTDOWN: pszName = "WSAESHUTDOWN"; break;
    default: return;
    }
    LogReport("[%2d] %s : ERROR: %s\n", m_idCCM, pszLabel, pszName);
}
