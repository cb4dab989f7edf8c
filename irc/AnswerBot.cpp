#include "AnswerBot.h"

#include "ChatTexts.h"
#include "DisplayLines.h"
#include "IrcConnection.h"
#include "QuestionWorkers.h"
#include "ServiceBox.h"
#include "core/Codec.h"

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

void AnswerBot::Ask(const std::string& question, const std::string& replyTarget,
                    const std::string& asker) {
    // Not waited for; the answer finds its place by its target when it comes back.
    const QuestionPool::Admission admission = StartChannelAnswer(
        this, ChannelQuestion{question, replyTarget, asker, m_connection->AnswersWaitingFor(asker)},
        [this](const ChannelAnswer& answer) { OnAnswer(answer); });
    if (admission == QuestionPool::Admission::Accepted ||
        !m_busyNotices.Allow(asker, irc::BusyNoticeGate::Clock::now()))
        return;
    if (QuestionPool::Instance()->OwedTo(asker) > 0)
        m_busyNotices.Hold(asker, replyTarget); // after the answers owed
    else
        ReplyBusy(replyTarget, asker);
}

void AnswerBot::ReplyBusy(const std::string& origin, const std::string& asker) {
    Reply(origin,
          ornex::text::Utf8ToGbk(irc::kQueryBusyText, ornex::text::Unmappable::QuestionMark), asker,
          irc::SendKind::BusyNotice);
}

void AnswerBot::OnAnswer(const ChannelAnswer& answer) {
    if (!answer.m_bFailed) {
        // The CR LF makes the line that follows every answer on the wire an empty one.
        Reply(answer.m_strOrigin, answer.m_strAnswer + "\r\n", answer.m_strAsker);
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
    Reply(answer.m_strOrigin,
          ornex::text::Utf8ToGbk(irc::kQueryFailedText, ornex::text::Unmappable::QuestionMark),
          answer.m_strAsker);
}

void AnswerBot::Reply(const std::string& origin, const std::string& text, const std::string& asker,
                      irc::SendKind kind) {
    m_connection->SendText(origin, text, kind, asker); // nothing without a connection
    emit m_connection->OwnLine(origin,
                               QString::fromStdString(ornex::text::GbkToUtf8(
                                   irc::WithLineEnd(irc::OwnLine(m_connection->Nick(), text)))));
}
