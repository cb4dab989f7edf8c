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

// Strings of the IRC windows: the connection dialog, the status pane's connection text.
inline constexpr int IDS_CONNECT_TITLE = 61440;
inline constexpr int IDS_CONNECT_ANSWER = 61441;
inline constexpr int IDS_CONNECT_OK = 61442;
inline constexpr int IDS_CONNECT_CANCEL = 61443;
inline constexpr int IDS_CONNECT_SERVER = 61444;
inline constexpr int IDS_CONNECT_PORT = 61445;
inline constexpr int IDS_CONNECT_NICK = 61446;
inline constexpr int IDS_CONNECT_NAME = 61447;
inline constexpr int IDS_CONNECT_EMAIL = 61448;
inline constexpr int IDS_CONNECT_SSL = 61449;
inline constexpr int IDS_CONNECT_ENCODING = 61450;
inline constexpr int IDS_CONNECT_NOT_A_NUMBER = 61451;
inline constexpr int IDS_CONNECT_NO_SERVER = 61452;
inline constexpr int IDS_CONNECT_NO_PORT = 61453;
inline constexpr int IDS_CONNECT_NO_NICK = 61454;
inline constexpr int IDS_CONNECT_NO_EMAIL = 61455;
inline constexpr int IDS_CONNECT_NO_NAME = 61456;
inline constexpr int IDS_IRC_STATUS = 61457;

// Controls.
inline constexpr int IDC_ABOUT_LIST = 1007;
