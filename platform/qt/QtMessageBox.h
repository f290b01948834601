#pragma once
// The window implementation of the operator message box: a modal
// QMessageBox with the buttons and icon the box type asks for.

// Installs it as the message-box hook of the core.
void InstallQtMessageBoxHook();

// Shows one box (texts in code page 949) and returns IDOK, IDCANCEL, IDYES
// or IDNO.
int ShowQtMessageBox(const char* pszText, unsigned nType);
