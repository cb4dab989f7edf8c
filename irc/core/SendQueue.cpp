#include "SendQueue.h"

#include "core/Limits.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace irc {
namespace {

using ornex::limits::kSendBurstLines;
using ornex::limits::kSendInterval;

} // namespace

SendQueue::SendQueue(TimePoint start) : m_tokens(kSendBurstLines), m_anchor(start) {}

CheckedLine::Outcome SendQueue::push(std::string_view raw, SendKind kind, std::string_view asker) {
    CheckedLine checked = CheckOutgoingLine(raw);
    if (checked.outcome == CheckedLine::Dropped || checked.line.empty()) {
        return checked.outcome;
    }
    std::string line = std::move(checked.line);
    switch (kind) {
    case SendKind::Pong:
    case SendKind::Ping:
    case SendKind::Quit:
    case SendKind::Register:
        m_atOnce.push_back(std::move(line));
        return checked.outcome;
    case SendKind::Command:
        m_commands.push_back(std::move(line));
        return checked.outcome;
    default:
        break;
    }
    if (m_botLines >= static_cast<std::size_t>(ornex::limits::kSendQueueBotLines)) {
        dropOneBotLine();
    }
    auto lane = m_lanes.find(asker);
    if (lane == m_lanes.end()) {
        lane = m_lanes.emplace(std::string(asker), Lane()).first;
        m_turns.push_back(lane->first); // a new asker's turn comes after each waiting one's
    }
    BotLine entry{std::move(line), kind, m_nextOrder++};
    // An answer goes ahead of the asker's busy notices: they speak of questions not asked.
    auto at = lane->second.end();
    if (kind != SendKind::BusyNotice) {
        while (at != lane->second.begin() && std::prev(at)->kind == SendKind::BusyNotice) {
            --at;
        }
    }
    lane->second.insert(at, std::move(entry));
    ++m_botLines;
    return checked.outcome;
}

std::size_t SendQueue::waitingFor(std::string_view asker) const {
    const auto lane = m_lanes.find(asker);
    return lane == m_lanes.end() ? 0 : lane->second.size();
}

std::size_t SendQueue::answersWaitingFor(std::string_view asker) const {
    const auto lane = m_lanes.find(asker);
    if (lane == m_lanes.end()) {
        return 0;
    }
    return static_cast<std::size_t>(
        std::count_if(lane->second.begin(), lane->second.end(),
                      [](const BotLine& held) { return held.kind != SendKind::BusyNotice; }));
}

void SendQueue::dropOneBotLine() {
    // The asker with the most lines loses its next one; of askers alike, the one whose next
    // line is oldest.
    auto victim = m_lanes.end();
    for (auto it = m_lanes.begin(); it != m_lanes.end(); ++it) {
        if (victim == m_lanes.end() || it->second.size() > victim->second.size() ||
            (it->second.size() == victim->second.size() &&
             it->second.front().order < victim->second.front().order)) {
            victim = it;
        }
    }
    if (victim == m_lanes.end()) {
        return;
    }
    victim->second.pop_front();
    --m_botLines;
    ++m_dropped;
    if (victim->second.empty()) {
        m_turns.erase(std::find(m_turns.begin(), m_turns.end(), victim->first));
        m_lanes.erase(victim);
    }
}

std::string SendQueue::takeNextBotLine() {
    // The first asker in turn with an answer waiting; busy notices only when no answer is.
    // An asker's answers go ahead of its notices, so a lane with an answer has one in front.
    auto turn = std::find_if(m_turns.begin(), m_turns.end(), [this](const std::string& asker) {
        return m_lanes.find(asker)->second.front().kind != SendKind::BusyNotice;
    });
    if (turn == m_turns.end()) {
        turn = m_turns.begin();
    }
    std::string asker = std::move(*turn);
    m_turns.erase(turn);
    const auto lane = m_lanes.find(asker);
    std::string line = std::move(lane->second.front().line);
    lane->second.pop_front();
    --m_botLines;
    if (lane->second.empty()) {
        m_lanes.erase(lane);
    } else {
        m_turns.push_back(std::move(asker)); // its next line after one of each other asker
    }
    return line;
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
    while (m_tokens > 0 && waiting() > 0) {
        if (!m_commands.empty()) {
            out.push_back(std::move(m_commands.front()));
            m_commands.pop_front();
        } else {
            out.push_back(takeNextBotLine());
        }
        --m_tokens;
    }
    return out;
}

std::optional<SendQueue::TimePoint> SendQueue::nextWakeup() const {
    if (!m_atOnce.empty()) {
        return m_anchor;
    }
    if (waiting() == 0) {
        return std::nullopt;
    }
    if (m_tokens > 0) {
        return m_anchor;
    }
    return m_anchor + kSendInterval;
}

bool SendQueue::shown() const {
    return waiting() > static_cast<std::size_t>(ornex::limits::kSendQueueShownAbove);
}

std::size_t SendQueue::takeDropped() {
    return std::exchange(m_dropped, 0);
}

void SendQueue::reset(TimePoint now) {
    m_commands.clear();
    m_lanes.clear();
    m_turns.clear();
    m_atOnce.clear();
    m_tokens = kSendBurstLines;
    m_anchor = now;
    m_botLines = 0; // lines dropped before stay counted until taken
}

} // namespace irc
