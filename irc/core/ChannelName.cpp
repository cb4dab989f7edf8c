/*
 * Cuts the name out of typed or kept text before using it, so blanks and a key take no part in a
 * comparison. Only the space counts as a blank; a tab stays in the name.
 */
#include "ChannelName.h"

#include <algorithm>

#include "core/Text.h"

namespace irc {
namespace {

std::string_view NamePart(std::string_view name) {
    const std::size_t start = name.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return {};
    }
    name.remove_prefix(start);
    return name.substr(0, name.find(' '));
}

} // namespace

bool SameChannel(std::string_view a, std::string_view b) {
    a = NamePart(a);
    b = NamePart(b);
    return !a.empty() && ornex::text::EqualsRfc1459NoCase(a, b);
}

bool SameChannel(std::string_view a, std::string_view b, CaseMapping mapping) {
    a = NamePart(a);
    b = NamePart(b);
    // Testing a is enough: an empty b then differs in length.
    return !a.empty() && SameName(a, b, mapping);
}

bool IsChannelName(std::string_view target) {
    return !target.empty() &&
           std::string_view("#&+!").find(target.front()) != std::string_view::npos;
}

ChannelKey ChannelOf(std::string_view typed) {
    const auto start = typed.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return {};
    typed.remove_prefix(start);
    const std::string_view name = typed.substr(0, typed.find(' '));
    std::string_view key = typed.substr(name.size());
    // With no key the search gives npos, which min turns into the size, as remove_prefix must not
    // go past the end. "#a  k1 x" gives "#a" and "k1".
    key.remove_prefix(std::min(key.find_first_not_of(' '), key.size()));
    key = key.substr(0, key.find(' '));
    return ChannelKey{std::string(name), std::string(key)};
}

} // namespace irc
