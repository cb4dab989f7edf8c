/*
 * Drains the socket's buffer in chunks, passes each to the framer and collects the lines it
 * completes, in order.
 */
#include "CIRCSocket.h"

#include <iterator>
#include <string_view>

CIRCSocket::CIRCSocket(QObject* parent) : QSslSocket(parent) {}

std::vector<std::string> CIRCSocket::ReadLines() {
    std::vector<std::string> lines;
    char buffer[irc::LineFramer::kMaxRead];
    for (;;) {
        const qint64 n = read(buffer, sizeof buffer);
        // Zero means nothing more is buffered and a negative value an error; either way the lines
        // framed so far are returned.
        if (n <= 0)
            break;
        std::vector<std::string> framed =
            m_framer.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        lines.insert(lines.end(), std::make_move_iterator(framed.begin()),
                     std::make_move_iterator(framed.end()));
    }
    return lines;
}

void CIRCSocket::WriteLine(const std::string& line) {
    if (!line.empty())
        write(line.data(), static_cast<qint64>(line.size()));
}
