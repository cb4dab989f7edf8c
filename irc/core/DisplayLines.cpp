#include "DisplayLines.h"

#include "IrcTexts.h"

namespace irc {
namespace {

std::string Concat(std::string_view a, std::string_view b, std::string_view c,
                   std::string_view d = {}) {
    std::string out;
    out.reserve(a.size() + b.size() + c.size() + d.size());
    out.append(a).append(b).append(c).append(d);
    return out;
}

} // namespace

std::string ReceivedLine(std::string_view nick, std::string_view text) {
    return Concat(" <", nick, ">>> ", text);
}

std::string OwnLine(std::string_view ownNick, std::string_view text) {
    return Concat("<", ownNick, ">>> ", text);
}

std::string JoinNotice(std::string_view nick, std::string_view text) {
    return Concat(nick, kJoinedText, text);
}

std::string QuitNotice(std::string_view nick, std::string_view text) {
    return Concat(nick, text, {});
}

std::string WithLineEnd(std::string text) {
    if (text.empty() || (text.back() != '\n' && text.back() != '\r'))
        text += "\r\n";
    return text;
}

} // namespace irc
