#include "AnswerBot.h"

#include "ChatTexts.h"
#include "DisplayLines.h"
#include "IrcConnection.h"
#include "QuestionWorkers.h"
#include "ServiceBox.h"
#include "TextEncoding.h"
#include "qa/core/AnswerText.h"

#include <QPointer>

#include <optional>

AnswerBot::AnswerBot(IrcConnection* connection) : QObject(connection), m_connection(connection) {
    connect(connection, &IrcConnection::QuestionAddressed, this, &AnswerBot::Ask);
    // A busy notice held for an asker goes once its answers have gone to the send queue.
    if (QuestionPool* pool = QuestionPool::Instance()) {
        connect(pool, &QuestionPool::AskerDone, this, [this](const std::string& asker) {
            if (std::optional<std::string> place = m_busyNotices.TakeHeld(asker))
                ReplyBusy(*place, asker);
        });
    }
}

void AnswerBot::Ask(const std::string& question, const QString& replyName,
                    const QString& askerName) {
    const std::string replyTarget = m_connection->WireName(replyName);
    const std::string asker = m_connection->WireName(askerName);
    QuestionPool* pool = QuestionPool::Instance();
    const std::size_t askerWaiting = m_connection->AnswersWaitingFor(askerName);
    const std::size_t askerOwed =
        askerWaiting + static_cast<std::size_t>(pool ? pool->OwedTo(asker) : 0);
    QuestionPool::Admission admission = QuestionPool::Admission::RefusedBusy;
    if (irc::ConnectionAsks(m_questionsAsked + m_connection->AnswersWaiting(), askerOwed)) {
        // Not waited for; the answer finds its place by its target when it comes back.
        admission =
            StartChannelAnswer(this, ChannelQuestion{question, replyTarget, asker, askerWaiting},
                               [this](const ChannelAnswer& answer) {
                                   --m_questionsAsked;
                                   OnAnswer(answer);
                               });
    }
    if (admission == QuestionPool::Admission::Accepted)
        ++m_questionsAsked;
    if (admission == QuestionPool::Admission::Accepted ||
        !m_busyNotices.Allow(asker, irc::BusyNoticeGate::Clock::now()))
        return;
    if (pool && pool->OwedTo(asker) > 0)
        m_busyNotices.Hold(asker, replyTarget); // after the answers owed
    else
        ReplyBusy(replyTarget, asker);
}

void AnswerBot::ReplyBusy(const std::string& origin, const std::string& asker) {
    Reply(m_connection->Name(origin), irc::kQueryBusyText, m_connection->Name(asker),
          irc::SendKind::BusyNotice);
}

void AnswerBot::OnAnswer(const ChannelAnswer& answer) {
    const QString origin = m_connection->Name(answer.m_strOrigin);
    const QString asker = m_connection->Name(answer.m_strAsker);
    if (!answer.m_bFailed) {
        // The CR LF makes the line that follows every answer on the wire an empty one.
        Reply(origin, qa::AnswerToUtf8(answer.m_strAnswer) + "\r\n", asker);
        return;
    }
    if (!answer.m_strBox.isEmpty()) {
        // The failure goes out once the user has closed the box. While another box about
        // the service is showing, the server window says it instead.
        QPointer<AnswerBot> self(this);
        if (!qa::ShowServiceBox(answer.m_strBox) && self)
            emit m_connection->ServerText(answer.m_strBox + u'\n');
        if (!self)
            return;
    }
    Reply(origin, irc::kQueryFailedText, asker);
}

void AnswerBot::Reply(const QString& origin, const std::string& text, const QString& asker,
                      irc::SendKind kind) {
    const irc::OutgoingText wire =
        irc::EncodeOutgoing(text, m_connection->Encoding(), m_connection->WireName(origin));
    // Nothing goes without a connection.
    m_connection->SendText(origin, wire.bytes, kind, asker, wire.encoding);
    emit m_connection->OwnLine(origin, QString::fromStdString(irc::WithLineEnd(irc::OwnLine(
                                           m_connection->Nick().toStdString(), text))));
}
