#include "CIRCSocket.h"

#include "CIRCView.h"

#include <QPointer>

CIRCSocket::CIRCSocket(CIRCView* view) : m_pView(view) {
    connect(this, &QIODevice::readyRead, this, &CIRCSocket::OnReceive);
}

void CIRCSocket::Send(std::string_view bytes) {
    if (!bytes.empty())
        write(bytes.data(), static_cast<qint64>(bytes.size()));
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
