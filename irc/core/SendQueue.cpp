#include "SendQueue.h"

#include "core/Limits.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace irc {
namespace {

using ornex::limits::kAskerLineInterval;
using ornex::limits::kAskerTurnMemory;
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
    // A busy notice names no asker: one waiting for the same place tells everyone who asked
    // before it goes, and a second would only take an answer's room.
    if (kind == SendKind::BusyNotice && busyNoticeWaits(line)) {
        return checked.outcome;
    }
    if (m_botLines >= static_cast<std::size_t>(ornex::limits::kSendQueueBotLines)) {
        dropOneBotLine();
    }
    auto lane = m_lanes.find(asker);
    if (lane == m_lanes.end()) {
        lane = m_lanes.emplace(std::string(asker), Lane()).first;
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

std::size_t SendQueue::answersWaiting() const {
    std::size_t answers = 0;
    for (const auto& lane : m_lanes) {
        answers += static_cast<std::size_t>(
            std::count_if(lane.second.begin(), lane.second.end(),
                          [](const BotLine& held) { return held.kind != SendKind::BusyNotice; }));
    }
    return answers;
}

bool SendQueue::busyNoticeWaits(const std::string& line) const {
    for (const auto& lane : m_lanes) {
        for (const BotLine& held : lane.second) {
            if (held.kind == SendKind::BusyNotice && held.line == line) {
                return true;
            }
        }
    }
    return false;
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
        m_lanes.erase(victim);
    }
}

SendQueue::TimePoint SendQueue::spacedUntil(const std::string& asker) const {
    const auto found = asker.empty() ? m_served.end() : m_served.find(asker);
    return found == m_served.end() ? TimePoint::min() : found->second.at + kAskerLineInterval;
}

bool SendQueue::answersWait() const {
    // An asker's answers go ahead of its notices, so a lane with an answer has one in front.
    return std::any_of(m_lanes.begin(), m_lanes.end(), [](const auto& lane) {
        return lane.second.front().kind != SendKind::BusyNotice;
    });
}

bool SendQueue::mayTakeTurn(const Lanes::value_type& lane, bool answers) const {
    return !answers || lane.second.front().kind != SendKind::BusyNotice;
}

bool SendQueue::goesBefore(const Lanes::value_type& a, const Lanes::value_type& b) const {
    // An asker not served lately goes first, the oldest line first; then the one served
    // longest ago.
    const auto servedA = m_served.find(a.first);
    const auto servedB = m_served.find(b.first);
    const bool newA = servedA == m_served.end();
    const bool newB = servedB == m_served.end();
    if (newA != newB) {
        return newA;
    }
    if (newA) {
        return a.second.front().order < b.second.front().order;
    }
    return servedA->second.turn < servedB->second.turn;
}

std::optional<std::string> SendQueue::takeNextBotLine(TimePoint now) {
    // Of the askers whose line may go now, the one whose turn it is; busy notices only when no
    // answer waits.
    const bool answers = answersWait();
    auto next = m_lanes.end();
    for (auto lane = m_lanes.begin(); lane != m_lanes.end(); ++lane) {
        if (mayTakeTurn(*lane, answers) && spacedUntil(lane->first) <= now &&
            (next == m_lanes.end() || goesBefore(*lane, *next))) {
            next = lane;
        }
    }
    if (next == m_lanes.end()) {
        return std::nullopt;
    }
    std::string line = std::move(next->second.front().line);
    next->second.pop_front();
    --m_botLines;
    m_served[next->first] = Served{now, m_nextTurn++};
    if (next->second.empty()) {
        m_lanes.erase(next);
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
    // Askers served long ago and with nothing waiting are forgotten, so the map stays small:
    // they count as new. One still waiting keeps its place in the turns however long the own
    // lines held the bucket, and so does anyone served after it: forgotten, they would come
    // back as new and pass it again.
    std::uint64_t oldestWaitingTurn = UINT64_MAX;
    for (const auto& lane : m_lanes) {
        const auto served = m_served.find(lane.first);
        if (served != m_served.end()) {
            oldestWaitingTurn = std::min(oldestWaitingTurn, served->second.turn);
        }
    }
    for (auto it = m_served.begin(); it != m_served.end();) {
        const bool forget = now - it->second.at >= kAskerTurnMemory &&
                            it->second.turn < oldestWaitingTurn &&
                            m_lanes.find(it->first) == m_lanes.end();
        it = forget ? m_served.erase(it) : std::next(it);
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
    for (const auto& lane : m_lanes) {
        if (mayTakeTurn(lane, answers)) {
            soonest = std::min(soonest, spacedUntil(lane.first));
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
    m_served.clear();
    m_atOnce.clear();
    m_tokens = kSendBurstLines;
    m_anchor = now;
    m_botLines = 0; // lines dropped before stay counted until taken
}

} // namespace irc
