// Resource and command identifiers shared by the program's windows.
#pragma once

// Windows, icons, menus and their title strings.
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDR_ORNEXTYPE = 129;
inline constexpr int IDR_IRCTYPE = 132;
inline constexpr int IDB_BACKGROUND = 130;
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_CONNECT = 139;
inline constexpr int IDP_SOCKETS_INIT_FAILED = 104;

// Commands.
inline constexpr int ID_OPEN_BROWSER = 32773;
inline constexpr int ID_OPEN_IRC = 32774;
inline constexpr int ID_BROWSER_FORWARD = 32776;
inline constexpr int ID_BROWSER_BACK = 32777;
inline constexpr int ID_BROWSER_HOME = 32778;
inline constexpr int ID_BROWSER_STOP = 32779;
inline constexpr int ID_BROWSER_REFRESH = 32780;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Status bar panes.
inline constexpr int ID_SEPARATOR = 0;
inline constexpr int ID_INDICATOR_CREDIT = 57346;
inline constexpr int ID_INDICATOR_IRC = 57347;
inline constexpr int ID_INDICATOR_QA = 57348;

// Framework strings.
inline constexpr int AFX_IDS_APP_TITLE = 57344;
inline constexpr int AFX_IDS_IDLEMESSAGE = 57345;

// Controls.
inline constexpr int IDC_ABOUT_LIST = 1007;
