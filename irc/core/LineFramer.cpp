#include "LineFramer.h"

namespace irc {

std::vector<std::string> LineFramer::Feed(std::string_view read) {
    std::vector<std::string> lines;
    while (!read.empty()) {
        const std::size_t lf = read.find('\n');
        const std::string_view part = read.substr(0, lf);
        const bool complete = lf != std::string_view::npos;
        read.remove_prefix(complete ? lf + 1 : read.size());

        if (!m_bDropping) {
            // Keep what fits before a NUL and within the bound; the rest of the line is dropped.
            const std::size_t nul = part.find('\0');
            const std::size_t room = kMaxLineBytes - 2 - m_strTail.size();
            std::size_t keep = nul == std::string_view::npos ? part.size() : nul;
            if (keep > room) {
                keep = room;
            }
            m_strTail.append(part.substr(0, keep));
            m_bDropping = keep < part.size();
        }
        if (m_bDropping && !part.empty()) {
            m_bDroppedCR = part.back() == '\r';
        }
        if (!complete) {
            break;
        }
        // A CR dropped right before the LF was the line's own end: it is kept.
        if (m_bDropping && m_bDroppedCR && (m_strTail.empty() || m_strTail.back() != '\r')) {
            m_strTail += '\r';
        }
        m_strTail += '\n';
        lines.push_back(std::move(m_strTail));
        m_strTail.clear();
        m_bDropping = false;
        m_bDroppedCR = false;
    }
    return lines;
}

void LineFramer::Reset() {
    m_strTail.clear();
    m_bDropping = false;
    m_bDroppedCR = false;
}

} // namespace irc
