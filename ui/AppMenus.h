#pragma once
// The menus (128 while no drawing window is open, 130 while one is, and the
// edit popup 119) and the accelerator table 128, each item carrying its
// command id.
#include <QKeySequence>
#include <QList>
#include <functional>

class QMenu;
class QWidget;

using CommandFn = std::function<void(int nID)>;

// Property of every command action: its command id.
constexpr const char* COMMAND_ID_PROPERTY = "nCommandID";

// The popups of menu nIDMenu, in menu-bar order, owned by pOwner; each item
// calls fnCommand with its id.
QList<QMenu*> LoadMenuPopups(int nIDMenu, QWidget* pOwner, const CommandFn& fnCommand);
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
