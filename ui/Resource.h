#pragma once
// Resource and command numbers of the application: menus, accelerators,
// strings, dialogs, window ids and the commands they carry. The numbers are
// the ones the menus and message maps have always used.

// Menus, accelerators, document template, icons.
constexpr int IDR_MAINFRAME = 128;        // main menu, accelerators, main icon
constexpr int IDR_ParvioTYPE = 130;       // document menu, template, child icon
constexpr int IDR_POPUP_EDIT = 119;       // edit context menu
constexpr int IDR_MAINFRAME_256 = 129;    // true-colour toolbar

// Dialogs.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_PARKING_STATUS = 333;

// Strings.
constexpr int IDP_OLE_INIT_FAILED = 100;
constexpr int IDP_SOCKETS_INIT_FAILED = 104;
constexpr int IDS_WINDOWS_MANAGER = 132;
constexpr int IDS_EDIT_MENU = 306;
constexpr int AFX_IDS_APP_TITLE = 57344;

// Commands of the framework.
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_WINDOW_CASCADE = 57650;
constexpr int ID_WINDOW_TILE_HORZ = 57651;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_NEXT_PANE = 57680;
constexpr int ID_PREV_PANE = 57681;
constexpr int ID_WINDOW_MANAGER = 131;

// Commands of the application.
constexpr int ID_SETTING_BDI = 32773;
constexpr int ID_SETTING_CDA = 32775;
constexpr int ID_WINDOW_TILE_QUAD = 32799;
constexpr int ID_SETTING_PARKINGSTATUS_MAIN = 32806;
constexpr int ID_SETTING_PARKINGSTATUS = 32808;

// Window ids.
constexpr int ID_PANE_BD = 1000;
constexpr int ID_PANE_INFO_EBOARD = 1001;
constexpr int IDC_PANE_LIST = 1000;
constexpr int AFX_IDW_TOOLBAR = 0xE800;
