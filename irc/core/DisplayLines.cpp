/*
 * Joins the own nick and a text into one line, and completes a text's line end.
 */
#include "DisplayLines.h"

namespace irc {

std::string OwnLine(std::string_view ownNick, std::string_view text) {
    std::string out;
    out.reserve(1 + ownNick.size() + 4 + text.size());
    out.append("<").append(ownNick).append(">>> ").append(text);
    return out;
}

std::string WithLineEnd(std::string text) {
    // An empty text gets a line end too.
    if (text.empty() || (text.back() != '\n' && text.back() != '\r'))
        text += "\r\n";
    return text;
}

} // namespace irc
