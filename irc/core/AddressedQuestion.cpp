#include "AddressedQuestion.h"

namespace irc {

bool IsNickByte(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return std::string_view("-[]\\`^{}_|").find(c) != std::string_view::npos;
}

bool IsAddressEnd(char c) {
    return c == ',' || c == ':' || c == ' ';
}

std::optional<std::string> AddressedQuestion(std::string_view text, std::string_view ownNick,
                                             CaseMapping mapping) {
    if (ownNick.empty() || text.size() <= ownNick.size() ||
        !SameName(text.substr(0, ownNick.size()), ownNick, mapping) ||
        !IsAddressEnd(text[ownNick.size()])) {
        return std::nullopt;
    }
    return std::string(text.substr(ownNick.size()));
}

} // namespace irc
