#pragma once
// An operator message box that waits for its window: it is shown once the
// top-level window of pAnchor has been shown and painted, from the event
// loop, never in the middle of a paint. A box whose anchor is destroyed
// before that is dropped. Text in code page 949, as AfxMessageBox takes it.
#include <string>

class QWidget;

void PostMessageBoxWhenShown(QWidget* pAnchor, const std::string& strText, unsigned nType);
