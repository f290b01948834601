/*
 * Shows operator boxes through one installed hook, falls back to stderr without one, and answers
 * at once when a stop is requested. CMessageBoxRecorder records each box and replies from a queue
 * of answers.
 */
#include "platform/MessageBox.h"

#include <atomic>
#include <cstdio>

#include "platform/StopRequest.h"

namespace {
std::mutex g_hookMutex;
MessageBoxHook g_pfnHook = nullptr;
void* g_pHookUser = nullptr;
}  // namespace

void SetMessageBoxHook(MessageBoxHook pfn, void* pUser)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_pfnHook = pfn;
    g_pHookUser = pUser;
}

int AfxMessageBox(const char* pszText, unsigned nType, unsigned)
{
    // While the program stops no box waits for anyone: the answer that
    // changes nothing, at once.
    if (IsStopRequested()) {
        // The low four bits select the buttons; icon bits are masked off. Example: MB_YESNO |
        // MB_ICONQUESTION is 0x24, and 0x24 & 0xF is 4, which gives IDNO.
        switch (nType & 0xF) {
        case MB_YESNO: return IDNO;
        case MB_OKCANCEL: return IDCANCEL;
        default: return IDOK;
        }
    }
    // The hook and its user pointer are copied under the lock and called after it is released, so
    // a box waiting on an operator does not hold g_hookMutex.
    MessageBoxHook pfn;
    void* pUser;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        pfn = g_pfnHook;
        pUser = g_pHookUser;
    }
    if (pfn) return pfn(pUser, pszText ? pszText : "", nType);
    std::fprintf(stderr, "%s\n", pszText ? pszText : "");
    // Without a hook, only MB_YESNO gets IDYES; every other type, MB_OKCANCEL included, gets IDOK.
    return (nType & 0xF) == MB_YESNO ? IDYES : IDOK;
}

CMessageBoxRecorder::CMessageBoxRecorder() { SetMessageBoxHook(&CMessageBoxRecorder::Hook, this); }
CMessageBoxRecorder::~CMessageBoxRecorder() { SetMessageBoxHook(nullptr, nullptr); }

void CMessageBoxRecorder::QueueAnswer(int nAnswer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.push_back(nAnswer);
}

std::vector<CMessageBoxRecorder::Box> CMessageBoxRecorder::Boxes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boxes;
}

std::vector<std::string> CMessageBoxRecorder::Texts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> texts;
    for (const Box& box : m_boxes) texts.push_back(box.strText);
    return texts;
}

int CMessageBoxRecorder::Hook(void* pUser, const char* pszText, unsigned nType)
{
    auto* pThis = static_cast<CMessageBoxRecorder*>(pUser);
    std::lock_guard<std::mutex> lock(pThis->m_mutex);
    // The text is copied into the record, so the caller's buffer may go away afterwards.
    pThis->m_boxes.push_back({pszText, nType});
    // Queued answers are used first in, first out, whatever the box's type.
    if (!pThis->m_answers.empty()) {
        int nAnswer = pThis->m_answers.front();
        pThis->m_answers.pop_front();
        return nAnswer;
    }
    // With the queue empty the answer is the same as without any hook.
    return (nType & 0xF) == MB_YESNO ? IDYES : IDOK;
}
