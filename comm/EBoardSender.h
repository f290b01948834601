#pragma once
// The e-board sender: every 4 s the free-space counts of the drawing at
// base position 1 go to the board as one text frame. The main frame holds a
// CEBoardLinks (clients, stop flags, start hand-over index) and starts and
// stops the threads through it.
#include <atomic>
#include <cstdint>
#include <string>

#include "comm/EBoardPacket.h"
#include "comm/ManClNetComm.h"
#include "platform/SyncObjects.h"
#include "platform/WorkerThread.h"

struct CEBoardLinks {
    CManClNetComm m_bufManClNetComm[NUM_EBOARD];
    // 1 = stop requested; the thread writes 0 when it ends.
    std::atomic<int32_t> m_bufStopTHEBoard[NUM_EBOARD] = {};
    // Set with the stop flag, so the thread's pauses end at once.
    CManualResetEvent m_bufEvtStop[NUM_EBOARD];
    // Index handed to a starting thread; the thread writes -1 once it has it.
    std::atomic<int32_t> m_idxTHEBoard{-1};
    CWorkerThread m_bufTHEBoard[NUM_EBOARD];
};

// Thread procedure; pParam is the CEBoardLinks.
uint32_t TH_EBoardSend(void* pParam);

// Start hand-over for every board: clear its stop flag, hand over its index,
// start the thread and wait until it has taken the index.
void StartEBoardSenders(CEBoardLinks& links);
// Stop hand-over: request every stop, wait until each thread has answered
// (a running pause ends at once, a connection attempt is finished), join.
void StopEBoardSenders(CEBoardLinks& links);

// The text the board shows: "%6d%6d%6d%6d" of the B1F, B2F, B3F and B4F free
// counts of the drawing at base position 1 (all zero without a drawing).
std::string MakeEBoardMessage();
