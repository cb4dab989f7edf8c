#include "IrcLineParser.h"

#include "IrcMessage.h"
#include "IrcTexts.h"
#include "core/Codec.h"

namespace irc {
namespace {

// Room for the bytes of a field whose buffer of bufferSize bytes also holds a NUL.
std::size_t Room(std::size_t bufferSize) {
    return bufferSize == 0 ? 0 : bufferSize - 1;
}

std::string Fit(std::string_view value, std::size_t bufferSize) {
    return std::string(value.substr(0, ornex::text::GbkPrefixLength(value, Room(bufferSize))));
}

// The body cut to fit, then as much of the line end as fits after it.
std::string FitWithLineEnd(std::string_view body, std::string_view lineEnd,
                           std::size_t bufferSize) {
    const std::size_t room = Room(bufferSize);
    const std::size_t endBytes = lineEnd.size() < room ? lineEnd.size() : room;
    std::string out = Fit(body, room - endBytes + 1);
    out.append(lineEnd.substr(0, endBytes));
    return out;
}

} // namespace

void ParseIRCLine(std::string_view line, IrcFields& fields, std::size_t nickMax,
                  std::size_t commandMax, std::size_t targetMax, std::size_t textMax) {
    fields = IrcFields{};
    const IrcMessage message = SplitIrcMessage(line);

    if (message.command == "PRIVMSG") {
        if (message.params.size() < 2) {
            return;
        }
        fields.target = Fit(message.params[0], targetMax);
        fields.text = FitWithLineEnd(message.params[1], message.lineEnd, textMax);
    } else if (message.command == "JOIN") {
        if (message.params.empty() || message.params[0].empty()) {
            return;
        }
        fields.text = FitWithLineEnd(message.params[0], message.lineEnd, textMax);
    } else if (message.command == "QUIT") {
        fields.text = Fit(kQuitNoticeText, textMax);
    }

    const std::string_view prefix = message.prefix;
    fields.nick = Fit(prefix.substr(0, prefix.find('!')), nickMax);
    fields.command = Fit(message.command, commandMax);
}

} // namespace irc
