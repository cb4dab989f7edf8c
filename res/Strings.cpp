#include "Strings.h"

#include "Resource.h"

#include <QHash>

namespace {

const QHash<int, QString>& table() {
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
        // %1 the server, %2 the port.
        {IDS_IRC_STATUS, QStringLiteral("IRC服务器:%1,端口:%2")},
    };
    return strings;
}

} // namespace

QString LoadResString(int id) {
    return table().value(id);
}

QString PromptOf(int id) {
    return LoadResString(id).section(QLatin1Char('\n'), 0, 0);
}

QString TooltipOf(int id) {
    return LoadResString(id).section(QLatin1Char('\n'), 1);
}
