// The send queue under any mix of lines, kinds and times: only lines as the outgoing check
// leaves them are written, none faster than the bucket allows, PONG, PING and QUIT at once
// ahead of what waits, the other lines in order, and only bot and CTCP reply lines ever
// dropped, each one counted.
//
// Input: a run of operations. Each starts with one byte: its low 3 bits pick the kind (0-4)
// or "let time pass" (5-7); the rest is a step of that many quarter seconds. A push takes a
// line of random length from what follows (any bytes: line breaks and NUL included).
#include <chrono>
#include <cstdint>
#include <map>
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

bool Urgent(SendKind kind) {
    return kind == SendKind::Pong || kind == SendKind::Ping || kind == SendKind::Quit;
}
bool Droppable(SendKind kind) {
    return kind == SendKind::Bot || kind == SendKind::CtcpReply;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const SendQueue::TimePoint start = SendQueue::TimePoint() + 1000h;
    SendQueue queue(start);
    SendQueue::TimePoint now = start;

    std::map<long, SendKind> pending; // id of each accepted line not yet written
    long nextId = 0;
    long lastOrderedId = -1; // the last Command/Bot/CTCP line written, all in push order
    std::size_t urgentPushed = 0;
    std::size_t paced = 0; // lines written that took a token
    std::size_t dropped = 0;

    auto drain = [&](SendQueue::TimePoint at) {
        const std::vector<std::string> lines = queue.due(at);
        std::size_t urgent = 0;
        long lastUrgentId = -1;
        bool sawPaced = false;
        for (const std::string& line : lines) {
            FUZZ_CHECK(fuzz::IsWireLine(line));
            const long id = std::stol(line);
            const auto found = pending.find(id);
            FUZZ_CHECK(found != pending.end()); // written once, and only what was pushed
            const SendKind kind = found->second;
            pending.erase(found);
            if (Urgent(kind)) {
                FUZZ_CHECK(!sawPaced); // PONG, PING and QUIT lead the batch, in push order
                FUZZ_CHECK(id > lastUrgentId);
                lastUrgentId = id;
                ++urgent;
                continue;
            }
            ++paced;
            sawPaced = true;
            FUZZ_CHECK(id > lastOrderedId);
            lastOrderedId = id;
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
        if (pick >= 5) {
            now += (op >> 3) * 250ms;
            drain(now);
            continue;
        }
        const SendKind kind = static_cast<SendKind>(pick);
        std::string line = std::to_string(nextId) + " " + provider.ConsumeRandomLengthString(600);
        if (op & 8) {
            line += "\r\n";
        }
        const irc::CheckedLine checked = irc::CheckOutgoingLine(line);
        FUZZ_CHECK(queue.push(line, kind) == checked.outcome);
        if (checked.outcome != irc::CheckedLine::Dropped) {
            pending[nextId] = kind;
            if (Urgent(kind)) {
                ++urgentPushed;
            }
        }
        ++nextId;
        // Dropped lines stay in `pending` until the end, so this is a bound, not a count.
        FUZZ_CHECK(queue.waiting() + urgentPushed <= pending.size());
        drain(now);
    }
    // Time enough for everything: all that was not dropped is written.
    for (int i = 0; i < 100000 && queue.nextWakeup(); ++i) {
        now = std::max(now, *queue.nextWakeup());
        drain(now);
    }
    FUZZ_CHECK(queue.waiting() == 0);
    std::size_t missing = 0;
    for (const auto& [id, kind] : pending) {
        FUZZ_CHECK(Droppable(kind)); // own lines, QUIT, PONG and PING are never dropped
        ++missing;
    }
    FUZZ_CHECK(missing == dropped);
    return 0;
}
