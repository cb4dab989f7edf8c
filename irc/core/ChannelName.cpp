#include "ChannelName.h"

#include "CaseMapping.h"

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

char IrcLower(char c) {
    return FoldCase(c, CaseMapping::Rfc1459);
}

bool SameChannel(std::string_view a, std::string_view b) {
    a = NamePart(a);
    b = NamePart(b);
    if (a.empty() || a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (IrcLower(a[i]) != IrcLower(b[i])) {
            return false;
        }
    }
    return true;
}

bool IsChannelName(std::string_view target) {
    return !target.empty() &&
           std::string_view("#&+!").find(target.front()) != std::string_view::npos;
}

} // namespace irc
