/*
 * Builds Qt menus and keyboard shortcuts from static tables keyed by resource id. MenuDef gives
 * the popup definitions for a menu id, and MakePopup turns one into a QMenu whose actions carry
 * their command id in COMMAND_ID_PROPERTY and pass it to fnCommand. LoadMenuPopups builds every
 * popup of a menu and LoadPopupMenu only the first, while LoadAccelTable adds one window-wide
 * action per accelerator entry, routed to the same kind of callback.
 */
#include "ui/AppMenus.h"

#include <QAction>
#include <QMenu>
#include <vector>

#include "ui/Resource.h"

namespace {

struct MenuItemDef {
    const char* pszText;  // UTF-8; a tab separates the shown key
    int nID;
};

struct PopupDef {
    const char* pszTitle;
    std::vector<MenuItemDef> items;
};

// These two popups are shared by both menu bars.
const PopupDef g_popupFile = {"파일(&F)", {{"끝내기(&X)", ID_APP_EXIT}}};
const PopupDef g_popupHelp = {"도움말(&H)", {{"Parvio 정보(&A)...", ID_APP_ABOUT}}};

std::vector<PopupDef> MenuDef(int nIDMenu)
{
    switch (nIDMenu) {
    case IDR_MAINFRAME:
        // The two menu bars differ in the parking-status command id and in the window popup, which
        // only the second has.
        return {g_popupFile,
                {"설정(&S)",
                 {{"배경 도면 설정(&B)...", ID_SETTING_BDI},
                  {"장치 상태 확인(&S)...", ID_SETTING_CDA},
                  {"주차 상태 확인", ID_SETTING_PARKINGSTATUS_MAIN}}},
                g_popupHelp};
    case IDR_ParvioTYPE:
        return {g_popupFile,
                {"설정(&S)",
                 {{"배경 도면 설정(&B)...", ID_SETTING_BDI},
                  {"장치 상태 확인(&S)...", ID_SETTING_CDA},
                  {"주차 상태 확인", ID_SETTING_PARKINGSTATUS}}},
                {"창(&W)",
                 {{"계단식 배열(&C)", ID_WINDOW_CASCADE},
                  {"상하 배열(&T)", ID_WINDOW_TILE_HORZ},
                  {"좌우 배열(&H)", ID_WINDOW_TILE_QUAD}}},
                g_popupHelp};
    case IDR_POPUP_EDIT:
        return {{"편집",
                 {{"잘라내기(&T)\tCtrl+X", ID_EDIT_CUT},
                  {"복사(&C)\tCtrl+C", ID_EDIT_COPY},
                  {"붙여넣기(&P)\tCtrl+V", ID_EDIT_PASTE}}}};
    // An unknown id yields no popups, so LoadMenuPopups returns an empty list and LoadPopupMenu
    // returns nullptr.
    default: return {};
    }
}

QMenu* MakePopup(const PopupDef& def, QWidget* pOwner, const CommandFn& fnCommand)
{
    auto* pMenu = new QMenu(QString::fromUtf8(def.pszTitle), pOwner);
    for (const MenuItemDef& item : def.items) {
        // The key text after the tab is only shown; the keys themselves come from
        // AcceleratorTable.
        QAction* pAction = pMenu->addAction(QString::fromUtf8(item.pszText));
        pAction->setProperty(COMMAND_ID_PROPERTY, item.nID);
        const int nID = item.nID;
        // fnCommand is captured by copy, so the caller's function may go away; with the menu as
        // context, the connection ends along with the menu.
        QObject::connect(pAction, &QAction::triggered, pMenu, [fnCommand, nID] { fnCommand(nID); });
    }
    return pMenu;
}

}  // namespace

QList<QMenu*> LoadMenuPopups(int nIDMenu, QWidget* pOwner, const CommandFn& fnCommand)
{
    QList<QMenu*> popups;
    for (const PopupDef& def : MenuDef(nIDMenu)) popups.append(MakePopup(def, pOwner, fnCommand));
    return popups;
}

QMenu* LoadPopupMenu(int nIDMenu, QWidget* pOwner, const CommandFn& fnCommand)
{
    const std::vector<PopupDef> defs = MenuDef(nIDMenu);
    return defs.empty() ? nullptr : MakePopup(defs.front(), pOwner, fnCommand);
}

QList<AccelEntry> AcceleratorTable()
{
    // Some commands have two keys, such as undo on both Ctrl+Z and Alt+Backspace.
    return {
        {QKeySequence(Qt::CTRL | Qt::Key_N), ID_FILE_NEW},
        {QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN},
        {QKeySequence(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), ID_EDIT_UNDO},
        {QKeySequence(Qt::ALT | Qt::Key_Backspace), ID_EDIT_UNDO},
        {QKeySequence(Qt::CTRL | Qt::Key_X), ID_EDIT_CUT},
        {QKeySequence(Qt::SHIFT | Qt::Key_Delete), ID_EDIT_CUT},
        {QKeySequence(Qt::CTRL | Qt::Key_C), ID_EDIT_COPY},
        {QKeySequence(Qt::CTRL | Qt::Key_Insert), ID_EDIT_COPY},
        {QKeySequence(Qt::CTRL | Qt::Key_V), ID_EDIT_PASTE},
        {QKeySequence(Qt::SHIFT | Qt::Key_Insert), ID_EDIT_PASTE},
        {QKeySequence(Qt::Key_F6), ID_NEXT_PANE},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), ID_PREV_PANE},
    };
}

void LoadAccelTable(QWidget* pWindow, const CommandFn& fnCommand)
{
    for (const AccelEntry& e : AcceleratorTable()) {
        auto* pAction = new QAction(pWindow);
        pAction->setShortcut(e.key);
        // WindowShortcut makes the key work while focus is anywhere in pWindow's window.
        pAction->setShortcutContext(Qt::WindowShortcut);
        pAction->setProperty(COMMAND_ID_PROPERTY, e.nID);
        const int nID = e.nID;
        QObject::connect(pAction, &QAction::triggered, pWindow, [fnCommand, nID] { fnCommand(nID); });
        // The action has to be added to the window for its shortcut to take effect.
        pWindow->addAction(pAction);
    }
}
