// The connection's upkeep under any server lines: nickname retries, the nickname in use, ban
// and kill notices, CTCP requests and their replies through the send queue, keep-alive and
// the rejoin lines. Every line the client would write is one sound wire line; nickname
// retries follow the fixed order and stop; replies never outgrow the queue's bound.
//
// Input: the wanted nickname (random length), the server's NICKLEN (one byte), then the
// bytes the server sends, taken as lines ending in LF. The first byte of each line also sets
// how many seconds pass before it arrives (0 to 7).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "ConnectionUpkeep.h"
#include "Ctcp.h"
#include "FuzzSupport.h"
#include "IrcChecks.h"
#include "IrcMessage.h"
#include "KeepAlive.h"
#include "NickRetry.h"
#include "OutgoingLines.h"
#include "Reconnect.h"
#include "SendQueue.h"
#include "ServerSupport.h"
#include "core/Limits.h"

using namespace std::chrono_literals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::string wanted = provider.ConsumeRandomLengthString(40);
    const std::size_t nickLen = provider.ConsumeIntegral<std::uint8_t>();
    const std::string stream = provider.ConsumeRemainingBytesAsString();

    const auto start = irc::SendQueue::TimePoint() + 1000h;
    auto now = start;
    irc::NickTracker tracker(wanted, nickLen);
    // NICKLEN from a 005 applies to the retries after it, as the server window does it.
    irc::ServerSupport support;
    std::size_t currentNickLen = nickLen;
    irc::ReconnectPlan plan;
    irc::KeepAlive keepAlive(start);
    irc::SendQueue queue(start);
    std::vector<std::string> channels;
    // The same lines through the one object the server window owns.
    irc::ReconnectPlan windowPlan;
    irc::ConnectionUpkeep upkeep(wanted, nickLen, windowPlan, start,
                                 [] { return std::string("Tue Dec 22 12:00:00"); });
    const auto checkOutput = [](const irc::UpkeepOutput& out) {
        for (const std::string& line : out.write) {
            FUZZ_CHECK(fuzz::IsWireLine(line));
        }
    };
    int retries = 0;
    bool gaveUp = false;
    bool endAnnounced = false;

    auto push = [&](const std::string& line, irc::SendKind kind) {
        FUZZ_CHECK(fuzz::IsWireLine(line));
        FUZZ_CHECK(queue.push(line, kind) == irc::CheckedLine::Whole);
    };

    std::size_t pos = 0;
    while (pos < stream.size()) {
        const std::size_t lf = stream.find('\n', pos);
        const std::size_t end = lf == std::string::npos ? stream.size() : lf + 1;
        const std::string line = stream.substr(pos, end - pos);
        pos = end;
        now += std::chrono::seconds(static_cast<unsigned char>(line[0]) & 7);

        // Whatever keep-alive asked before this line arrived.
        if (keepAlive.check(now) == irc::KeepAlive::Step::SendPing) {
            push(irc::kKeepAlivePingLine, irc::SendKind::Ping);
        }
        keepAlive.received(now);
        // Just heard from: never lost, at most not welcomed in time.
        const irc::KeepAlive::Step step = keepAlive.check(now);
        FUZZ_CHECK(step == irc::KeepAlive::Step::Wait ||
                   (step == irc::KeepAlive::Step::NotWelcomed && !tracker.registered() &&
                    now >= start + ornex::limits::kRegistrationWait));
        FUZZ_CHECK(keepAlive.nextCheck() <= now + ornex::limits::kKeepAliveIdle);

        checkOutput(upkeep.onTimer(now));
        checkOutput(upkeep.onMessage(irc::SplitIrcMessage(line), now));

        const irc::IrcMessage message = irc::SplitIrcMessage(line);
        const std::string before = tracker.current();
        const irc::NickEvent event = tracker.onMessage(message);
        switch (event.kind) {
        case irc::NickEvent::Retry: {
            FUZZ_CHECK(!gaveUp && !tracker.registered());
            ++retries;
            FUZZ_CHECK(retries <= irc::kNickRetries);
            FUZZ_CHECK(event.nick == *irc::NickCandidate(wanted, retries, currentNickLen));
            FUZZ_CHECK(event.previous == before);
            const std::optional<std::string> nickLine = irc::BuildNickLine(event.nick);
            if (nickLine) {
                push(*nickLine, irc::SendKind::Command);
            }
            break;
        }
        case irc::NickEvent::GaveUp:
            FUZZ_CHECK(!gaveUp && (retries == irc::kNickRetries || wanted.empty()));
            gaveUp = true;
            break;
        case irc::NickEvent::Registered:
            FUZZ_CHECK(tracker.registered() && event.nick == tracker.current());
            plan.onRegistered();
            keepAlive.registered();
            break;
        case irc::NickEvent::Changed:
            FUZZ_CHECK(!event.nick.empty() && event.previous == before);
            break;
        case irc::NickEvent::None:
            FUZZ_CHECK(tracker.current() == before);
            break;
        }

        plan.onMessage(message, tracker.current());
        support.Apply(message);
        if (support.NickLength() > 0) {
            currentNickLen = support.NickLength();
            tracker.setNickLen(currentNickLen);
        }
        FUZZ_CHECK(upkeep.serverNickLength() == support.NickLength());
        endAnnounced = endAnnounced || irc::EndAnnounced(message, tracker.current()).has_value();

        if (const std::optional<irc::CtcpMessage> ctcp = irc::ParseCtcp(message)) {
            const std::string sender(irc::PrefixNick(message.prefix));
            if (const auto reply = irc::CtcpReplyLine(sender, *ctcp, "Tue Dec 22 12:00:00")) {
                FUZZ_CHECK(!ctcp->inNotice);
                FUZZ_CHECK(reply->rfind("NOTICE " + sender + " :\x01", 0) == 0);
                push(*reply, irc::SendKind::CtcpReply);
            }
        }
        if (message.command == "JOIN" && !message.params.empty()) {
            channels.emplace_back(message.params[0]);
        }

        for (const std::string& out : queue.due(now)) {
            FUZZ_CHECK(fuzz::IsWireLine(out));
        }
        // Replies beyond the bound are dropped; the few nickname lines are never.
        FUZZ_CHECK(queue.waiting() <= static_cast<std::size_t>(ornex::limits::kSendQueueBotLines +
                                                               irc::kNickRetries + 1));
    }

    FUZZ_CHECK(upkeep.nick().current() == tracker.current());
    const irc::UpkeepOutput bye = upkeep.quit(now);
    checkOutput(bye);
    FUZZ_CHECK(bye.write == std::vector<std::string>{irc::kQuitLine});
    FUZZ_CHECK(!windowPlan.onEnded().retryIn);

    const irc::ReconnectPlan::Decision decision = plan.onEnded();
    FUZZ_CHECK(decision.retryIn.has_value() == !endAnnounced);
    if (decision.retryIn) {
        FUZZ_CHECK(*decision.retryIn >= ornex::limits::kReconnectFirst &&
                   *decision.retryIn <= ornex::limits::kReconnectCap);
    }
    std::size_t joined = 0;
    for (const std::string& join : irc::RejoinLines(channels)) {
        FUZZ_CHECK(fuzz::IsWireLine(join));
        FUZZ_CHECK(join.rfind("JOIN ", 0) == 0);
        joined += 1 + static_cast<std::size_t>(std::count(join.begin(), join.end(), ','));
    }
    FUZZ_CHECK(joined <= channels.size());
    return 0;
}
