/*
 * Builds and shows one message listing each CCM in use whose link manager is not listening. Each
 * entry gives the CCM's port and a reason derived from its socket error. The message is converted
 * to CP949 and shown only when at least one CCM is listed.
 */
#include "comm/PortReport.h"

#include <string>

#include "comm/ManNetCommPoll.h"
#include "platform/AsyncSocket.h"
#include "platform/Cp949.h"
#include "platform/MessageBox.h"

std::string SocketErrorText(int nWsaError)
{
    std::string strText;
    switch (nWsaError) {
    // Code 0, meaning no socket error was recorded, gets its own text and no number appended.
    case 0: strText = "연결 스레드를 시작하지 못했습니다"; break;
    case WSAEADDRINUSE: strText = "다른 프로그램이 이미 이 포트를 쓰고 있습니다"; break;
    case WSAEACCES: strText = "이 포트를 열 권한이 없습니다"; break;
    case WSAEADDRNOTAVAIL: strText = "이 주소와 포트를 쓸 수 없습니다"; break;
    case WSAEMFILE: strText = "더 열 수 있는 소켓이 없습니다"; break;
    case WSAENOBUFS: strText = "소켓에 쓸 메모리가 모자랍니다"; break;
    case WSAENETDOWN: strText = "네트워크가 동작하지 않습니다"; break;
    case WSAEINVAL: strText = "소켓 설정이 올바르지 않습니다"; break;
    default: strText = "알 수 없는 소켓 오류입니다"; break;
    }
    if (nWsaError != 0) strText += " (오류 " + std::to_string(nWsaError) + ")";
    return strText;
}

std::string MakePortFailureText(const CManNetCommPoll& poll)
{
    std::string strLines;
    for (int i = 0; i < NUM_CCM; ++i) {
        // A CCM in use without a manager reports index 0, so it is listed too, with error 0.
        if (g_DevTable.stCCM[i].bUse != 1 || poll.GetIdxErr(i) == NET_IDXERR_LISTENING) continue;
        // Index 0 is CCM 1 on port g_nCCMPortBase+1, which is 7891 with the base 7890.
        strLines += "CCM " + std::to_string(i + 1) + " (포트 " + std::to_string(g_nCCMPortBase + i + 1) +
                    "): " + SocketErrorText(poll.GetListenError(i)) + ".\n";
    }
    if (strLines.empty()) return {};
    const std::string strUtf8 = "다음 CCM의 제어기 포트를 열지 못했습니다.\n\n" + strLines +
                                "\n프로그램을 다시 시작하기 전에는 이 CCM의 제어기가 연결할 수 없습니다.";
    std::string strCp949;
    // AfxMessageBox receives the converted text as a narrow string.
    Utf8ToCp949(strUtf8, strCp949);
    return strCp949;
}

void ReportPortFailures(const CManNetCommPoll& poll)
{
    const std::string strText = MakePortFailureText(poll);
    if (!strText.empty()) AfxMessageBox(strText.c_str(), MB_OK | MB_ICONEXCLAMATION);
}
