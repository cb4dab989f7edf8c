#include "IrcChecks.h"

#include "Ping.h"
#include "SendCheck.h"

#include "FuzzSupport.h"
#include "IrcMessage.h"
#include "OutgoingLines.h"

namespace fuzz {
namespace {

constexpr std::string_view kLineBreaks("\r\n\0", 3);

// True when the last character of text (read from its start) is a single-byte blank.
bool EndsInBlank(std::string_view text, bool utf8) {
    std::size_t last = 0;
    for (std::size_t at = 0; at < text.size(); at += CharLengthIn(utf8, text, at)) {
        last = at;
    }
    return !text.empty() && last == text.size() - 1 && text.back() == ' ';
}

} // namespace

bool IsWireLine(std::string_view line) {
    return line.size() >= 2 && line.size() <= irc::kMaxWireLine &&
           line.substr(line.size() - 2) == "\r\n" &&
           line.find_first_of(kLineBreaks) == line.size() - 2;
}

void CheckChannelTextLines(std::string_view target, std::string_view text,
                           const std::vector<std::string>& lines, bool utf8) {
    std::string head = "PRIVMSG ";
    head.append(target).append(" :").append(irc::kChannelTextPrefix);
    // A line must have room for the code end and the longest character (four UTF-8 bytes).
    const bool targetFits =
        !HoldsAny(target, kLineBreaks) && head.size() + 2 + 2 + 4 <= irc::kMaxChannelTextLine;
    if (!targetFits) {
        FUZZ_CHECK(lines.empty());
        return;
    }
    FUZZ_CHECK(!lines.empty());
    // Each line also leaves room for the prefix the server adds when it relays the line.
    const std::size_t fullRoom = irc::kMaxChannelTextLine - head.size() - 2;

    // The lines of text the pieces must come from.
    std::string_view rest = text.substr(0, text.find('\0'));
    const bool endsInCRLF = rest.size() >= 2 && rest.substr(rest.size() - 2) == "\r\n";
    if (endsInCRLF) {
        rest.remove_suffix(2);
    }
    std::vector<std::string_view> textLines;
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of("\r\n");
        if (end != 0) {
            textLines.push_back(rest.substr(0, end));
        }
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }

    std::size_t pieces = lines.size();
    if (endsInCRLF) {
        FUZZ_CHECK(lines.back() == "\r\n");
        --pieces;
    }
    FUZZ_CHECK(pieces >= 1);
    std::size_t total = 0;
    std::size_t lineIndex = 0;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::string& line = lines[i];
        FUZZ_CHECK(IsWireLine(line));
        FUZZ_CHECK(line.size() <= irc::kMaxChannelTextLine);
        FUZZ_CHECK(line.compare(0, head.size(), head) == 0);
        std::string_view piece =
            std::string_view(line).substr(head.size(), line.size() - head.size() - 2);
        if (textLines.empty()) {
            FUZZ_CHECK(pieces == 1 && piece.empty());
            break;
        }
        FUZZ_CHECK(!piece.empty());
        if (offset == textLines[lineIndex].size()) {
            ++lineIndex;
            offset = 0;
        }
        FUZZ_CHECK(lineIndex < textLines.size());
        const std::string_view source = textLines[lineIndex];
        // A digit or comma right after the colour code would be read as part of it.
        const char first = source[offset];
        const bool guarded = (first >= '0' && first <= '9') || first == ',';
        if (guarded) {
            FUZZ_CHECK(piece.substr(0, 2) == "\x02\x02");
            piece.remove_prefix(2);
        }
        const std::size_t room = fullRoom - (guarded ? 2 : 0);
        FUZZ_CHECK(!piece.empty());
        FUZZ_CHECK(source.substr(offset, piece.size()) == piece);
        FUZZ_CHECK(IsBoundaryIn(utf8, source, offset + piece.size()));

        // As long as the line and the budget allow; a cut is moved back only so that the
        // line does not end in blanks (servers drop them), and never splits a character.
        const std::string_view rest = source.substr(offset);
        const std::size_t budget = irc::kMessageBuffer - total;
        const std::size_t limit = room < budget ? room : budget;
        std::size_t longest = 0;
        while (longest < rest.size() && longest + CharLengthIn(utf8, rest, longest) <= limit) {
            longest += CharLengthIn(utf8, rest, longest);
        }
        FUZZ_CHECK(piece.size() <= longest);
        if (piece.size() < longest) {
            // Moved back over blank characters only (a blank byte that is the second half of
            // a double-byte character is no blank).
            FUZZ_CHECK(longest < rest.size() && EndsInBlank(rest.substr(0, longest), utf8));
            FUZZ_CHECK(rest.substr(piece.size(), longest - piece.size()).find_first_not_of(' ') ==
                       std::string_view::npos);
        }
        if (piece.size() < rest.size() && EndsInBlank(piece, utf8)) {
            FUZZ_CHECK(piece.size() == longest); // blanks only: nowhere else to cut
        }
        offset += piece.size();
        total += piece.size();
    }
    FUZZ_CHECK(total <= irc::kMessageBuffer);

    // Text left unsent: only what the budget had no room for.
    std::size_t left = 0;
    std::size_t nextChar = 0;
    if (!textLines.empty()) {
        if (offset < textLines[lineIndex].size()) {
            nextChar = CharLengthIn(utf8, textLines[lineIndex], offset);
        } else if (lineIndex + 1 < textLines.size()) {
            nextChar = CharLengthIn(utf8, textLines[lineIndex + 1], 0);
        }
        left = textLines[lineIndex].size() - offset;
        for (std::size_t i = lineIndex + 1; i < textLines.size(); ++i) {
            left += textLines[i].size();
        }
    }
    if (left > 0) {
        FUZZ_CHECK(total + nextChar > irc::kMessageBuffer);
    }
}

void CheckBuiltLine(const std::optional<std::string>& line, std::string_view expectedBody,
                    std::size_t buffer, std::initializer_list<std::string_view> values) {
    bool oneLine = true;
    for (std::string_view value : values) {
        oneLine = oneLine && !HoldsAny(value, kLineBreaks);
    }
    const bool fits = expectedBody.size() + 2 + 1 <= buffer;
    FUZZ_CHECK(line.has_value() == (oneLine && fits));
    if (line) {
        FUZZ_CHECK(IsWireLine(*line));
        FUZZ_CHECK(line->size() + 1 <= buffer);
        FUZZ_CHECK(*line == std::string(expectedBody) + "\r\n");
    }
}

void CheckSplit(std::string_view line, const irc::IrcMessage& message) {
    const char* const begin = line.data();
    const char* const end = line.data() + line.size();
    const auto inside = [&](std::string_view part) {
        return part.empty() || (part.data() >= begin && part.data() + part.size() <= end);
    };
    // The line end is every CR and LF at the end, and nothing else.
    FUZZ_CHECK(inside(message.lineEnd));
    FUZZ_CHECK(message.lineEnd.size() <= line.size());
    FUZZ_CHECK(message.lineEnd.find_first_not_of("\r\n") == std::string_view::npos);
    const std::string_view body = line.substr(0, line.size() - message.lineEnd.size());
    FUZZ_CHECK(body.empty() || (body.back() != '\r' && body.back() != '\n'));

    // The tag block: after a leading "@" up to the first space; the untagged rest follows
    // the spaces after it and runs to the line's end.
    FUZZ_CHECK(inside(message.tags) && inside(message.untagged));
    FUZZ_CHECK(message.tags.find(' ') == std::string_view::npos);
    if (!body.empty() && body.front() == '@') {
        FUZZ_CHECK(body.substr(1, message.tags.size()) == message.tags);
        FUZZ_CHECK(message.untagged.empty() || message.untagged.front() != ' ');
    } else {
        FUZZ_CHECK(message.tags.empty() && message.untagged == line);
    }
    FUZZ_CHECK(message.untagged.data() + message.untagged.size() == end);
    for (const irc::MessageTag& tag : irc::SplitTags(message.tags)) {
        // Keys end at "=" or ";"; an unescaped value is never longer than its escaped form,
        // and the last of a repeated key is the one asked for by name.
        FUZZ_CHECK(!tag.key.empty() && inside(tag.key));
        FUZZ_CHECK(tag.key.find_first_of("=; ") == std::string_view::npos);
        FUZZ_CHECK(tag.value.size() < message.tags.size());
    }
    const std::vector<irc::MessageTag> tags = irc::SplitTags(message.tags);
    if (!tags.empty())
        FUZZ_CHECK(message.Tag(tags.back().key) == tags.back().value);

    const std::string_view untaggedBody =
        message.untagged.substr(0, message.untagged.size() - message.lineEnd.size());
    FUZZ_CHECK(inside(message.prefix) && inside(message.command));
    FUZZ_CHECK(message.prefix.find(' ') == std::string_view::npos);
    FUZZ_CHECK(message.command.find(' ') == std::string_view::npos);
    if (!untaggedBody.empty() && untaggedBody.front() == ':') {
        FUZZ_CHECK(untaggedBody.substr(1, message.prefix.size()) == message.prefix);
    } else {
        FUZZ_CHECK(message.prefix.empty());
    }
    const char* last = message.command.data() + message.command.size();
    for (std::size_t i = 0; i < message.params.size(); ++i) {
        const std::string_view param = message.params[i];
        FUZZ_CHECK(inside(param));
        const bool trailing = message.hasTrailing && i + 1 == message.params.size();
        if (trailing) {
            // Everything after the ":" up to the line end, spaces and "!" included.
            FUZZ_CHECK(param.data() > begin && param.data()[-1] == ':');
            FUZZ_CHECK(param.data() + param.size() == body.data() + body.size());
        } else {
            FUZZ_CHECK(!param.empty() && param.find(' ') == std::string_view::npos);
            FUZZ_CHECK(param.front() != ':');
        }
        // In order, separated by spaces only.
        if (!param.empty() || trailing) {
            const char* start = trailing ? param.data() - 1 : param.data();
            FUZZ_CHECK(start > last);
            FUZZ_CHECK(std::string_view(last, static_cast<std::size_t>(start - last))
                           .find_first_not_of(' ') == std::string_view::npos);
            last = param.data() + param.size();
        }
    }
    // Nothing but spaces after the last parameter.
    if (!message.hasTrailing && last >= begin && last <= body.data() + body.size()) {
        FUZZ_CHECK(
            std::string_view(last, static_cast<std::size_t>(body.data() + body.size() - last))
                .find_first_not_of(' ') == std::string_view::npos);
    }
}

void CheckPong(std::string_view line) {
    const std::optional<std::string> pong = irc::PongFor(line);
    FUZZ_CHECK(pong.has_value() == irc::IsPingLine(line));
    if (!pong)
        return;
    FUZZ_CHECK(pong->size() <= irc::kMaxWireLine);
    FUZZ_CHECK(pong->compare(0, 4, "PONG") == 0);
    FUZZ_CHECK(pong->size() >= 6 && pong->substr(pong->size() - 2) == "\r\n");
    const std::string_view body = std::string_view(*pong).substr(4, pong->size() - 6);
    FUZZ_CHECK(body.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos);
    FUZZ_CHECK(body.empty() || line.find(body) != std::string_view::npos);
    // The send check lets it through untouched.
    const irc::CheckedLine checked = irc::CheckOutgoingLine(*pong);
    FUZZ_CHECK(checked.outcome == irc::CheckedLine::Whole && checked.line == *pong);
}

void CheckSent(std::string_view line) {
    const irc::CheckedLine checked = irc::CheckOutgoingLine(line);
    const std::string& sent = checked.line;
    if (checked.outcome == irc::CheckedLine::Dropped) {
        FUZZ_CHECK(sent.empty());
        return;
    }
    if (sent.empty() || sent == "\r\n") {
        FUZZ_CHECK(checked.outcome == irc::CheckedLine::Whole && sent == line);
        return;
    }
    FUZZ_CHECK(sent.size() <= irc::kMaxWireLine);
    FUZZ_CHECK(sent.substr(sent.size() - 2) == "\r\n");
    const std::string_view body = std::string_view(sent).substr(0, sent.size() - 2);
    FUZZ_CHECK(!body.empty());
    FUZZ_CHECK(body.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos);
    FUZZ_CHECK(line.substr(0, body.size()) == body);
    if (checked.outcome == irc::CheckedLine::Whole) {
        FUZZ_CHECK(line == sent || line == body);
    } else {
        const char next = line[body.size()];
        FUZZ_CHECK(next == '\r' || next == '\n' || next == '\0');
    }
}

} // namespace fuzz
