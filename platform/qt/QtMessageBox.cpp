/*
 * Shows a modal QMessageBox for Windows-style box type bits. The 0xF0 bits pick the icon and the
 * 0x0F bits pick the buttons. The text is converted from code page 949, the buttons are relabelled
 * in Korean, and the button pressed is mapped back to an ID code.
 */
#include "platform/qt/QtMessageBox.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <utility>

#include "platform/Cp949.h"
#include "platform/MessageBox.h"

namespace {

// Adapts the core's hook signature and ignores its context pointer.
int Hook(void*, const char* pszText, unsigned nType) { return ShowQtMessageBox(pszText, nType); }

}  // namespace

int ShowQtMessageBox(const char* pszText, unsigned nType)
{
    // The box is parented to the active window, or has no parent when there is none.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QCoreApplication::applicationName());
    // A null text shows as an empty box.
    box.setText(QString::fromStdString(Cp949ToUtf8(pszText ? pszText : "")));
    switch (nType & 0xF0) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    switch (nType & 0xF) {
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    // Any other button type, MB_OK included, gets OK alone.
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    // The operator reads Korean: the buttons too.
    const std::pair<QMessageBox::StandardButton, const char*> bufText[] = {
        {QMessageBox::Yes, "예(&Y)"}, {QMessageBox::No, "아니요(&N)"}, {QMessageBox::Ok, "확인"}, {QMessageBox::Cancel, "취소"}};
    for (const auto& [nButton, pszLabel] : bufText)
        if (QAbstractButton* pButton = box.button(nButton)) pButton->setText(QString::fromUtf8(pszLabel));
    switch (box.exec()) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Ok: return IDOK;
    // Escape or closing the window matches no case and gives the box's negative answer: for
    // example MB_YESNO gives IDNO, MB_OKCANCEL gives IDCANCEL, and any other type gives IDOK.
    default: return (nType & 0xF) == MB_YESNO ? IDNO : ((nType & 0xF) == MB_OKCANCEL ? IDCANCEL : IDOK);
    }
}

void InstallQtMessageBoxHook() { SetMessageBoxHook(&Hook, nullptr); }
