#include "SendQueue.h"

#include "core/Limits.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace irc {
namespace {

using ornex::limits::kAskerLineInterval;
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

SendQueue::TimePoint SendQueue::spacedUntil(const std::string& asker) const {
    const auto found = asker.empty() ? m_lastSent.end() : m_lastSent.find(asker);
    return found == m_lastSent.end() ? TimePoint::min() : found->second + kAskerLineInterval;
}

bool SendQueue::answersWait() const {
    // An asker's answers go ahead of its notices, so a lane with an answer has one in front.
    return std::any_of(m_lanes.begin(), m_lanes.end(), [](const auto& lane) {
        return lane.second.front().kind != SendKind::BusyNotice;
    });
}

bool SendQueue::mayTakeTurn(const std::string& asker, bool answers) const {
    return !answers || m_lanes.find(asker)->second.front().kind != SendKind::BusyNotice;
}

std::optional<std::string> SendQueue::takeNextBotLine(TimePoint now) {
    // The first asker in turn whose line may go now; busy notices only when no answer waits.
    const bool answers = answersWait();
    const auto turn = std::find_if(m_turns.begin(), m_turns.end(), [&](const std::string& asker) {
        return mayTakeTurn(asker, answers) && spacedUntil(asker) <= now;
    });
    if (turn == m_turns.end()) {
        return std::nullopt;
    }
    std::string asker = std::move(*turn);
    m_turns.erase(turn);
    const auto lane = m_lanes.find(asker);
    std::string line = std::move(lane->second.front().line);
    lane->second.pop_front();
    --m_botLines;
    if (!asker.empty()) {
        m_lastSent[asker] = now;
    }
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
        } else if (std::optional<std::string> line = takeNextBotLine(now)) {
            out.push_back(std::move(*line));
        } else {
            break; // every asker waiting was answered a moment ago
        }
        --m_tokens;
    }
    // Askers whose spacing has run out are forgotten, so the map stays small.
    for (auto it = m_lastSent.begin(); it != m_lastSent.end();) {
        it = now - it->second >= kAskerLineInterval ? m_lastSent.erase(it) : std::next(it);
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
    const TimePoint token = m_tokens > 0 ? m_anchor : m_anchor + kSendInterval;
    if (!m_commands.empty()) {
        return token;
    }
    // The soonest any asker whose line may take its turn is no longer spaced.
    const bool answers = answersWait();
    TimePoint soonest = TimePoint::max();
    for (const std::string& asker : m_turns) {
        if (mayTakeTurn(asker, answers)) {
            soonest = std::min(soonest, spacedUntil(asker));
        }
    }
    return std::max(token, soonest);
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
    m_lastSent.clear();
    m_atOnce.clear();
    m_tokens = kSendBurstLines;
    m_anchor = now;
    m_botLines = 0; // lines dropped before stay counted until taken
}

} // namespace irc
