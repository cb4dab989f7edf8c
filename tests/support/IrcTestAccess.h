// What the widget tests reach inside the IRC side: the server window's connection, a socket
// that is already up and welcomed (one end of a local socket pair, no upkeep), a line handled
// at once, the lines still to handle or send, and the dialog's choices changed on the way.
#pragma once

#include "AnswerBot.h"
#include "CIRCSocket.h"
#include "CIRCView.h"
#include "IrcConnection.h"
#include "IrcRouter.h"

#include <memory>
#include <string>
#include <vector>

struct IrcTestAccess {
    // The connection takes socket as its own, up and welcomed, with nick in use; every line
    // goes out at once (no send queue).
    static void attach(IrcConnection& connection, std::unique_ptr<CIRCSocket> socket,
                       const std::string& nick) {
        connection.Attach(std::move(socket));
        connection.m_wantedNick = nick;
        connection.m_strNick = nick;
        connection.m_settings.nick = QString::fromStdString(nick);
        connection.m_registered = true;
        connection.SetState(IrcConnection::State::Connected);
    }
    // The connection the user works with now: the active window's, else the newest one (null
    // when there is none).
    static IrcConnection* connection(const IrcRouter& router) { return router.CurrentConnection(); }
    static IrcConnection* connection(const CIRCView& view) { return view.m_connection.data(); }
    // Lines received and not yet handled.
    static std::size_t pendingLines(const IrcConnection& connection) {
        return connection.m_queue.size();
    }
    static CIRCSocket* socket(IrcConnection& connection) { return connection.m_socket.get(); }
    // The server granted capability cap at registration ("multi-prefix", "sasl", ...).
    static bool hasCapability(const IrcConnection& connection, std::string_view cap) {
        return connection.m_cap && connection.m_cap->enabled(cap);
    }
    // Handles line now, as if it had been received and its turn had come.
    static void receive(IrcConnection& connection, const std::string& line) {
        IrcConnection::Received received;
        received.line = std::make_unique<const std::string>(line);
        received.message = irc::SplitIrcMessage(*received.line);
        connection.Handle(received);
    }
    // Lines taken before: they tell what the server supports and who is where; nothing shown.
    static void tookBefore(IrcConnection& connection, const std::vector<std::string>& lines) {
        for (const std::string& line : lines)
            connection.m_chat.Take(irc::SplitIrcMessage(line), connection.m_strNick);
    }
    static void setEncoding(IrcConnection& connection, irc::TextEncoding encoding) {
        connection.m_settings.encoding = encoding;
    }
    static void setAnswerQuestions(IrcConnection& connection, bool on) {
        connection.m_settings.answerQuestions = on;
    }
    // Lines waiting in the send queue.
    static std::size_t waitingToSend(IrcConnection& connection) {
        return connection.m_upkeep ? connection.m_upkeep->waiting() : 0;
    }
    static AnswerBot* bot(IrcConnection& connection) {
        return connection.findChild<AnswerBot*>(QString(), Qt::FindDirectChildrenOnly);
    }
};
