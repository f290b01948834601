#include "comm/EBoardSender.h"

#include <cstdio>

#include "comm/StatusQuery.h"
#include "model/DrawingLock.h"
#include "model/InfoBDA.h"
#include "model/LogReport.h"
#include "platform/StopRequest.h"
#include "platform/TimeUtil.h"

std::string MakeEBoardMessage()
{
    ParkingStat stAll{}, stB1F{}, stB2F{}, stB3F{}, stB4F{};
    {
        // One whole walk under the lock: the settings dialog may grow or
        // free this drawing's placements meanwhile.
        CDrawingDataLock lock;
        const int32_t idxSlot = SlotOfPosition(g_InfoBDA, 1, -1);
        if (idxSlot >= 0) CountParking(g_InfoBDA.pBDI[idxSlot], stAll, stB1F, stB2F, stB3F, stB4F);
    }
    char szMsg[64];
    std::snprintf(szMsg, sizeof(szMsg), "%6d%6d%6d%6d", stB1F.nFree, stB2F.nFree, stB3F.nFree, stB4F.nFree);
    return szMsg;
}

uint32_t TH_EBoardSend(void* pParam)
{
    auto* pLinks = static_cast<CEBoardLinks*>(pParam);
    const int32_t idx = pLinks->m_idxTHEBoard.load();
    std::string strEBoardMsg;
    int32_t bufClr[EBOARD_NUM_CLR];
    for (int32_t& nClr : bufClr) nClr = EBOARD_MSG_CLR;
    uint8_t bufEBoardSendData[EBOARD_SEND_BUF];
    pLinks->m_idxTHEBoard.store(-1);

    CManClNetComm& client = pLinks->m_bufManClNetComm[idx];
    const EBoardHost& host = g_bufEBoardHost[idx];
    CManualResetEvent& evtStop = pLinks->m_bufEvtStop[idx];
    while (pLinks->m_bufStopTHEBoard[idx].load() == 0) {
        // Once the program is asked to stop, the board gets neither a new
        // connection nor another frame; the thread only waits for its own
        // stop, which the main window gives as it closes.
        if (client.IsConnected()) {
            LogReport("[%2d] %s : ERROR: TCP Connencted\n", idx, host.szHost);
            strEBoardMsg = MakeEBoardMessage();
            const int n = MakeEBoardPacket(host.nAddr, strEBoardMsg.c_str(), bufClr, bufEBoardSendData);
            if (!IsStopRequestedBefore("eboard-send")) client.Send(bufEBoardSendData, n);
            evtStop.WaitFor(4000);
        } else {
            if (!IsStopRequestedBefore("eboard-connect")) client.Connect(host.szHost, host.nPort);
            LogReport("[%2d] %s : ERROR: TCP not Connencted\n", idx, host.szHost);
            evtStop.WaitFor(100);
        }
    }
    client.Close();
    pLinks->m_bufStopTHEBoard[idx].store(0);
    return 0;
}

void StartEBoardSenders(CEBoardLinks& links)
{
    for (int32_t i = 0; i < NUM_EBOARD; ++i) {
        links.m_bufStopTHEBoard[i].store(0);
        links.m_bufEvtStop[i].Reset();
        links.m_idxTHEBoard.store(i);
        if (!links.m_bufTHEBoard[i].Start(&TH_EBoardSend, &links)) {
            // No thread will take the index: nothing to wait for, and no
            // stop hand-over to make for it later.
            links.m_idxTHEBoard.store(-1);
            continue;
        }
        while (links.m_idxTHEBoard.load() != -1) Sleep(0);
    }
}

void StopEBoardSenders(CEBoardLinks& links)
{
    for (int32_t i = 0; i < NUM_EBOARD; ++i) {
        if (!links.m_bufTHEBoard[i].IsStarted()) continue;
        // Polled every millisecond rather than spun: the wait can last a
        // connection attempt and the window thread need not burn a core.
        StopWorkerThread(links.m_bufStopTHEBoard[i], 1, 0, 1, links.m_bufTHEBoard[i],
                         [&links, i] { links.m_bufEvtStop[i].Set(); });
    }
}
