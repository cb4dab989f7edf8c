// The receive path of a connection: reads of at most 1023 bytes through the line framer, each
// complete line split once into its message, its PONG, the bot's trigger on the message, and
// the send check every outgoing line passes.
//
// Input: the bytes the server sends. The four bytes FF FF b n stand for n * 1024 copies of
// byte b (n LFs for b = LF; FF is no byte of ASCII or GBK text; at most 160 KiB in all), so lines
// past the framer's bound are reached with small inputs. Read sizes come from a generator seeded by
// the input.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "AddressedQuestion.h"
#include "ChannelName.h"
#include "ControlCodes.h"
#include "FuzzSupport.h"
#include "IrcChecks.h"
#include "IrcMessage.h"
#include "LineFramer.h"
#include "OutgoingLines.h"
#include "Ping.h"

using irc::LineFramer;

namespace {

// Enough for two lines past the framer's bound; more would only slow the run down.
constexpr std::size_t kMaxStream = 160 * 1024;

std::string Expand(std::string_view input) {
    std::string stream;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (i + 3 < input.size() && input[i] == '\xFF' && input[i + 1] == '\xFF') {
            // Runs of LF are kept short: each LF is a line that costs a full round of checks.
            const std::size_t unit = input[i + 2] == '\n' ? 1 : 1024;
            const std::size_t run = static_cast<unsigned char>(input[i + 3]) * unit;
            if (stream.size() + run <= kMaxStream) {
                stream.append(run, input[i + 2]);
            }
            i += 3;
        } else {
            stream += input[i];
        }
    }
    return stream;
}

// What the framer must deliver for the whole stream, read at once: every LF ends a line;
// of each line the bytes before a NUL and within the bound are kept, and a line that lost
// bytes keeps the CR of its line end.
struct Expected {
    std::vector<std::string> lines;
    std::size_t pending = 0;
};

Expected Frame(std::string_view stream) {
    constexpr std::size_t kKeep = LineFramer::kMaxLineBytes - 2;
    Expected expected;
    for (;;) {
        const std::size_t lf = stream.find('\n');
        const std::string_view body = stream.substr(0, lf);
        std::string kept(body.substr(0, std::min(body.find('\0'), kKeep)));
        if (lf == std::string_view::npos) {
            expected.pending = kept.size();
            return expected;
        }
        if (kept.size() < body.size() && body.back() == '\r' &&
            (kept.empty() || kept.back() != '\r')) {
            kept += '\r';
        }
        kept += '\n';
        expected.lines.push_back(std::move(kept));
        stream.remove_prefix(lf + 1);
    }
}

// The bot's trigger on one message: a question exactly for a PRIVMSG with a sender, a target
// and a text addressed to ownNick; its answer goes to the whole channel name (or the sender's
// whole nick), never to a part of it.
void CheckQuestion(const irc::IrcMessage& message, std::string_view ownNick,
                   irc::CaseMapping mapping) {
    const std::optional<irc::AnswerRequest> request =
        irc::AddressedRequest(message, ownNick, mapping);
    const bool privmsg =
        message.command == "PRIVMSG" && message.params.size() >= 2 && !message.prefix.empty();
    if (!privmsg) {
        FUZZ_CHECK(!request);
        return;
    }
    const std::string text = std::string(message.params[1]) + std::string(message.lineEnd);
    const std::optional<std::string> question = irc::AddressedQuestion(text, ownNick, mapping);
    FUZZ_CHECK(request.has_value() == question.has_value());
    if (!request)
        return;
    FUZZ_CHECK(request->question == *question);
    FUZZ_CHECK(!question->empty() && irc::IsAddressEnd(question->front()));
    FUZZ_CHECK(irc::SameName(std::string_view(text).substr(0, ownNick.size()), ownNick, mapping));
    const std::string_view target = message.params[0];
    FUZZ_CHECK(request->replyTarget ==
               (irc::IsChannelName(target)
                    ? std::string(target)
                    : std::string(message.prefix.substr(0, message.prefix.find('!')))));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsView(data, size);
    const std::string stream = Expand(input);
    std::minstd_rand rng = fuzz::RngFor(input);

    static const std::string_view kNicks[] = {"me", "ornex", "Bot[1]", ""};
    const std::string_view ownNick = kNicks[rng() % 4];
    const irc::CaseMapping mapping =
        rng() % 2 ? irc::CaseMapping::Rfc1459 : irc::CaseMapping::Ascii;

    LineFramer framer;
    std::vector<std::string> lines;
    for (std::string_view read : fuzz::SplitReads(stream, LineFramer::kMaxRead, rng)) {
        for (std::string& line : framer.Feed(read)) {
            lines.push_back(std::move(line));
        }
        FUZZ_CHECK(framer.PendingBytes() <= LineFramer::kMaxLineBytes - 2);
    }

    // Whatever the reads, the lines are those of the whole stream.
    const Expected expected = Frame(stream);
    FUZZ_CHECK(lines == expected.lines);
    FUZZ_CHECK(framer.PendingBytes() == expected.pending);

    for (const std::string& line : lines) {
        FUZZ_CHECK(line.size() <= LineFramer::kMaxLineBytes);
        FUZZ_CHECK(line.find('\n') == line.size() - 1);
        FUZZ_CHECK(line.find('\0') == std::string::npos);

        const irc::IrcMessage message = irc::SplitIrcMessage(line);
        fuzz::CheckSplit(line, message);
        // A PING is answered as soon as its line is read.
        fuzz::CheckPong(line);
        CheckQuestion(message, ownNick, mapping);
        // Whatever a server sends, a line built from it passes the send check sound.
        fuzz::CheckSent(line);
    }
    return 0;
}
