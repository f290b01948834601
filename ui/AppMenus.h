#pragma once
// The menus (128 while no drawing window is open, 130 while one is, and the
// edit popup 119) and the accelerator table 128, each item carrying its
// command id.
#include <QKeySequence>
#include <QList>
#include <functional>

class QMenu;
class QMenuBar;
class QWidget;

using CommandFn = std::function<void(int nID)>;

// Property of every command action: its command id.
constexpr const char* COMMAND_ID_PROPERTY = "nCommandID";

// Puts the popups of menu nIDMenu into pBar (which is cleared first); each
// item calls fnCommand with its id. The popups are owned by pOwner.
void LoadMenuBar(QMenuBar* pBar, int nIDMenu, QWidget* pOwner, const CommandFn& fnCommand);
// The first popup of menu nIDMenu, owned by pOwner.
QMenu* LoadPopupMenu(int nIDMenu, QWidget* pOwner, const CommandFn& fnCommand);

struct AccelEntry {
    QKeySequence key;
    int nID;
};
// Accelerator table 128.
QList<AccelEntry> AcceleratorTable();
// Makes the table's keys work anywhere inside pWindow.
void LoadAccelTable(QWidget* pWindow, const CommandFn& fnCommand);
