/*
 * Sorts a typed line by its first byte and then its first word, so a space typed before the slash
 * makes the line a message.
 */
#include "InputCommand.h"

#include "core/Text.h"

namespace irc {

InputCommand ParseInputLine(std::string_view line) {
    if (line.empty() || line.front() != '/') {
        return {InputCommand::Message, std::string(line)};
    }
    std::string_view rest = line.substr(1);
    const std::size_t space = rest.find(' ');
    std::string_view word = rest.substr(0, space);
    // "/join" without a space is still a Join, with an empty argument.
    const std::string_view argument =
        space == std::string_view::npos ? std::string_view{} : rest.substr(space);

    word = ornex::text::Trim(word);
    if (word.empty()) {
        return {InputCommand::Dropped, {}};
    }
    if (ornex::text::EqualsAsciiNoCase(word, "JOIN")) {
        return {InputCommand::Join, std::string(argument)};
    }
    return {InputCommand::Dropped, {}};
}

} // namespace irc
