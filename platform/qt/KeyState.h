#pragma once
// Modifier keys as the drawing windows test them: the left Shift key alone
// (told apart from the right one by its native key) and either Ctrl key.
// An application event filter keeps the state; tests may set it instead.
class QCoreApplication;

// Installs the tracking filter on the application (once; later calls do
// nothing). Until it runs, the left Shift key reads as up.
void InstallKeyStateFilter(QCoreApplication* pApp);

bool IsLeftShiftDown();
bool IsCtrlDown();

// Test hook: the given state replaces the tracked one until cleared.
void SetKeyStateForTest(bool bLeftShift, bool bCtrl);
void ClearKeyStateForTest();
