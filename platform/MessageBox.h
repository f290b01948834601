#pragma once
// Operator message boxes. The core calls AfxMessageBox; the application
// installs a window implementation, tests install a CMessageBoxRecorder.
// Without a hook the text goes to stderr and the box answers IDOK, so the
// core never blocks on a window that does not exist. Once a stop of the
// program is asked for (platform/StopRequest.h) no box is shown at all.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONSTOP = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Texts are code page 949 bytes, as everywhere in the core.
using MessageBoxHook = int (*)(void* pUser, const char* pszText, unsigned nType);

void SetMessageBoxHook(MessageBoxHook pfn, void* pUser);
int AfxMessageBox(const char* pszText, unsigned nType = MB_OK, unsigned nIDHelp = 0);

// Records every box shown while it lives and answers with queued replies
// (IDOK for MB_OK boxes, IDYES for others, once the queue is empty).
class CMessageBoxRecorder {
public:
    struct Box {
        std::string strText;
        unsigned nType;
    };
    CMessageBoxRecorder();
    ~CMessageBoxRecorder();
    CMessageBoxRecorder(const CMessageBoxRecorder&) = delete;
    CMessageBoxRecorder& operator=(const CMessageBoxRecorder&) = delete;

    void QueueAnswer(int nAnswer);
    std::vector<Box> Boxes() const;
    std::vector<std::string> Texts() const;

private:
    static int Hook(void* pUser, const char* pszText, unsigned nType);
    mutable std::mutex m_mutex;
    std::vector<Box> m_boxes;
    std::deque<int> m_answers;
};
