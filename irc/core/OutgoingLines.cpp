#include "OutgoingLines.h"

#include "IrcSettings.h"
#include "core/Text.h"

namespace irc {
namespace {

// CR, LF and NUL would end or cut the line on the wire.
bool IsOneLine(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::optional<std::string> Finish(std::string line, std::size_t buffer) {
    AppendCRLF(line);
    if (line.size() + 1 > buffer) {
        return std::nullopt;
    }
    return line;
}

// Where text would end without its trailing single-byte blanks, walking whole characters so
// that a byte inside a multi-byte character is never taken for a blank.
std::size_t EndBeforeTrailingBlanks(std::string_view text, TextEncoding encoding) {
    std::size_t end = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t length = CharLength(text, pos, encoding);
        const std::size_t next = pos + length;
        if (length > 1 || text[pos] != ' ') {
            end = next;
        }
        pos = next;
    }
    return end;
}

} // namespace

bool NeedsColourCodeEnd(char c) {
    return (c >= '0' && c <= '9') || c == ',';
}

void AppendCRLF(std::string& line) {
    line += "\r\n";
}

std::optional<std::string> BuildNickLine(std::string_view nick) {
    if (!IsOneLine(nick)) {
        return std::nullopt;
    }
    std::string line = "NICK :";
    line += nick;
    return Finish(std::move(line), kRegisterLineBuffer);
}

std::optional<std::string> BuildUserLine(std::string_view nick, std::string_view fullName) {
    if (!IsOneLine(nick) || !IsOneLine(fullName)) {
        return std::nullopt;
    }
    std::string line = "USER ";
    line += nick;
    line += " \"";
    line += IRC_USER_HOST_WORD;
    line += "\" \"";
    line += IRC_USER_SERVER_NAME;
    line += "\" :";
    line += fullName;
    return Finish(std::move(line), kRegisterLineBuffer);
}

std::optional<std::string> BuildPassLine(std::string_view password) {
    if (!IsOneLine(password)) {
        return std::nullopt;
    }
    std::string line = "PASS :";
    line += password;
    return Finish(std::move(line), kMaxWireLine + 1);
}

std::optional<std::string> BuildJoinLine(std::string_view argument) {
    if (!IsOneLine(argument)) {
        return std::nullopt;
    }
    std::string line = "JOIN ";
    line += argument;
    return Finish(std::move(line), kJoinLineBuffer);
}

std::optional<std::string> BuildNamesLine(std::string_view channel) {
    if (!IsOneLine(channel)) {
        return std::nullopt;
    }
    std::string line = "NAMES ";
    line += channel;
    return Finish(std::move(line), kNamesLineBuffer);
}

std::vector<std::string> BuildChannelTextLines(std::string_view target, std::string_view text,
                                               TextEncoding encoding) {
    std::vector<std::string> lines;
    if (!IsOneLine(target)) {
        return lines;
    }
    std::string head = "PRIVMSG ";
    head += target;
    head += " :";
    head += kChannelTextPrefix;
    const std::size_t fixed = head.size() + 2;
    constexpr std::size_t kCodeEndBytes = sizeof(kColourCodeEnd) - 1;
    // A piece must be able to carry the longest character of either encoding.
    if (fixed + kCodeEndBytes + kLongestCharBytes > kMaxChannelTextLine) {
        return lines;
    }

    // A NUL cannot go on the wire; the text ends there, as a C string would.
    text = text.substr(0, text.find('\0'));
    const bool endsInCRLF = text.size() >= 2 && text.substr(text.size() - 2) == "\r\n";
    if (endsInCRLF) {
        text.remove_suffix(2);
    }

    auto emit = [&](std::string_view piece) {
        std::string line = head;
        if (!piece.empty() && NeedsColourCodeEnd(piece.front())) {
            line += kColourCodeEnd;
        }
        line += piece;
        AppendCRLF(line);
        lines.push_back(std::move(line));
    };

    std::size_t budget = kMessageBuffer;
    while (!text.empty() && budget > 0) {
        const std::size_t breakAt = text.find_first_of("\r\n");
        std::string_view textLine = text.substr(0, breakAt);
        text.remove_prefix(breakAt == text.npos ? text.size() : breakAt + 1);
        while (!textLine.empty() && budget > 0) {
            const std::size_t room = kMaxChannelTextLine - fixed -
                                     (NeedsColourCodeEnd(textLine.front()) ? kCodeEndBytes : 0);
            const std::size_t limit = room < budget ? room : budget;
            std::size_t take = PrefixLength(textLine, limit, encoding);
            if (take == 0) {
                budget = 0; // only a multi-byte character is left and too little budget
                break;
            }
            // Servers drop the blanks that end a line, so a cut never falls right after
            // blanks: they move to the front of the next piece.
            if (take < textLine.size()) {
                const std::size_t keep =
                    EndBeforeTrailingBlanks(textLine.substr(0, take), encoding);
                if (keep > 0) {
                    take = keep;
                }
            }
            emit(textLine.substr(0, take));
            textLine.remove_prefix(take);
            budget -= take;
        }
    }
    if (lines.empty()) {
        emit({});
    }
    if (endsInCRLF) {
        lines.emplace_back("\r\n");
    }
    return lines;
}

} // namespace irc
