/*
 * Tests the non-blocking socket wrapper: errno values mapped onto Windows Sockets error numbers,
 * then a listener, connect, accept, transfer and close cycle run on one thread, then a refused
 * connect. Every call returns at once and reports through GetLastError. WaitUntil repeats a call
 * until its result shows the socket has moved on to the next state.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "CommTestUtil.h"
#include "platform/AsyncSocket.h"

using namespace commtest;

TEST(AsyncSocket, ErrnoMapsOntoWindowsSocketsNumbers)
{
    // Several errno values share one code (EPIPE and ECONNABORTED both give 10053); an errno with
    // no mapping gives WSA_UNMAPPED_BASE plus itself.
    const std::pair<int, int> cases[] = {
        {EWOULDBLOCK, 10035}, {EAGAIN, 10035},      {EINPROGRESS, 10035}, {EALREADY, 10037},
        {EISCONN, 10056},     {ECONNRESET, 10054},  {ECONNABORTED, 10053}, {EPIPE, 10053},
        {ENOTCONN, 10057},    {EINVAL, 10022},      {ENOTSOCK, 10038},    {EBADF, 10038},
        {ENETDOWN, 10050},    {EMSGSIZE, 10040},    {EOPNOTSUPP, 10045},  {ESHUTDOWN, 10058},
        {ECONNREFUSED, 10061}, {EADDRINUSE, 10048}, {EDOM, WSA_UNMAPPED_BASE + EDOM}, {EDEADLK, WSA_UNMAPPED_BASE + EDEADLK},
    };
    for (auto [e, w] : cases) EXPECT_EQ(WsaErrorFromErrno(e), w) << e;
}

// Listener, non-blocking connect, transfer and close, all on one thread:
// nothing may block.
TEST(AsyncSocket, NonBlockingConnectAcceptTransferAndClose)
{
    CAsyncSocket listener;
    int nPort = 0;
    // A port found free may be taken before Create binds it, so up to five ports are tried.
    for (int nAttempt = 0; nAttempt < 5 && !listener.IsOpen(); ++nAttempt) {
        nPort = FindFreePortBase({0});
        listener.Create(static_cast<unsigned>(nPort));
    }
    ASSERT_TRUE(listener.IsOpen());
    EXPECT_EQ(listener.GetLocalPort(), static_cast<unsigned>(nPort));
    ASSERT_TRUE(listener.Listen(5));

    CAsyncSocket conn;
    // With no pending connection, Accept returns 0 and sets WSAEWOULDBLOCK instead of waiting.
    EXPECT_EQ(listener.Accept(conn), 0);
    EXPECT_EQ(listener.GetLastError(), WSAEWOULDBLOCK);
    CAsyncSocket busy;
    EXPECT_EQ(busy.Create(static_cast<unsigned>(nPort)), 0);  // a listener holds the port
    EXPECT_EQ(busy.GetLastError(), WSAEADDRINUSE);

    CAsyncSocket client;
    // A loopback connect may finish at once (nonzero) or report WSAEWOULDBLOCK while in progress.
    int r = client.Connect("127.0.0.1", static_cast<unsigned>(nPort));
    if (!r) {
        EXPECT_EQ(client.GetLastError(), WSAEWOULDBLOCK);
    }
    ASSERT_TRUE(WaitUntil([&] {
        // A repeated Connect reports WSAEALREADY while pending and WSAEISCONN once done; either a
        // nonzero return or WSAEISCONN ends the wait.
        if (client.Connect("127.0.0.1", static_cast<unsigned>(nPort))) return true;
        EXPECT_TRUE(client.GetLastError() == WSAEALREADY || client.GetLastError() == WSAEISCONN);
        return client.GetLastError() == WSAEISCONN;
    }));
    ASSERT_TRUE(WaitUntil([&] { return listener.Accept(conn) == 1; }));

    uint8_t buf[64];
    // No data yet gives SOCKET_ERROR with WSAEWOULDBLOCK, unlike 0, which means the peer closed.
    EXPECT_EQ(conn.Receive(buf, sizeof(buf)), SOCKET_ERROR);
    EXPECT_EQ(conn.GetLastError(), WSAEWOULDBLOCK);
    EXPECT_EQ(client.Send("djHS", 4), 4);
    int n = SOCKET_ERROR;
    ASSERT_TRUE(WaitUntil([&] { return (n = conn.Receive(buf, sizeof(buf))) != SOCKET_ERROR; }));
    EXPECT_EQ(n, 4);
    EXPECT_EQ(conn.Receive(buf, 0), 0);

    client.Close();
    ASSERT_TRUE(WaitUntil([&] { return conn.Receive(buf, sizeof(buf)) == 0; }));
    // Sending to a closed peer fails with an error, never with a signal.
    ASSERT_TRUE(WaitUntil([&] { return conn.Send("x", 1) == SOCKET_ERROR; }));
    EXPECT_TRUE(conn.GetLastError() == WSAECONNRESET || conn.GetLastError() == WSAECONNABORTED);

    CAsyncSocket closed;
    // A socket never created reports WSAENOTSOCK.
    EXPECT_EQ(closed.Send("x", 1), SOCKET_ERROR);
    EXPECT_EQ(closed.GetLastError(), WSAENOTSOCK);
}

TEST(AsyncSocket, ConnectToAClosedPortReportsTheRefusal)
{
    const CClosedPort closed;
    ASSERT_GT(closed.Port(), 0);
    const int nPort = closed.Port();
    CAsyncSocket client;
    int nErr = 0;
    // The refusal can follow WSAEWOULDBLOCK or WSAEALREADY, so the wait ends on any other error.
    ASSERT_TRUE(WaitUntil([&] {
        if (client.Connect("127.0.0.1", static_cast<unsigned>(nPort))) return true;
        nErr = client.GetLastError();
        return nErr != WSAEWOULDBLOCK && nErr != WSAEALREADY;
    }));
    EXPECT_EQ(nErr, WSAECONNREFUSED);
}
