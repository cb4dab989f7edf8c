#include "TypedLine.h"

#include <optional>
#include <string>

#include "IrcMessage.h"
#include "core/Codec.h"

namespace irc {
namespace {

// True when everything in line before its trailing parameter (all of it without one) is ASCII:
// the names in it are then the same bytes in GBK and in UTF-8. (NICK sends its nick as the
// trailing parameter, but a typed nick is ASCII or refused.)
bool NamesAreAscii(std::string_view line) {
    const IrcMessage message = SplitIrcMessage(line);
    std::string_view names = line;
    if (message.hasTrailing) {
        names =
            line.substr(0, static_cast<std::size_t>(message.params.back().data() - line.data()));
    }
    return ornex::text::IsAscii(names);
}

bool SendsNamesInAscii(const ChatCommand& command) {
    for (const std::string& line : command.lines) {
        if (!NamesAreAscii(line)) {
            return false;
        }
    }
    return true;
}

} // namespace

ChatCommand ParseTypedLine(std::string_view typed, const CommandContext& context) {
    if (context.encoding == TextEncoding::Utf8) {
        return ParseChatCommand(typed, context);
    }
    if (std::optional<std::string> gbk = ornex::text::Utf8ToWholeGbk(typed)) {
        return ParseChatCommand(*gbk, context);
    }
    // The names of the context in UTF-8 as well, so that the shown texts read right.
    const std::string ownNick = ornex::text::GbkToUtf8(context.ownNick);
    const std::string windowTarget = ornex::text::GbkToUtf8(context.windowTarget);
    const CommandContext utf8Context{ownNick, windowTarget, context.support, TextEncoding::Utf8};
    ChatCommand utf8 = ParseChatCommand(typed, utf8Context);
    if (SendsNamesInAscii(utf8)) {
        return utf8;
    }
    return ParseChatCommand(ornex::text::Utf8ToGbk(typed, ornex::text::Unmappable::QuestionMark),
                            context);
}

} // namespace irc
