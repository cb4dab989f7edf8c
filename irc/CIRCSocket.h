// The socket of the one IRC connection. Event-driven: sends are queued, reads arrive through
// readyRead, are taken at most 1023 bytes at a time and cut into complete lines.
//
// Once the connection is up it has its upkeep (irc::ConnectionUpkeep): every line written
// goes through its send queue, every line read updates the nickname in use, the keep-alive
// and the reconnect plan; one timer, set to the upkeep's next wakeup, does the rest.
#pragma once

#include "ConnectionUpkeep.h"
#include "LineFramer.h"

#include <QSslSocket>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CIRCView;

class CIRCSocket : public QSslSocket {
    Q_OBJECT
public:
    using LinesHandler = std::function<void(const std::vector<std::string>& lines)>;

    // view owns the socket and gets its lines.
    explicit CIRCSocket(CIRCView* view);
    ~CIRCSocket() override;

    // The connection is up: from now on lines go through the upkeep for wantedNick (see
    // irc::ConnectionUpkeep for nickLen and plan, which must outlive the socket).
    void StartUpkeep(const std::string& wantedNick, std::size_t nickLen, irc::ReconnectPlan& plan);
    const irc::ConnectionUpkeep* Upkeep() const { return m_upkeep.get(); }

    // Queues one line for the server; never waits. Every line the client writes goes
    // through here and its check: a line with a CR, LF or NUL inside is cut there (or
    // dropped), and the server window says so. Then the send queue paces it by its kind.
    // asker: see irc::SendQueue::push.
    void Send(std::string_view line, irc::SendKind kind = irc::SendKind::Command,
              std::string_view asker = {});

    // "QUIT :ORNEX" at once, ahead of whatever is still held (which is dropped), handed to
    // the system without waiting.
    void SendQuit();

    // The view is going: nothing is reported to it any more.
    void Detach();

    // The complete lines of the next read go to handler instead of the view's dispatcher:
    // "the server's first reply" (after NICK and USER), each read while a JOIN's reply is
    // due. Lines of later reads of the same notification still reach the view after it.
    void SetNextReadHandler(LinesHandler handler);
    // A handler waits for the next read.
    bool HasNextReadHandler() const { return static_cast<bool>(m_nextReadHandler); }

    // Discards the unfinished line kept from earlier reads.
    void ResetFraming() { m_framer.Reset(); }

    // Reads what has arrived, 1023 bytes at a time, answers every PING among the complete
    // lines at once, and hands the lines on. Runs on every readyRead; the view also calls it
    // once more when the connection has ended.
    void OnReceive();

    CIRCView* m_pView;

private:
    void AnswerPings(const std::vector<std::string>& lines);
    // Writes what the upkeep gave, shows its notices, drops a lost connection and sets the
    // timer to the next wakeup.
    void Apply(const irc::UpkeepOutput& out);
    void OnUpkeepTimer();
    void WriteNow(const std::string& line);

    irc::LineFramer m_framer;
    LinesHandler m_nextReadHandler;
    std::unique_ptr<irc::ConnectionUpkeep> m_upkeep;
    QTimer m_upkeepTimer;
    bool m_registered = false;
    std::string m_nick; // the nickname in use last told to the view
    std::optional<std::string> m_queueText;
};
