// The answer bot of one connection: a message addressed to the own nickname is asked of the
// service on the question pool, and the answer goes back where the question came from (the
// channel, or the sender of a private message), never to whichever window is active.
#pragma once

#include "BusyNotice.h"
#include "SendQueue.h"
#include "core/Limits.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <string>

class IrcConnection;
struct ChannelAnswer;

class AnswerBot : public QObject {
    Q_OBJECT
public:
    // A child of connection, whose questions it answers.
    explicit AnswerBot(IrcConnection* connection);

    // The result of a question, on the UI thread: the worker's box if it had one, then the
    // answer or "查询失败" goes back where the question came from, and the own line is shown.
    void OnAnswer(const ChannelAnswer& answer);

private:
    // Starts one channel question and returns at once. A question the connection has no room
    // for (irc::ConnectionAsks) or the pool refuses (too many waiting, or its asker owed too
    // many answers, asked or still in the send queue) is not asked; its asker hears that the
    // service is busy, now and then rather than once per question, and after the answers it is
    // still owed. The question is the service's bytes (GBK, or UTF-8 for what GBK lacks); the
    // places and askers the pool and the busy notices keep are the connection's wire bytes, as the
    // answers come back with them.
    void Ask(const std::string& question, const QString& replyTarget, const QString& asker);
    // Sends text (UTF-8) to origin in the connection's encoding (UTF-8 for a text GBK cannot
    // hold), in asker's turn, and shows it as the own line, even when it could not go.
    void Reply(const QString& origin, const std::string& text, const QString& asker,
               irc::SendKind kind = irc::SendKind::Bot);
    void ReplyBusy(const std::string& origin, const std::string& asker);

    IrcConnection* const m_connection;
    // Questions asked and not yet answered; with the answers in the send queue, what the
    // connection owes (irc::ConnectionAsks).
    std::size_t m_questionsAsked = 0;
    irc::BusyNoticeGate m_busyNotices{ornex::limits::kBusyNoticeInterval};
};
