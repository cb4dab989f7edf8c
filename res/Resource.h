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
// The settings menu's panes preferences (checkable).
inline constexpr int ID_VIEW_FORMATTING = 32820;
inline constexpr int ID_VIEW_TIMESTAMPS = 32821;
// The settings menu: chat logs, desktop notifications.
inline constexpr int ID_SETTINGS_LOGS = 32830;
inline constexpr int ID_SETTINGS_NOTIFICATIONS = 32831;
inline constexpr int ID_OPEN_LOG_FOLDER = 32832;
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
inline constexpr int IDS_CONNECT_TITLE = 360;
inline constexpr int IDS_CONNECT_ANSWER = 361;
inline constexpr int IDS_CONNECT_OK = 362;
inline constexpr int IDS_CONNECT_CANCEL = 363;
inline constexpr int IDS_CONNECT_SERVER = 364;
inline constexpr int IDS_CONNECT_PORT = 365;
inline constexpr int IDS_CONNECT_NICK = 366;
inline constexpr int IDS_CONNECT_NAME = 367;
inline constexpr int IDS_CONNECT_EMAIL = 368;
inline constexpr int IDS_CONNECT_SSL = 369;
inline constexpr int IDS_CONNECT_ENCODING = 370;
inline constexpr int IDS_CONNECT_NOT_A_NUMBER = 371;
inline constexpr int IDS_CONNECT_NO_SERVER = 372;
inline constexpr int IDS_CONNECT_NO_PORT = 373;
inline constexpr int IDS_CONNECT_NO_NICK = 374;
inline constexpr int IDS_CONNECT_NO_EMAIL = 375;
inline constexpr int IDS_CONNECT_NO_NAME = 376;
// The connection dialog's fields below the template's.
inline constexpr int IDS_CONNECT_ALTERNATE_NICKS = 420;
inline constexpr int IDS_CONNECT_SERVER_PASSWORD = 421;
inline constexpr int IDS_CONNECT_ACCOUNT = 422;
inline constexpr int IDS_CONNECT_ACCOUNT_PASSWORD = 423;
inline constexpr int IDS_IRC_STATUS = 377;
// The IRC windows' own lines and labels.
inline constexpr int IDS_IRC_CONNECTION_ENDED = 400;
inline constexpr int IDS_IRC_NOT_JOINED = 401;
inline constexpr int IDS_IRC_NETWORK_SUFFIX = 402;
// The panes of the IRC windows: the find bar, and a web link's confirmation (%1 the address).
inline constexpr int IDS_FIND_PLACEHOLDER = 480;
inline constexpr int IDS_FIND_PREVIOUS = 481;
inline constexpr int IDS_FIND_NEXT = 482;
inline constexpr int IDS_FIND_CASE = 483;
inline constexpr int IDS_FIND_NOT_FOUND = 484;
inline constexpr int IDS_OPEN_LINK_TITLE = 485;
inline constexpr int IDS_OPEN_LINK_QUESTION = 486;
// A channel window's header: its members (%1) and operators (%2); the topic field when the
// channel has none.
inline constexpr int IDS_MEMBER_COUNTS = 530;
inline constexpr int IDS_NO_TOPIC = 531;
// What screen readers (and anything that finds the windows' parts by accessibility) call the
// parts that show no label of their own.
inline constexpr int IDS_NAME_QUESTION = 540;
inline constexpr int IDS_NAME_ANSWER = 541;
inline constexpr int IDS_NAME_CHAT = 542;
inline constexpr int IDS_NAME_SERVER_MESSAGES = 543;
inline constexpr int IDS_NAME_INPUT = 544;
inline constexpr int IDS_NAME_TOPIC = 545;
inline constexpr int IDS_NAME_MEMBERS = 546;
inline constexpr int IDS_NAME_FIND_CLOSE = 547;

// Controls.
inline constexpr int IDC_ABOUT_LIST = 1007;

// Strings of the windows that belong to no command, window or pane.
// Menus (the items' own texts are keyed by their command ids, see MenuTextOf).
inline constexpr int IDS_MENU_BEGIN = 300;
inline constexpr int IDS_MENU_CONTROL = 301;
inline constexpr int IDS_MENU_WINDOW = 302;
inline constexpr int IDS_MENU_HELP = 303;
inline constexpr int IDS_MENU_CASCADE = 304;
inline constexpr int IDS_MENU_TILE = 305;
inline constexpr int IDS_MENU_SETTINGS = 306;
// The about box.
inline constexpr int IDS_ABOUT_TITLE = 310;
inline constexpr int IDS_ABOUT_VERSION = 311;
inline constexpr int IDS_ABOUT_COPYRIGHT = 312;
inline constexpr int IDS_OK = 313;
// The browser window.
inline constexpr int IDS_UNTITLED = 320;
inline constexpr int IDS_QA_STATUS_BUSY = 321;
inline constexpr int IDS_QA_BUSY = 322;
inline constexpr int IDS_QA_POPUP_NOTICE = 323;
// Start-up, in the status bar: %1 the folders looked in, joined by IDS_LIST_SEPARATOR.
inline constexpr int IDS_NO_HOME_PAGE = 330;
inline constexpr int IDS_LIST_SEPARATOR = 331;
// The local answer service: IDS_LOCAL_SERVICE_UNAVAILABLE with %1 one of the reasons below.
inline constexpr int IDS_LOCAL_SERVICE_UNAVAILABLE = 340;
inline constexpr int IDS_LOCAL_SERVICE_NOT_READY = 341;    // %1 seconds
inline constexpr int IDS_LOCAL_SERVICE_NOT_FOUND = 342;    // %1 the program's name
inline constexpr int IDS_LOCAL_SERVICE_NO_ADDRESS = 343;   // said nothing that reads
inline constexpr int IDS_LOCAL_SERVICE_BAD_ADDRESS = 344;  // %1 what it said
inline constexpr int IDS_LOCAL_SERVICE_START_FAILED = 345; // %1 the system's reason
inline constexpr int IDS_LOCAL_SERVICE_CRASHED = 346;
inline constexpr int IDS_LOCAL_SERVICE_EXITED = 347; // %1 the exit status
// The command line (--help, and what is wrong with a command line): %1 the program's name.
inline constexpr int IDS_CMDLINE_DESCRIPTION = 350;
inline constexpr int IDS_CMDLINE_BAD_OPTION = 351;          // %2 the parser's reason
inline constexpr int IDS_CMDLINE_UNEXPECTED_ARGUMENT = 352; // %2 the argument
// Attention and chat logs.
inline constexpr int IDS_WINDOW_UNREAD = 500;      // %1 the window's title, %2 its unread lines
inline constexpr int IDS_WINDOW_HIGHLIGHTED = 501; // %1 the title: someone said the own nick
inline constexpr int IDS_NOTIFY_MENTION = 502;     // %1 the channel
inline constexpr int IDS_NOTIFY_PRIVATE = 503;     // %1 who
inline constexpr int IDS_LOG_FAILED = 504;         // %1 the file, %2 the system's reason
inline constexpr int IDS_LOG_BEHIND = 505;         // the disk could not keep up
