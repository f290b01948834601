#pragma once
// TCP client of the display board. Nothing is ever read from the board.
#include <atomic>
#include <cstdint>

class CAsyncSocket;

class CManClNetComm {
public:
    CManClNetComm();
    // Releases nothing: the sender thread closes the connection before it ends.
    virtual ~CManClNetComm();
    CManClNetComm(const CManClNetComm&) = delete;
    CManClNetComm& operator=(const CManClNetComm&) = delete;

    // 1 connected, 0 failed. Every attempt uses a fresh socket.
    int Connect(const char* pszHost, int nPort);
    void Close();
    // Bytes the socket took, or -1. A listed connection error closes the client.
    int Send(const void* pBuf, int nLen);
    int32_t IsConnected() const;

    // The Windows Sockets errors after which Send closes the client.
    static bool IsClosingError(int nError);

private:
    CAsyncSocket* m_pSocket;
    // Read by the window thread (status) while the sender thread connects.
    std::atomic<int32_t> m_bConnected;
};
