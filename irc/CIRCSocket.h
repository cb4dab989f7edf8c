// The socket of the one IRC connection. Event-driven: sends are queued, reads arrive through
// readyRead, are taken at most 1023 bytes at a time and cut into complete lines.
#pragma once

#include "LineFramer.h"

#include <QTcpSocket>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CIRCView;

class CIRCSocket : public QTcpSocket {
    Q_OBJECT
public:
    using LinesHandler = std::function<void(const std::vector<std::string>& lines)>;

    // view owns the socket and gets its lines.
    explicit CIRCSocket(CIRCView* view);

    // Queues one line for the server; never waits. Every line the client writes goes
    // through here and its check: a line with a CR, LF or NUL inside is cut there (or
    // dropped), and the server window says so.
    void Send(std::string_view line);

    // The complete lines of the next read go to handler instead of the view's dispatcher:
    // "the server's first reply" (after NICK and USER, after a JOIN). Lines of later reads
    // of the same notification still reach the view after it.
    void SetNextReadHandler(LinesHandler handler);

    // Discards the unfinished line kept from earlier reads.
    void ResetFraming() { m_framer.Reset(); }

    // Reads what has arrived, 1023 bytes at a time, answers every PING among the complete
    // lines at once, and hands the lines on. Runs on every readyRead; the view also calls it
    // once more when the connection has ended.
    void OnReceive();

    CIRCView* const m_pView;

private:
    void AnswerPings(const std::vector<std::string>& lines);

    irc::LineFramer m_framer;
    LinesHandler m_nextReadHandler;
};
