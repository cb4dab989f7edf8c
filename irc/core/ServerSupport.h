// What the server says it supports in its 005 (RPL_ISUPPORT) lines, as far as the chat
// windows need it: member prefixes, case rules, nickname length, channel types, channel modes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "CaseMapping.h"
#include "IrcMessage.h"

namespace irc {

class ServerSupport {
public:
    // Until the server says otherwise: PREFIX=(ov)@+, CASEMAPPING=rfc1459, no nickname limit
    // known, CHANTYPES=#&+!, CHANMODES=beI,k,l,imnpst.
    ServerSupport();

    // Takes in the tokens of one 005 line ("005 me TOKEN TOKEN ... :are supported"); other
    // messages are ignored. "-TOKEN" puts the default back. A token whose value cannot be
    // read (PREFIX without matching modes and symbols, a NICKLEN that is no number) is
    // ignored, so the value before stays.
    void Apply(const IrcMessage& message);
    // One token, as "NAME" or "NAME=value" or "-NAME".
    void ApplyToken(std::string_view token);

    // Member prefixes, highest rank first: modes "ov" with symbols "@+".
    const std::string& PrefixModes() const { return m_prefixModes; }
    const std::string& PrefixSymbols() const { return m_prefixSymbols; }
    // Rank of a prefix symbol or mode (0 highest), or npos when it is none.
    std::size_t SymbolRank(char symbol) const { return m_prefixSymbols.find(symbol); }
    std::size_t ModeRank(char mode) const { return m_prefixModes.find(mode); }

    CaseMapping Mapping() const { return m_mapping; }
    // The longest nickname the server takes; 0 when it has not said.
    std::size_t NickLength() const { return m_nickLength; }
    const std::string& ChannelTypes() const { return m_channelTypes; }
    // The network's name (NETWORK); empty when the server has not said.
    const std::string& Network() const { return m_network; }
    // True when name begins with one of the channel types.
    bool IsChannel(std::string_view name) const;

    // Whether a channel mode letter takes an argument in a MODE line when set (plus) or
    // unset: list modes (CHANMODES A) and member prefixes always, B always, C only when set,
    // D and unknown letters never.
    bool ModeTakesArgument(char mode, bool plus) const;

    // Names compared and folded under the server's case rules.
    bool Same(std::string_view a, std::string_view b) const { return SameName(a, b, m_mapping); }
    std::string Fold(std::string_view name) const { return FoldCase(name, m_mapping); }

private:
    void SetPrefix(std::string_view value);
    void SetChannelModes(std::string_view value);

    std::string m_prefixModes;
    std::string m_prefixSymbols;
    CaseMapping m_mapping = CaseMapping::Rfc1459;
    std::size_t m_nickLength = 0;
    std::string m_channelTypes;
    std::string m_network;
    std::string m_listModes;        // CHANMODES A: a list, argument both ways
    std::string m_argumentModes;    // CHANMODES B: argument both ways
    std::string m_setArgumentModes; // CHANMODES C: argument only when set
};

} // namespace irc
