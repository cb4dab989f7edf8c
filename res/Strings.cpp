/*
 * Holds the program's window texts in two hash tables built into the code and looks them up by
 * integer id. One table has general strings, among them command prompts that carry a status-bar
 * part and a tooltip part in one text; the other has the shorter menu item texts. Both use the
 * same command ids, so one command can have a different text in each. The lookup functions return
 * copies and leave placeholders such as %1 for the caller to fill. Each table is built on the
 * first lookup that needs it and isn't changed afterwards.
 */
#include "Strings.h"

#include "Resource.h"

#include <QHash>

namespace {

// The table is a local static, so it is built by the first call, and C++ guarantees that this
// happens once even if several threads call at the same time. Callers get a reference to that one
// table, which stays valid until static objects are destroyed at exit. The menu table works the
// same way.
const QHash<int, QString>& StringTable() {
    // Every id must be a distinct number: QHash keeps one value per key, so a later entry with an
    // equal id silently replaces the earlier one. A line feed in a command's text separates prompt
    // from tooltip, so a translation must keep it. Numbered placeholders must survive too, though
    // their order may change; %1 may stand twice, as in the bad option text, where both places get
    // the same value. The literals hold Chinese text, so the compiler has to read this file as
    // UTF-8.
    static const QHash<int, QString> strings = {
        {IDP_SOCKETS_INIT_FAILED, QStringLiteral("Windows 通信端口初始化失败。")},
        {IDR_MAINFRAME, QStringLiteral("ORNEX自然语言问答系统")},
        {IDR_ORNEXTYPE, QStringLiteral("Natural  Language Question Answering System")},
        {IDR_IRCTYPE, QStringLiteral("ORNEX for IRC")},
        {AFX_IDS_APP_TITLE, QStringLiteral("ORNEX自然语言问答系统")},
        {AFX_IDS_IDLEMESSAGE, QStringLiteral("就绪")},
        {ID_INDICATOR_QA, QStringLiteral("ORNEX状态：空闲。。。")},
        // The blanks reserve room for the server and port text of a connection.
        {ID_INDICATOR_IRC, QStringLiteral("IRC状态:未知") + QString(61, QLatin1Char(' '))},
        {ID_INDICATOR_CREDIT, QStringLiteral("ORNEX Team <team@ornex.example>    ")},
        {ID_OPEN_BROWSER,
         QStringLiteral("开始ORNEX 自然语言问答系统。有不懂的问ORNEX吧。\n开始ORNEX")},
        {ID_OPEN_IRC,
         QStringLiteral("开始进入IRC聊天。同时可以开启ORNEX，使你聊天更添光彩。\n开始IRC")},
        {ID_BROWSER_FORWARD, QStringLiteral("前进。\n前进")},
        {ID_BROWSER_BACK, QStringLiteral("后退。\n后退")},
        {ID_BROWSER_HOME, QStringLiteral("回到首页。\n回到首页")},
        {ID_BROWSER_STOP, QStringLiteral("停止。\n停止")},
        {ID_BROWSER_REFRESH, QStringLiteral("刷新页面。\n刷新")},
        {IDS_MENU_BEGIN, QStringLiteral("开始(&B)")},
        {IDS_MENU_CONTROL, QStringLiteral("ORNEX控制")},
        {IDS_MENU_WINDOW, QStringLiteral("窗口(&W)")},
        {IDS_MENU_HELP, QStringLiteral("帮助(&H)")},
        {IDS_MENU_CASCADE, QStringLiteral("层叠(&C)")},
        {IDS_MENU_TILE, QStringLiteral("平铺(&T)")},
        {IDS_MENU_SETTINGS, QStringLiteral("设置(&S)")},
        {ID_SETTINGS_LOGS, QStringLiteral("把频道和私聊记录到日志文件。\n记录聊天日志")},
        {ID_SETTINGS_NOTIFICATIONS,
         QStringLiteral("有人提到你或发来私聊时显示桌面通知。\n桌面通知")},
        {ID_OPEN_LOG_FOLDER, QStringLiteral("打开保存聊天日志的文件夹。\n打开日志文件夹")},
        {IDS_WINDOW_UNREAD, QStringLiteral("%1 (%2)")},
        {IDS_WINDOW_HIGHLIGHTED, QStringLiteral("★ %1")},
        {IDS_NOTIFY_MENTION, QStringLiteral("有人在 %1 提到了你")},
        {IDS_NOTIFY_PRIVATE, QStringLiteral("%1 发来私聊")},
        {IDS_LOG_FAILED, QStringLiteral("聊天日志写入失败（%1：%2），已停止记录。")},
        {IDS_LOG_BEHIND, QStringLiteral("磁盘写入跟不上")},
        {IDS_ABOUT_TITLE, QStringLiteral("关于 ORNEX")},
        {IDS_ABOUT_VERSION, QStringLiteral("ORNEX 1.0 版")},
        {IDS_ABOUT_COPYRIGHT, QStringLiteral("版权所有 (C) 2026 ORNEX Team")},
        {IDS_OK, QStringLiteral("确定")},
        {IDS_UNTITLED, QStringLiteral("Untitled")},
        {IDS_QA_STATUS_BUSY, QStringLiteral("ORNEX状态：忙。。。")},
        {IDS_QA_BUSY, QStringLiteral("Wait a moment please.I'm busy!")},
        {IDS_QA_POPUP_NOTICE, QStringLiteral("ok")},
        {IDS_NO_HOME_PAGE, QStringLiteral("找不到主页 index.htm（已查找：%1）。")},
        {IDS_LIST_SEPARATOR, QStringLiteral("、")},
        {IDS_LOCAL_SERVICE_UNAVAILABLE,
         QStringLiteral("本地问答服务不可用（%1），问题将发往内置服务器。")},
        {IDS_LOCAL_SERVICE_NOT_READY, QStringLiteral("%1 秒内未就绪")},
        {IDS_LOCAL_SERVICE_NOT_FOUND, QStringLiteral("找不到 %1")},
        {IDS_LOCAL_SERVICE_NO_ADDRESS, QStringLiteral("输出无法识别")},
        {IDS_LOCAL_SERVICE_BAD_ADDRESS, QStringLiteral("输出无法识别：%1")},
        {IDS_LOCAL_SERVICE_START_FAILED, QStringLiteral("启动失败：%1")},
        {IDS_LOCAL_SERVICE_CRASHED, QStringLiteral("意外终止")},
        {IDS_LOCAL_SERVICE_EXITED, QStringLiteral("已退出（状态 %1）")},
        {IDS_CMDLINE_DESCRIPTION,
         QStringLiteral("ORNEX: question answering in English, offline, and an IRC client whose "
                        "bot answers questions in channels.\n"
                        "ORNEX：英文自然语言问答（离线）与会回答频道中问题的 IRC 客户端。")},
        {IDS_CMDLINE_BAD_OPTION, QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")},
        {IDS_CMDLINE_UNEXPECTED_ARGUMENT,
         QStringLiteral("%1: unexpected argument '%2'\nTry '%1 --help' for more information.\n")},
        {IDS_CONNECT_TITLE, QStringLiteral("连接IRC服务器")},
        {IDS_CONNECT_ANSWER, QStringLiteral("开启ORNEX")},
        {IDS_CONNECT_OK, QStringLiteral("连接")},
        {IDS_CONNECT_CANCEL, QStringLiteral("取消")},
        {IDS_CONNECT_SERVER, QStringLiteral("服务器地址：")},
        {IDS_CONNECT_PORT, QStringLiteral("端口：")},
        {IDS_CONNECT_NICK, QStringLiteral("昵称：")},
        {IDS_CONNECT_NAME, QStringLiteral("姓名：")},
        {IDS_CONNECT_EMAIL, QStringLiteral("邮件地址：")},
        {IDS_CONNECT_SSL, QStringLiteral("使用SSL")},
        {IDS_CONNECT_ENCODING, QStringLiteral("编码：")},
        {IDS_CONNECT_NOT_A_NUMBER, QStringLiteral("请输入一个整数。")},
        {IDS_CONNECT_NO_SERVER, QStringLiteral("服务器地址不能为空!")},
        {IDS_CONNECT_NO_PORT, QStringLiteral("端口不能为空!")},
        {IDS_CONNECT_NO_NICK, QStringLiteral("请输入有个有效的昵称")},
        {IDS_CONNECT_NO_EMAIL, QStringLiteral("请输入邮件地址!")},
        {IDS_CONNECT_NO_NAME, QStringLiteral("请输入姓名!")},
        {IDS_CONNECT_ALTERNATE_NICKS, QStringLiteral("备用昵称：")},
        {IDS_CONNECT_SERVER_PASSWORD, QStringLiteral("服务器密码：")},
        {IDS_CONNECT_ACCOUNT, QStringLiteral("账号(SASL)：")},
        {IDS_CONNECT_ACCOUNT_PASSWORD, QStringLiteral("账号密码：")},
        // %1 the server, %2 the port.
        {IDS_IRC_STATUS, QStringLiteral("IRC服务器:%1,端口:%2")},
        // In a channel window whose connection has ended.
        {IDS_IRC_CONNECTION_ENDED, QStringLiteral("与服务器的连接已结束，已不在该频道。")},
        // A line typed into a channel window whose channel is not joined.
        {IDS_IRC_NOT_JOINED, QStringLiteral("未加入该频道")},
        // After a window's name where two networks have it open: %1 the network.
        {IDS_IRC_NETWORK_SUFFIX, QStringLiteral(" (%1)")},
        {IDS_FIND_PLACEHOLDER, QStringLiteral("查找")},
        {IDS_FIND_PREVIOUS, QStringLiteral("上一个")},
        {IDS_FIND_NEXT, QStringLiteral("下一个")},
        {IDS_FIND_CASE, QStringLiteral("区分大小写")},
        {IDS_FIND_NOT_FOUND, QStringLiteral("找不到")},
        {IDS_OPEN_LINK_TITLE, QStringLiteral("打开链接")},
        {IDS_OPEN_LINK_QUESTION, QStringLiteral("在浏览器中打开 %1 吗？")},
        // %1 the members, %2 the operators among them.
        {IDS_MEMBER_COUNTS, QStringLiteral("%1 人，%2 个管理员")},
        {IDS_NO_TOPIC, QStringLiteral("（没有主题）")},
        {IDS_NAME_QUESTION, QStringLiteral("问题")},
        {IDS_NAME_ANSWER, QStringLiteral("回答")},
        {IDS_NAME_CHAT, QStringLiteral("聊天内容")},
        {IDS_NAME_SERVER_MESSAGES, QStringLiteral("服务器消息")},
        {IDS_NAME_INPUT, QStringLiteral("输入")},
        {IDS_NAME_TOPIC, QStringLiteral("主题")},
        {IDS_NAME_MEMBERS, QStringLiteral("成员")},
        {IDS_NAME_FIND_CLOSE, QStringLiteral("关闭查找")},
    };
    return strings;
}

// The main menu's items; the browser window's own popup shows the same texts.
const QHash<int, QString>& MenuTable() {
    // Several commands here also have an entry in the string table, and the two are edited
    // separately: for ID_BROWSER_STOP this table has 停止, while the string table has 停止。 and 停止 on
    // two lines. ID_APP_EXIT, ID_APP_ABOUT and the two ID_VIEW ids are only here, so their prompt
    // and tooltip come out empty. The titles of the menus themselves, such as IDS_MENU_HELP, are
    // in the string table instead.
    static const QHash<int, QString> texts = {
        {ID_OPEN_BROWSER, QStringLiteral("开始ORNEX系统")},
        {ID_OPEN_IRC, QStringLiteral("开始IRC...")},
        {ID_APP_EXIT, QStringLiteral("退出(&X)")},
        {ID_BROWSER_HOME, QStringLiteral("回到主页")},
        {ID_BROWSER_REFRESH, QStringLiteral("刷新")},
        {ID_BROWSER_FORWARD, QStringLiteral("前进")},
        {ID_BROWSER_BACK, QStringLiteral("后退")},
        {ID_BROWSER_STOP, QStringLiteral("停止")},
        {ID_APP_ABOUT, QStringLiteral("关于 ORNEX(&A)...")},
        {ID_VIEW_FORMATTING, QStringLiteral("显示颜色和格式")},
        {ID_VIEW_TIMESTAMPS, QStringLiteral("显示时间")},
        {ID_SETTINGS_LOGS, QStringLiteral("记录聊天日志")},
        {ID_SETTINGS_NOTIFICATIONS, QStringLiteral("桌面通知")},
        {ID_OPEN_LOG_FOLDER, QStringLiteral("打开日志文件夹")},
    };
    return texts;
}

} // namespace

QString LoadResString(int id) {
    // value() gives a default QString for an unknown id and adds nothing to the table, so a
    // missing entry shows up as blank text, not as an error. The returned copy shares its
    // characters with the table until one side is modified, so filling a placeholder in it can't
    // alter the stored text.
    return StringTable().value(id);
}

QString MenuTextOf(int commandId) {
    // Searches the menu table alone, with no fallback to the string table: an id such as
    // IDS_MENU_HELP gives an empty text here although LoadResString knows it.
    return MenuTable().value(commandId);
}

QString PromptOf(int id) {
    // Takes field 0 only. For ID_BROWSER_BACK the stored text splits into 后退。 and 后退, and this
    // returns the first, with its full stop. A text without a line feed is one single field and
    // comes back whole; an unknown id gives an empty text.
    return LoadResString(id).section(QLatin1Char('\n'), 0, 0);
}

QString TooltipOf(int id) {
    // Takes field 1 and, as no end is given, everything after it, so any further line feeds would
    // stay in the tooltip. For ID_BROWSER_BACK this is 后退. A text without a line feed has no field
    // 1 and gives an empty tooltip, unlike PromptOf, which then returns the whole text.
    return LoadResString(id).section(QLatin1Char('\n'), 1);
}
