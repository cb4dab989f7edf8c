// The send queue under any mix of lines, kinds, askers and times: only lines as the outgoing
// check leaves them are written, none faster than the bucket allows, PONG, PING and QUIT at
// once ahead of what waits, the own lines in order and ahead of every bot line, each asker's
// answers and busy notices in order, busy notices only while no answer waits, no asker given
// a second answer while another waits for its first, one asker's lines never closer than the
// asker spacing, the whole queue's bound kept, and only bot lines ever dropped, each one
// counted.
//
// Input: a run of operations. Each starts with one byte: its low 3 bits pick the kind (0-6)
// or "let time pass" (7); the rest is a step of that many quarter seconds, or for a push the
// asker (one of four). A push takes a line of random length from what follows (any bytes:
// line breaks and NUL included).
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "IrcChecks.h"
#include "SendCheck.h"
#include "SendQueue.h"
#include "core/Limits.h"

using irc::SendKind;
using irc::SendQueue;
using namespace std::chrono_literals;

namespace {

constexpr int kKinds = 7;
constexpr std::size_t kAskers = 4;
const std::array<std::string, kAskers> kAskerNames{"a", "b", "c", "d"};

bool Urgent(SendKind kind) {
    return kind == SendKind::Pong || kind == SendKind::Ping || kind == SendKind::Quit ||
           kind == SendKind::Register;
}
bool HeldAsBot(SendKind kind) {
    return kind == SendKind::Bot || kind == SendKind::CtcpReply || kind == SendKind::BusyNotice;
}

struct Pushed {
    SendKind kind;
    std::size_t asker;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const SendQueue::TimePoint start = SendQueue::TimePoint() + 1000h;
    SendQueue queue(start);
    SendQueue::TimePoint now = start;

    std::map<long, Pushed> pending; // id of each accepted line not yet written
    long nextId = 0;
    long lastCommandId = -1;
    std::array<long, kAskers> lastAnswerId{-1, -1, -1, -1}; // Bot and CTCP reply lines
    std::array<long, kAskers> lastNoticeId{-1, -1, -1, -1};
    // servedSince[x][z]: lines of asker z written since asker x last got one, while x waited.
    std::array<std::array<int, kAskers>, kAskers> servedSince{};
    std::array<std::optional<SendQueue::TimePoint>, kAskers> lastWrittenAt{};
    std::size_t urgentPushed = 0;
    std::size_t commandsPending = 0;
    std::size_t paced = 0; // lines written that took a token
    std::size_t dropped = 0;

    auto drain = [&](SendQueue::TimePoint at) {
        std::array<std::size_t, kAskers> answersFor{};
        for (std::size_t a = 0; a < kAskers; ++a) {
            answersFor[a] = queue.answersWaitingFor(kAskerNames[a]);
        }
        const std::vector<std::string> lines = queue.due(at);
        std::size_t urgent = 0;
        long lastUrgentId = -1;
        bool sawPaced = false;
        for (const std::string& line : lines) {
            FUZZ_CHECK(fuzz::IsWireLine(line));
            const long id = std::stol(line);
            const auto found = pending.find(id);
            FUZZ_CHECK(found != pending.end()); // written once, and only what was pushed
            const Pushed pushed = found->second;
            pending.erase(found);
            if (Urgent(pushed.kind)) {
                FUZZ_CHECK(!sawPaced); // PONG, PING and QUIT lead the batch, in push order
                FUZZ_CHECK(id > lastUrgentId);
                lastUrgentId = id;
                ++urgent;
                continue;
            }
            ++paced;
            sawPaced = true;
            if (pushed.kind == SendKind::Command) {
                FUZZ_CHECK(id > lastCommandId);
                lastCommandId = id;
                --commandsPending;
                continue;
            }
            FUZZ_CHECK(commandsPending == 0); // own lines never wait behind bot lines
            const std::size_t z = pushed.asker;
            FUZZ_CHECK(!lastWrittenAt[z] ||
                       at - *lastWrittenAt[z] >= ornex::limits::kAskerLineInterval);
            lastWrittenAt[z] = at;
            long& last = pushed.kind == SendKind::BusyNotice ? lastNoticeId[z] : lastAnswerId[z];
            FUZZ_CHECK(id > last);
            last = id;
            if (pushed.kind == SendKind::BusyNotice) {
                for (const std::size_t waiting : answersFor) {
                    FUZZ_CHECK(waiting == 0); // every answer goes ahead of every notice
                }
                continue;
            }
            FUZZ_CHECK(answersFor[z] > 0);
            --answersFor[z];
            servedSince[z].fill(0);
            for (std::size_t x = 0; x < kAskers; ++x) {
                if (x != z && answersFor[x] > 0) {
                    FUZZ_CHECK(servedSince[x][z] == 0); // x's turn comes before z's next
                    ++servedSince[x][z];
                }
            }
        }
        for (std::size_t a = 0; a < kAskers; ++a) {
            if (answersFor[a] == 0) {
                servedSince[a].fill(0);
            }
        }
        FUZZ_CHECK(urgent == urgentPushed); // every PONG, PING and QUIT at once
        urgentPushed = 0;
        // The bucket: a full burst at the start, one line per interval after it.
        const auto earned = (at - start) / ornex::limits::kSendInterval;
        FUZZ_CHECK(paced <= static_cast<std::size_t>(ornex::limits::kSendBurstLines + earned));
        dropped += queue.takeDropped();
    };

    while (provider.remaining_bytes() > 0) {
        const std::uint8_t op = provider.ConsumeIntegral<std::uint8_t>();
        const int pick = op & 7;
        if (pick >= kKinds) {
            now += (op >> 3) * 250ms;
            drain(now);
            continue;
        }
        const SendKind kind = static_cast<SendKind>(pick);
        const std::size_t asker = (op >> 4) % kAskers;
        std::string line = std::to_string(nextId) + " " + provider.ConsumeRandomLengthString(600);
        if (op & 8) {
            line += "\r\n";
        }
        const irc::CheckedLine checked = irc::CheckOutgoingLine(line);
        FUZZ_CHECK(queue.push(line, kind, kAskerNames[asker]) == checked.outcome);
        if (checked.outcome != irc::CheckedLine::Dropped) {
            pending[nextId] = Pushed{kind, asker};
            if (Urgent(kind)) {
                ++urgentPushed;
            } else if (kind == SendKind::Command) {
                ++commandsPending;
            }
        }
        ++nextId;
        // Dropped lines stay in `pending` until the end, so this is a bound, not a count.
        FUZZ_CHECK(queue.waiting() + urgentPushed <= pending.size());
        std::size_t botLines = 0;
        for (std::size_t a = 0; a < kAskers; ++a) {
            botLines += queue.waitingFor(kAskerNames[a]);
            if (queue.answersWaitingFor(kAskerNames[a]) == 0) {
                servedSince[a].fill(0); // emptied by the bound: its next line waits anew
            }
        }
        FUZZ_CHECK(botLines <= static_cast<std::size_t>(ornex::limits::kSendQueueBotLines));
        FUZZ_CHECK(queue.waiting() == botLines + commandsPending);
        drain(now);
    }
    // Time enough for everything: all that was not dropped is written.
    for (int i = 0; i < 100000 && queue.nextWakeup(); ++i) {
        now = std::max(now, *queue.nextWakeup());
        drain(now);
    }
    FUZZ_CHECK(queue.waiting() == 0);
    std::size_t missing = 0;
    for (const auto& [id, pushed] : pending) {
        FUZZ_CHECK(HeldAsBot(pushed.kind)); // own lines, QUIT, PONG and PING are never dropped
        ++missing;
    }
    FUZZ_CHECK(missing == dropped);
    return 0;
}
