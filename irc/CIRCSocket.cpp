#include "CIRCSocket.h"

#include "CIRCView.h"
#include "Ping.h"
#include "SendCheck.h"

#include <QPointer>

CIRCSocket::CIRCSocket(CIRCView* view) : m_pView(view) {
    connect(this, &QIODevice::readyRead, this, &CIRCSocket::OnReceive);
}

void CIRCSocket::Send(std::string_view line) {
    const irc::CheckedLine checked = irc::CheckOutgoingLine(line);
    if (checked.outcome != irc::CheckedLine::Whole && m_pView)
        m_pView->OnLineRefused(checked.outcome == irc::CheckedLine::Cut);
    if (!checked.line.empty())
        write(checked.line.data(), static_cast<qint64>(checked.line.size()));
}

void CIRCSocket::AnswerPings(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (std::optional<std::string> pong = irc::PongFor(line))
            Send(*pong);
    }
}

void CIRCSocket::SetNextReadHandler(LinesHandler handler) {
    m_nextReadHandler = std::move(handler);
}

void CIRCSocket::OnReceive() {
    QPointer<CIRCSocket> alive(this);
    std::vector<std::string> burst;
    char buffer[irc::LineFramer::kMaxRead];
    for (;;) {
        const qint64 n = read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        std::vector<std::string> lines =
            m_framer.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        // Before any display work, so the PONG never waits behind what the panes have to do.
        AnswerPings(lines);
        if (m_nextReadHandler) {
            LinesHandler handler = std::move(m_nextReadHandler);
            m_nextReadHandler = nullptr;
            handler(lines);
            if (!alive)
                return;
            continue;
        }
        burst.insert(burst.end(), std::make_move_iterator(lines.begin()),
                     std::make_move_iterator(lines.end()));
    }
    if (!burst.empty() && m_pView)
        m_pView->OnSocketReceive(burst);
}
