#pragma once
// A started application in a scratch site: the demo site of examples/ (or
// an empty directory), offscreen, with the controller ports, the board and
// the one-copy lock moved to ones of this test so parallel tests never meet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <arpa/inet.h>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "comm/EBoardPacket.h"
#include "comm/ManNetComm.h"
#include "model/DevTable.h"
#include "model/InfoBDA.h"
#include "platform/InstanceLock.h"
#include "platform/MessageBox.h"
#include "platform/StopRequest.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "ui/MainFrm.h"
#include "ui/Parvio.h"
#include "ui/ViewOpenRequest.h"

// A listening socket on a free loopback port, never accepting: the board's
// sender connects and writes into its backlog, touching no one else.
class CLoopbackListener {
public:
    CLoopbackListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t nLen = sizeof(addr);
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
            ::listen(m_fd, 4) == 0 && ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &nLen) == 0)
            m_nPort = ntohs(addr.sin_port);
    }
    ~CLoopbackListener()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    int Port() const { return m_nPort; }
    // Whether someone has connected (the connection waits in the backlog).
    bool HasPendingConnection() const
    {
        pollfd pfd{m_fd, POLLIN, 0};
        return ::poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLIN);
    }

private:
    int m_fd = -1;
    int m_nPort = 0;
};

// Threads of this process that are ours (they carry the program's name; the
// platform's own threads name themselves).
inline int CountOwnThreads()
{
    auto readComm = [](const std::string& strPath) {
        std::ifstream in(strPath);
        std::string s;
        std::getline(in, s);
        return s;
    };
    const std::string strMain = readComm("/proc/self/comm");
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        if (readComm((e.path() / "comm").string()) == strMain) ++n;
    return n;
}

// The first of two consecutive loopback ports that are both free now.
inline int FreePortPair()
{
    for (int nTry = 0; nTry < 100; ++nTry) {
        CLoopbackListener probe;
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(probe.Port() + 1));
        const bool bFree = probe.Port() > 0 && probe.Port() < 65535 &&
                           ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
        ::close(fd);
        if (bFree) return probe.Port();
    }
    return CLoopbackListener().Port();
}

class CTestApp : public CParvioApp {
public:
    int m_bSocketFail = 0;
    int m_nBoardPort = 0;

protected:
    int SocketInit() override { return m_bSocketFail ? 0 : CParvioApp::SocketInit(); }
    CMainFrame* CreateMainFrame() override
    {
        CMainFrame* pFrame = new CMainFrame;
        // The constructor set the board's default entry; this test's board
        // is its own listener.
        std::snprintf(g_bufEBoardHost[0].szHost, sizeof(g_bufEBoardHost[0].szHost), "127.0.0.1");
        g_bufEBoardHost[0].nPort = m_nBoardPort;
        return pFrame;
    }
};

class CAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings of this test only: tests run in parallel.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(m_config.Path().string()));
        QApplication::setOrganizationName(QStringLiteral("Parvio"));
        QApplication::setApplicationName(QStringLiteral("Parvio"));
        // Controller ports of this test: a free port and the one after it
        // (the demo site has two controllers), both free when looked at.
        g_nCCMPortBase = FreePortPair() - 1;
        m_app.m_nBoardPort = m_board.Port();
        // A copy of the application of this test only: its own instance lock.
        m_strInstanceName = "parvio-test" + m_config.Path().string();
        g_pszInstanceName = m_strInstanceName.c_str();
        ResetDevTable();
        FreeInfoBDA(g_InfoBDA);
        g_ViewOpenReq = {0, 0, -1};
    }
    void TearDown() override
    {
        m_app.ExitInstance();
        m_pCwd.reset();
        ResetDevTable();
        FreeInfoBDA(g_InfoBDA);
        g_nCCMPortBase = CCM_PORT_BASE;
        g_pszInstanceName = INSTANCE_NAME_DEFAULT;
        ClearStopRequest();
    }

    void UseDemoSite()
    {
        for (const auto& e : std::filesystem::directory_iterator(PARVIO_EXAMPLES_DIR))
            std::filesystem::copy(e.path(), m_site.Path() / e.path().filename());
        m_pCwd = std::make_unique<CCurrentDirGuard>(m_site.Path());
    }
    void UseEmptySite() { m_pCwd = std::make_unique<CCurrentDirGuard>(m_site.Path()); }

    CMainFrame* Start()
    {
        if (!m_app.InitInstance()) return nullptr;
        return m_app.GetMainFrame();
    }

    CMessageBoxRecorder m_boxes;
    CLoopbackListener m_board;
    CTempDir m_site;
    CTempDir m_config;
    std::unique_ptr<CCurrentDirGuard> m_pCwd;
    std::string m_strInstanceName;
    CTestApp m_app;
};
