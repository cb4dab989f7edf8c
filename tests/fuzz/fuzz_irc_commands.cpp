// Typed lines through the chat commands, with the input line's history and nick completion.
//
// Input: one byte of settings (encoding, which window the line is typed in), the window's
// channel or nick and the own nick as random-length strings, then lines separated by LF. Every
// line sent is a wire line within its buffer; a refused or unknown command sends nothing and
// says one thing; plain text goes out as the channel text split does it; an action is split
// only between characters and loses nothing; names (channels, nicks) are never cut. Each line
// is also typed as the input line holds it (UTF-8): a UTF-8 connection reads it as it is; a
// GBK one in GBK when GBK holds all of it, else in UTF-8 exactly when every line that sends
// has only ASCII before its trailing text, else in GBK with "?" as before. The history keeps
// only lines typed and stays bounded; a completion only puts a member's nick in place of the
// word before the cursor.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "CaseMapping.h"
#include "ChatCommand.h"
#include "FuzzSupport.h"
#include "InputHistory.h"
#include "IrcChecks.h"
#include "IrcMessage.h"
#include "NickCompletion.h"
#include "OutgoingLines.h"
#include "ServerSupport.h"
#include "TypedLine.h"
#include "core/Codec.h"
#include "core/Limits.h"

namespace {

void CheckAction(std::string_view target, std::string_view action,
                 const std::vector<std::string>& lines, bool utf8) {
    const std::string head = "PRIVMSG " + std::string(target) + " :\x01" + "ACTION ";
    std::string joined;
    for (const std::string& line : lines) {
        FUZZ_CHECK(fuzz::IsWireLine(line));
        FUZZ_CHECK(line.size() <= irc::kMaxChannelTextLine);
        FUZZ_CHECK(line.compare(0, head.size(), head) == 0);
        FUZZ_CHECK(line.size() >= head.size() + 3 && line.substr(line.size() - 3) == "\x01\r\n");
        joined += line.substr(head.size(), line.size() - head.size() - 3);
        FUZZ_CHECK(fuzz::IsBoundaryIn(utf8, action, joined.size()));
    }
    FUZZ_CHECK(joined == action);
}

void CheckCommand(std::string_view line, const irc::CommandContext& context,
                  const irc::ChatCommand& command, bool utf8) {
    using K = irc::ChatCommand;
    for (const std::string& sent : command.lines) {
        FUZZ_CHECK(fuzz::IsWireLine(sent));
    }
    for (const irc::CommandOutput& output : command.shown) {
        FUZZ_CHECK(output.text.find_first_of("\r\n") == std::string::npos);
        FUZZ_CHECK((output.place == irc::CommandOutput::ThisWindow) == output.window.empty() ||
                   output.place != irc::CommandOutput::ThisWindow);
    }
    switch (command.kind) {
    case K::Unknown:
    case K::Refused:
        FUZZ_CHECK(command.lines.empty());
        FUZZ_CHECK(command.shown.size() == 1);
        FUZZ_CHECK(command.openWindows.empty());
        break;
    case K::Message:
        FUZZ_CHECK(line.empty() || line.front() != '/');
        FUZZ_CHECK(command.lines ==
                   irc::BuildChannelTextLines(context.windowTarget, line, context.encoding));
        fuzz::CheckChannelTextLines(context.windowTarget, line, command.lines, utf8);
        break;
    case K::Action: {
        std::string_view action = line.substr(line.find(' ') + 1);
        action.remove_prefix(std::min(action.find_first_not_of(" \t\v\f"), action.size()));
        while (!action.empty() &&
               std::string_view(" \t\v\f").find(action.back()) != std::string_view::npos) {
            action.remove_suffix(1);
        }
        CheckAction(context.windowTarget, action, command.lines, utf8);
        break;
    }
    case K::Join: {
        FUZZ_CHECK(!command.lines.empty() && !command.openWindows.empty());
        std::string channels;
        for (const std::string& sent : command.lines) {
            FUZZ_CHECK(sent.size() + 1 <= irc::kJoinLineBuffer);
            const std::string argument = sent.substr(5, sent.size() - 7);
            channels += (channels.empty() ? "" : ",") + argument.substr(0, argument.find(' '));
        }
        std::string opened;
        for (const std::string& channel : command.openWindows) {
            FUZZ_CHECK(context.support.IsChannel(channel));
            opened += (opened.empty() ? "" : ",") + channel;
        }
        FUZZ_CHECK(channels == opened);
        break;
    }
    case K::Names:
        FUZZ_CHECK(command.lines.size() == 1);
        FUZZ_CHECK(command.lines[0].size() + 1 <= irc::kNamesLineBuffer);
        break;
    case K::Help:
        FUZZ_CHECK(command.lines.empty() && command.shown.size() > 10);
        break;
    case K::Whois: {
        FUZZ_CHECK(command.lines.size() == 1);
        const std::string& sent = command.lines[0];
        FUZZ_CHECK(sent.compare(0, 6, "WHOIS ") == 0);
        FUZZ_CHECK(line.find(sent.substr(6, sent.size() - 8)) != std::string_view::npos);
        break;
    }
    case K::Blank:
        FUZZ_CHECK(command.lines.empty() && command.shown.empty());
        break;
    default:
        FUZZ_CHECK(!command.lines.empty());
        break;
    }
}

bool SameCommand(const irc::ChatCommand& a, const irc::ChatCommand& b) {
    if (a.kind != b.kind || a.lines != b.lines || a.openWindows != b.openWindows ||
        a.encoding != b.encoding || a.shown.size() != b.shown.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.shown.size(); ++i) {
        if (a.shown[i].place != b.shown[i].place || a.shown[i].window != b.shown[i].window ||
            a.shown[i].text != b.shown[i].text) {
            return false;
        }
    }
    return true;
}

// True when every line command sends is ASCII up to its trailing parameter.
bool NamesInAscii(const irc::ChatCommand& command) {
    for (const std::string& line : command.lines) {
        const irc::IrcMessage message = irc::SplitIrcMessage(line);
        std::size_t end = line.size();
        if (message.hasTrailing) {
            end = static_cast<std::size_t>(message.params.back().data() - line.data());
        }
        if (!ornex::text::IsAscii(std::string_view(line).substr(0, end))) {
            return false;
        }
    }
    return true;
}

// typed (valid UTF-8) as the input line hands it over on a connection of context.encoding.
void CheckTyped(const std::string& typed, const irc::CommandContext& context) {
    const irc::ChatCommand command = irc::ParseTypedLine(typed, context);
    if (context.encoding == irc::TextEncoding::Utf8) {
        FUZZ_CHECK(SameCommand(command, irc::ParseChatCommand(typed, context)));
        return;
    }
    if (const std::optional<std::string> gbk = ornex::text::Utf8ToWholeGbk(typed)) {
        FUZZ_CHECK(SameCommand(command, irc::ParseChatCommand(*gbk, context)));
        return;
    }
    // The names of the window and the own nick as UTF-8, for a reading in UTF-8.
    const std::string ownNick = ornex::text::GbkToUtf8(context.ownNick);
    const std::string window = ornex::text::GbkToUtf8(context.windowTarget);
    const irc::CommandContext utf8Context{ownNick, window, context.support,
                                          irc::TextEncoding::Utf8};
    const irc::ChatCommand inUtf8 = irc::ParseChatCommand(typed, utf8Context);
    if (command.encoding == irc::TextEncoding::Utf8) {
        // Sent in UTF-8: nothing became "?", the bytes the split counted are those sent, and
        // every name is the same bytes the server knows.
        FUZZ_CHECK(NamesInAscii(command));
        FUZZ_CHECK(SameCommand(command, inUtf8));
        CheckCommand(typed, utf8Context, command, true);
        for (const std::string& sent : command.lines) {
            FUZZ_CHECK(ornex::text::IsValidUtf8(sent));
        }
        for (const irc::CommandOutput& output : command.shown) {
            FUZZ_CHECK(ornex::text::IsValidUtf8(output.text));
        }
    } else {
        // Kept in GBK only because a name in it is not ASCII.
        FUZZ_CHECK(!NamesInAscii(inUtf8));
        FUZZ_CHECK(SameCommand(
            command,
            irc::ParseChatCommand(
                ornex::text::Utf8ToGbk(typed, ornex::text::Unmappable::QuestionMark), context)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::uint8_t settings = provider.ConsumeIntegral<std::uint8_t>();
    const bool utf8 = settings & 1;
    std::string window = provider.ConsumeRandomLengthString(80);
    std::string ownNick = provider.ConsumeRandomLengthString(40);
    std::string rest = provider.ConsumeRemainingBytesAsString();

    // A window's name and the own nick come from the server: one word, no line breaks.
    window = window.substr(0, window.find_first_of(std::string_view(" \r\n\0", 4)));
    ownNick = ownNick.substr(0, ownNick.find_first_of(std::string_view(" \r\n\0", 4)));
    switch ((settings >> 1) & 3) {
    case 0:
        window.clear(); // the server window
        break;
    case 1:
        window = "#" + window;
        break;
    default:
        break; // a private window (or whatever the bytes say)
    }

    irc::ServerSupport support;
    if (settings & 8) {
        support.ApplyToken("NICKLEN=9");
        support.ApplyToken("CHANTYPES=#");
    }
    const irc::CommandContext context{ownNick, window, support,
                                      utf8 ? irc::TextEncoding::Utf8 : irc::TextEncoding::Gbk};
    irc::InputHistory history;
    irc::NickCompletion completion;
    std::vector<std::string> typed;
    std::optional<irc::Completed> lastCompleted;
    std::size_t lastStart = 0;
    const std::vector<std::string> nicks = {"bob", "Bobby", "[x]", ownNick, window};
    std::minstd_rand rng = fuzz::RngFor(rest);

    std::string_view lines = rest;
    while (!lines.empty()) {
        const std::size_t lf = lines.find('\n');
        std::string line(lines.substr(0, lf));
        lines.remove_prefix(lf == std::string_view::npos ? lines.size() : lf + 1);
        // An input line holds no line breaks.
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());

        CheckCommand(line, context, irc::ParseChatCommand(line, context), utf8);
        CheckTyped(ornex::text::Utf8OrGbkToUtf8(line), context);

        history.Add(line);
        if (!line.empty()) {
            typed.push_back(line);
        }
        FUZZ_CHECK(history.Size() <= ornex::limits::kInputHistoryLines);
        for (unsigned key = rng() % 4; key > 0; --key) {
            const std::optional<std::string> shown = rng() % 2 ? history.Up(line) : history.Down();
            if (shown && *shown != line) {
                FUZZ_CHECK(std::find(typed.begin(), typed.end(), *shown) != typed.end());
            }
        }

        const std::size_t cursor = rng() % (line.size() + 1);
        // Tab right after a completion replaces it by the next nick: the word then began where
        // the completion's did.
        const bool cycling = lastCompleted && lastCompleted->text == line &&
                             lastCompleted->cursor == std::min(cursor, line.size());
        const auto completed = completion.Complete(line, cursor, nicks, irc::CaseMapping::Rfc1459);
        lastCompleted = completed;
        if (completed) {
            const std::size_t space = line.substr(0, cursor).rfind(' ');
            const std::size_t start =
                cycling ? lastStart : (space == std::string::npos ? 0 : space + 1);
            lastStart = start;
            FUZZ_CHECK(completed->text.compare(0, start, line, 0, start) == 0);
            FUZZ_CHECK(completed->cursor <= completed->text.size());
            const std::string after = line.substr(cursor);
            FUZZ_CHECK(completed->text.size() >= after.size() &&
                       completed->text.compare(completed->text.size() - after.size(), after.size(),
                                               after) == 0);
            const std::string inserted = completed->text.substr(start, completed->cursor - start);
            const bool fromNicks =
                std::any_of(nicks.begin(), nicks.end(), [&](const std::string& nick) {
                    return inserted == nick + (start == 0 ? ": " : " ");
                });
            FUZZ_CHECK(fromNicks);
        }
    }
    return 0;
}
