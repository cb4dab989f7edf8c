#include "SendQueue.h"

#include "core/Limits.h"

#include <algorithm>
#include <utility>

namespace irc {
namespace {

using ornex::limits::kSendBurstLines;
using ornex::limits::kSendInterval;

bool HeldAsBot(SendKind kind) {
    return kind == SendKind::Bot || kind == SendKind::CtcpReply;
}

} // namespace

SendQueue::SendQueue(TimePoint start) : m_tokens(kSendBurstLines), m_anchor(start) {}

CheckedLine::Outcome SendQueue::push(std::string_view raw, SendKind kind) {
    CheckedLine checked = CheckOutgoingLine(raw);
    if (checked.outcome == CheckedLine::Dropped || checked.line.empty()) {
        return checked.outcome;
    }
    std::string line = std::move(checked.line);
    switch (kind) {
    case SendKind::Pong:
    case SendKind::Ping:
    case SendKind::Quit:
        m_atOnce.push_back(std::move(line));
        break;
    default:
        if (HeldAsBot(kind)) {
            if (m_botLines >= static_cast<std::size_t>(ornex::limits::kSendQueueBotLines)) {
                dropOldestBotLine();
            }
            ++m_botLines;
        }
        m_lines.push_back(Entry{std::move(line), kind});
        break;
    }
    return checked.outcome;
}

void SendQueue::dropOldestBotLine() {
    auto oldest = std::find_if(m_lines.begin(), m_lines.end(),
                               [](const Entry& e) { return HeldAsBot(e.kind); });
    if (oldest != m_lines.end()) {
        m_lines.erase(oldest);
        --m_botLines;
        ++m_dropped;
    }
}

void SendQueue::refill(TimePoint now) {
    if (now <= m_anchor) {
        return;
    }
    if (m_tokens >= kSendBurstLines) {
        m_anchor = now; // a full bucket gains nothing by waiting
        return;
    }
    const auto steps = (now - m_anchor) / kSendInterval;
    if (steps <= 0) {
        return;
    }
    if (steps >= kSendBurstLines - m_tokens) {
        m_tokens = kSendBurstLines;
        m_anchor = now;
    } else {
        m_tokens += static_cast<int>(steps);
        m_anchor += steps * kSendInterval;
    }
}

std::vector<std::string> SendQueue::due(TimePoint now) {
    refill(now);
    std::vector<std::string> out = std::move(m_atOnce);
    m_atOnce.clear();
    while (m_tokens > 0 && !m_lines.empty()) {
        if (HeldAsBot(m_lines.front().kind)) {
            --m_botLines;
        }
        out.push_back(std::move(m_lines.front().line));
        m_lines.pop_front();
        --m_tokens;
    }
    return out;
}

std::optional<SendQueue::TimePoint> SendQueue::nextWakeup() const {
    if (!m_atOnce.empty()) {
        return m_anchor;
    }
    if (m_lines.empty()) {
        return std::nullopt;
    }
    if (m_tokens > 0) {
        return m_anchor;
    }
    return m_anchor + kSendInterval;
}

bool SendQueue::shown() const {
    return m_lines.size() > static_cast<std::size_t>(ornex::limits::kSendQueueShownAbove);
}

std::size_t SendQueue::takeDropped() {
    return std::exchange(m_dropped, 0);
}

void SendQueue::reset(TimePoint now) {
    m_lines.clear();
    m_atOnce.clear();
    m_tokens = kSendBurstLines;
    m_anchor = now;
    m_botLines = 0; // lines dropped before stay counted until taken
}

} // namespace irc
