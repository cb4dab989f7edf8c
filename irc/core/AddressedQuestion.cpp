#include "AddressedQuestion.h"

namespace irc {

bool IsNickByte(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return std::string_view("-[]\\`^{}_|").find(c) != std::string_view::npos;
}

std::optional<std::string> AddressedQuestion(std::string_view text, std::string_view ownNick) {
    if (ownNick.empty() || text.substr(0, ownNick.size()) != ownNick) {
        return std::nullopt;
    }
    const std::string_view question = text.substr(ownNick.size());
    if (!question.empty() && IsNickByte(question.front())) {
        return std::nullopt;
    }
    return std::string(question);
}

} // namespace irc
