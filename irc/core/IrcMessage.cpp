#include "IrcMessage.h"

namespace irc {
namespace {

std::string_view TakeWord(std::string_view& rest) {
    const std::size_t end = rest.find(' ');
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(word.size());
    return word;
}

void SkipSpaces(std::string_view& rest) {
    const std::size_t start = rest.find_first_not_of(' ');
    rest.remove_prefix(start == std::string_view::npos ? rest.size() : start);
}

} // namespace

IrcMessage SplitIrcMessage(std::string_view line) {
    IrcMessage message;
    message.line = line;
    std::size_t bodyEnd = line.size();
    while (bodyEnd > 0 && (line[bodyEnd - 1] == '\r' || line[bodyEnd - 1] == '\n')) {
        --bodyEnd;
    }
    message.lineEnd = line.substr(bodyEnd);
    std::string_view rest = line.substr(0, bodyEnd);

    if (!rest.empty() && rest.front() == ':') {
        rest.remove_prefix(1);
        message.prefix = TakeWord(rest);
    }
    SkipSpaces(rest);
    message.command = TakeWord(rest);
    for (;;) {
        SkipSpaces(rest);
        if (rest.empty()) {
            break;
        }
        if (rest.front() == ':') {
            message.params.push_back(rest.substr(1));
            message.hasTrailing = true;
            break;
        }
        message.params.push_back(TakeWord(rest));
    }
    return message;
}

} // namespace irc
