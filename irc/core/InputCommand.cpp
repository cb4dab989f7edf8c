#include "InputCommand.h"

namespace irc {

InputCommand ParseInputLine(std::string_view line) {
    if (line.empty() || line.front() != '/') {
        return {InputCommand::Message, std::string(line)};
    }
    std::string_view rest = line.substr(1);
    const std::size_t space = rest.find(' ');
    std::string_view word = rest.substr(0, space);
    const std::string_view argument =
        space == std::string_view::npos ? std::string_view{} : rest.substr(space);

    constexpr std::string_view kWhite = " \t\r\n\v\f";
    const std::size_t first = word.find_first_not_of(kWhite);
    if (first == std::string_view::npos) {
        return {InputCommand::Dropped, {}};
    }
    word = word.substr(first, word.find_last_not_of(kWhite) - first + 1);
    std::string upper(word);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    if (upper == "JOIN") {
        return {InputCommand::Join, std::string(argument)};
    }
    return {InputCommand::Dropped, {}};
}

} // namespace irc
