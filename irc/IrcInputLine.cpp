// What a line ended by Enter in the server or a channel window does: plain text goes to the
// window's channel or nick, a line that begins with "/" is a command (irc::ParseChatCommand).
// The lines it builds go out through the session's socket; what it shows goes to the window
// it names, each on a line of its own.
#include "IrcSession.h"

#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CIRCSocket.h"
#include "CIRCView.h"
#include "ChatCommand.h"
#include "DisplayLines.h"
#include "Gbk.h"
#include "IrcDispatcher.h"
#include "IrcMessage.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Shown in a channel window for a message that cannot go out: on a line of its own.
void ShowNotConnected(CIRCRView& view) {
    const QString shown = view.m_wndOutput->toPlainText();
    std::string notice = shown.isEmpty() || shown.endsWith(u'\n') ? std::string() : "\r\n";
    notice += platform::ToGbk(QStringLiteral("未连接到服务器。")) + "\r\n";
    view.AppendText(notice);
}

// The channel or nick of a window without the space that may lead it or the key after it.
std::string_view TargetOf(const CIRCRView* view) {
    if (!view)
        return {};
    std::string_view target = view->m_strChannel;
    const std::size_t start = target.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return {};
    target.remove_prefix(start);
    return target.substr(0, target.find(' '));
}

// What a pane shows of a text in the connection's encoding: a UTF-8 text keeps every
// character.
QString PaneText(const std::string& text, irc::TextEncoding encoding) {
    return encoding == irc::TextEncoding::Gbk ? platform::FromGbk(text)
                                              : QString::fromStdString(text);
}

} // namespace

void IrcSession::HandleInputLine(const std::string& gbkLine) {
    HandleInputLine(platform::FromGbk(gbkLine));
}

void IrcSession::HandleInputLine(const QString& typed) {
    CIRCRView* view = ActiveChannelWindow();
    CIRCView* server = ServerView();
    IrcDispatcher* dispatcher = server ? IrcDispatcher::ForView(server) : nullptr;
    static const irc::ServerSupport kNoServer;
    const std::string ownNick = server ? server->m_strNick : std::string();
    const irc::TextEncoding encoding = server ? server->m_encoding : irc::TextEncoding::Gbk;
    const std::string line =
        encoding == irc::TextEncoding::Utf8 ? typed.toStdString() : platform::ToGbk(typed);
    const irc::CommandContext context{
        ownNick, TargetOf(view), dispatcher ? dispatcher->Chat().Support() : kNoServer, encoding};
    const irc::ChatCommand command = irc::ParseChatCommand(line, context);

    const bool sends = !command.lines.empty();
    if (sends && !m_pIRCSocket) {
        if (view)
            ShowNotConnected(*view);
        return;
    }

    if (command.kind == irc::ChatCommand::Join) {
        // One window per channel: an open one is raised (and joined again when it has left
        // the channel), a new one opened for the rest.
        for (const std::string& channel : command.openWindows) {
            const bool joined = dispatcher && dispatcher->Chat().Lists().IsJoined(
                                                  channel, dispatcher->Chat().Support());
            CIRCRView* window = FindChannelWindow(channel);
            if (window) {
                auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
                if (QMdiArea* area = sub ? sub->mdiArea() : nullptr)
                    area->setActiveSubWindow(sub);
            } else {
                window = OpenChannelWindow();
                if (window)
                    window->SetTarget(channel);
            }
            if (window && !joined && dispatcher)
                dispatcher->ExpectJoinReply(window);
        }
    }
    if (command.kind == irc::ChatCommand::Names && dispatcher) {
        for (const std::string& wire : command.lines) {
            const irc::IrcMessage names = irc::SplitIrcMessage(wire);
            if (!names.params.empty())
                dispatcher->AskedForNames(names.params[0]);
        }
    }
    for (const std::string& wire : command.lines)
        m_pIRCSocket->Send(wire);

    for (const irc::CommandOutput& output : command.shown) {
        const QString text = PaneText(irc::WithLineEnd(output.text), encoding);
        CIRCRView* window = nullptr;
        switch (output.place) {
        case irc::CommandOutput::ThisWindow:
            window = view;
            break;
        case irc::CommandOutput::ChannelWindow:
            window = FindChannelWindow(output.window);
            break;
        case irc::CommandOutput::PrivateWindow:
            window = PrivateWindow(output.window);
            break;
        }
        if (window)
            window->AppendUnicode(text);
        else if (server)
            server->AppendColoredUnicode(text);
    }
}
