// The receive path of the server window: reads of at most 1023 bytes through the line framer,
// each complete line through the splitter and the dispatcher's decision, its PONG, and the
// send check every outgoing line passes.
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
#include "IrcTexts.h"
#include "LineDispatch.h"
#include "LineFramer.h"
#include "NamesReply.h"
#include "OutgoingLines.h"
#include "Ping.h"

using irc::LineDecision;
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

const std::vector<irc::ChannelWindowRef> kWindows = {
    {1, " #ornex"}, {2, " #a"}, {3, " &local"}, {4, " #[x]"}};

void CheckDecision(std::string_view line, const irc::DispatchContext& context,
                   const LineDecision& decision) {
    // A PING is answered by the socket when its line is framed; the dispatcher leaves it.
    fuzz::CheckPong(line);
    if (irc::IsPingLine(line)) {
        FUZZ_CHECK(decision.kind == LineDecision::Ping && !decision.answer);
        return;
    }
    if (line.empty() || line.front() != ':') {
        FUZZ_CHECK(decision.kind == LineDecision::Ignore && !decision.answer);
        return;
    }
    if (irc::IsNamesReply(line)) {
        FUZZ_CHECK(decision.kind == LineDecision::NamesReply && !decision.answer);
        return;
    }
    FUZZ_CHECK(decision.kind == LineDecision::Show || decision.kind == LineDecision::Ignore);
    if (decision.kind == LineDecision::Ignore) {
        FUZZ_CHECK(!decision.answer);
        return;
    }

    irc::IrcFields fields;
    irc::ParseIRCLine(line, fields);
    if (decision.place == LineDecision::ServerWindow) {
        // Raw, only when no channel window can take it, and never answered.
        FUZZ_CHECK(decision.display == line);
        FUZZ_CHECK(!context.burstChannelView);
        FUZZ_CHECK(!decision.answer);
        if (fields.command == "PRIVMSG") {
            FUZZ_CHECK(!irc::FindChannelWindow(fields.target, context.channelWindows));
        }
        return;
    }
    bool known = context.burstChannelView && context.burstChannelView->id == decision.windowId;
    for (const irc::ChannelWindowRef& window : context.channelWindows) {
        known = known || window.id == decision.windowId;
    }
    FUZZ_CHECK(known);
    FUZZ_CHECK(!decision.display.empty());
    FUZZ_CHECK(decision.display.size() <= 2 + irc::kNickFieldSize + 4 + irc::kTextFieldSize);
    // A channel message whose channel has a window goes there, whichever window is active.
    if (fields.command == "PRIVMSG") {
        if (auto own = irc::FindChannelWindow(fields.target, context.channelWindows)) {
            FUZZ_CHECK(decision.windowId == *own);
        }
        FUZZ_CHECK(decision.display ==
                   " <" + fields.nick + ">>> " + irc::StripControlCodes(fields.text));
    } else if (fields.command == "JOIN") {
        FUZZ_CHECK(decision.display == fields.nick + irc::kJoinedText + fields.text);
    } else {
        FUZZ_CHECK(fields.command == "QUIT");
        FUZZ_CHECK(decision.display == fields.nick + irc::kQuitNoticeText);
    }

    // Answered exactly when addressed to the own nickname, the bot is on, and it can go back.
    std::optional<std::string> question;
    std::string replyTarget;
    if (fields.command == "PRIVMSG" && context.answerQuestions) {
        question = irc::AddressedQuestion(fields.text, context.ownNick, context.caseMapping);
        // The whole name from the line: the fields are cut to their buffers.
        const irc::IrcMessage whole = irc::SplitIrcMessage(line);
        if (!whole.params.empty()) {
            replyTarget = irc::IsChannelName(whole.params[0])
                              ? std::string(whole.params[0])
                              : std::string(whole.prefix.substr(0, whole.prefix.find('!')));
        }
    }
    const bool answered = question && !replyTarget.empty();
    FUZZ_CHECK(decision.answer.has_value() == answered);
    if (answered) {
        FUZZ_CHECK(decision.answer->question == *question);
        FUZZ_CHECK(decision.answer->replyTarget == replyTarget);
        FUZZ_CHECK(irc::SameName(std::string_view(fields.text).substr(0, context.ownNick.size()),
                                 context.ownNick, irc::CaseMapping::Rfc1459));
        FUZZ_CHECK(!question->empty() && irc::IsAddressEnd(question->front()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsView(data, size);
    const std::string stream = Expand(input);
    std::minstd_rand rng = fuzz::RngFor(input);

    static const std::string_view kNicks[] = {"me", "ornex", "Bot[1]", ""};
    irc::DispatchContext context;
    context.ownNick = kNicks[rng() % 4];
    context.channelWindows = kWindows;
    if (rng() % 2) {
        context.burstChannelView = kWindows[rng() % kWindows.size()];
    }
    context.answerQuestions = rng() % 4 != 0;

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

        irc::IrcFields fields;
        irc::ParseIRCLine(line, fields);
        fuzz::CheckFields(line, fields, irc::kNickFieldSize, irc::kCommandFieldSize,
                          irc::kTargetFieldSize, irc::kTextFieldSize);
        // Small buffers cut every field; the cuts still fall between characters.
        const std::size_t small = rng() % 8;
        irc::ParseIRCLine(line, fields, small, small, small, small);
        fuzz::CheckFields(line, fields, small, small, small, small);

        CheckDecision(line, context, irc::DecideLine(line, context));
        // Whatever a server sends, a line built from it passes the send check sound.
        fuzz::CheckSent(line);
    }
    return 0;
}
