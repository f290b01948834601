#pragma once
// The drawing editor's message boxes: texts written here in UTF-8 go to the
// operator message-box hook in code page 949, like every text of the core.
#include "platform/MessageBox.h"

int EditorMessageBox(const char* pszUtf8, unsigned nType = MB_OK);
