/*
 * Keeps a server's announced features current from its 005 lines, starting from built-in defaults.
 * Apply picks the tokens out of a line and ApplyToken stores what each one says, going through
 * SetPrefix or SetChannelModes where a value has several parts. IsChannel and ModeTakesArgument
 * answer from what was stored last, so their answers can change as further lines arrive.
 */
#include "ServerSupport.h"

namespace irc {
namespace {

constexpr std::string_view kDefaultPrefix = "(ov)@+";
constexpr std::string_view kDefaultChannelTypes = "#&+!";
constexpr std::string_view kDefaultChannelModes = "beI,k,l,imnpst";
// Longer values are no real server's and would only cost memory.
constexpr std::size_t kMaxTokenValue = 64;

// Leaves count untouched on failure. Six digits cap the value at 999999, so the sum cannot
// overflow.
bool ReadCount(std::string_view text, std::size_t& count) {
    if (text.empty() || text.size() > 6) {
        return false;
    }
    std::size_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    count = value;
    return true;
}

} // namespace

ServerSupport::ServerSupport() {
    SetPrefix(kDefaultPrefix);
    m_channelTypes = kDefaultChannelTypes;
    SetChannelModes(kDefaultChannelModes);
}

void ServerSupport::Apply(const IrcMessage& message) {
    if (message.command != "005" || message.params.size() < 2) {
        return;
    }
    // The first parameter is the own nickname; a trailing one is the closing remark.
    const std::size_t end = message.params.size() - (message.hasTrailing ? 1 : 0);
    // Index 0 is the nickname. For "005 me NICKLEN=30 :are supported" params has three entries and
    // end is 2, so only NICKLEN=30 is applied.
    for (std::size_t i = 1; i < end; ++i) {
        ApplyToken(message.params[i]);
    }
}

void ServerSupport::ApplyToken(std::string_view token) {
    const bool unset = !token.empty() && token.front() == '-';
    if (unset) {
        token.remove_prefix(1);
    }
    // Without "=" find gives npos: name is then the whole token and value is empty, just as after
    // "NAME=".
    const std::size_t equals = token.find('=');
    const std::string_view name = token.substr(0, equals);
    std::string_view value =
        equals == std::string_view::npos ? std::string_view{} : token.substr(equals + 1);
    if (value.size() > kMaxTokenValue) {
        return;
    }

    if (name == "PREFIX") {
        SetPrefix(unset ? kDefaultPrefix : value);
    } else if (name == "CASEMAPPING") {
        // A mapping name that matches no branch leaves the previous mapping in place.
        if (unset || value == "rfc1459") {
            m_mapping = CaseMapping::Rfc1459;
        } else if (value == "ascii") {
            m_mapping = CaseMapping::Ascii;
        } else if (value == "strict-rfc1459") {
            m_mapping = CaseMapping::StrictRfc1459;
        }
    } else if (name == "NICKLEN") {
        std::size_t length = 0;
        if (unset) {
            m_nickLength = 0;
        } else if (ReadCount(value, length)) {
            m_nickLength = length;
        }
    } else if (name == "CHANTYPES") {
        m_channelTypes = unset ? kDefaultChannelTypes : value;
    } else if (name == "CHANMODES") {
        SetChannelModes(unset ? kDefaultChannelModes : value);
    } else if (name == "NETWORK") {
        m_network = unset ? std::string_view{} : value;
    }
}

void ServerSupport::SetPrefix(std::string_view value) {
    // "(modes)symbols", as many symbols as modes; "PREFIX=" with no value: no prefixes.
    if (value.empty()) {
        m_prefixModes.clear();
        m_prefixSymbols.clear();
        return;
    }
    const std::size_t close = value.find(')');
    if (value.front() != '(' || close == std::string_view::npos) {
        return;
    }
    const std::string_view modes = value.substr(1, close - 1);
    const std::string_view symbols = value.substr(close + 1);
    // Modes and symbols pair up by index, which is also their rank: "(ov)@+" gives "ov" and "@+",
    // so 'o' and '@' both have rank 0. Unequal lengths would break that pairing.
    if (modes.size() != symbols.size()) {
        return;
    }
    m_prefixModes = modes;
    m_prefixSymbols = symbols;
}

void ServerSupport::SetChannelModes(std::string_view value) {
    std::string* groups[] = {&m_listModes, &m_argumentModes, &m_setArgumentModes};
    for (std::string* group : groups) {
        group->clear();
    }
    // Keeps the first three comma-separated groups: "beI,k,l,imnpst" stores "beI", "k" and "l" and
    // drops the rest. When the value has fewer groups, the remaining members stay empty from the
    // clearing above.
    for (std::string* group : groups) {
        const std::size_t comma = value.find(',');
        *group = value.substr(0, comma);
        if (comma == std::string_view::npos) {
            return;
        }
        value.remove_prefix(comma + 1);
    }
}

bool ServerSupport::IsChannel(std::string_view name) const {
    return !name.empty() && m_channelTypes.find(name.front()) != std::string::npos;
}

bool ServerSupport::ModeTakesArgument(char mode, bool plus) const {
    if (m_prefixModes.find(mode) != std::string::npos ||
        m_listModes.find(mode) != std::string::npos ||
        m_argumentModes.find(mode) != std::string::npos) {
        return true;
    }
    // The fourth CHANMODES group is not stored, so its letters end here as false, like unknown
    // ones.
    return plus && m_setArgumentModes.find(mode) != std::string::npos;
}

} // namespace irc
