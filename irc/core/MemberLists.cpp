/*
 * Tracks who is in each joined channel, and with which prefix symbols, from the messages the
 * server sends. Apply takes one message at a time, changes the lists and returns the names of the
 * channels it touched; the other public queries only read. Channels and members are stored under
 * names folded by the server's case rules, while the spelling to show is kept beside the key. The
 * rules come in with each call, so after a change of case mapping Refold has to run before lookups
 * match again. Names replies collect in pending and replace the members only when the list ends.
 */
#include "MemberLists.h"

#include <algorithm>

#include "core/Limits.h"

namespace irc {
namespace {

using ornex::limits::kChannelMembers;
using ornex::limits::kJoinedChannels;

// Names adds this entry when no member is shown that way; it is not stored in the lists, so Nicks
// and Counts do not include it.
constexpr std::string_view kAlwaysListed = "X"; // shown as "@X"

// The channel of an argument as windows may hold it: leading spaces dropped, up to a space.
std::string_view ChannelPart(std::string_view channel) {
    // The result is a view into the argument; a name of spaces only gives an empty one.
    const std::size_t start = channel.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return {};
    }
    channel.remove_prefix(start);
    return channel.substr(0, channel.find(' '));
}

std::string_view PrefixNick(std::string_view prefix) {
    // Without a "!" find returns npos, and substr then yields the whole prefix.
    return prefix.substr(0, prefix.find('!'));
}

// Each name of a comma-separated list.
std::vector<std::string_view> SplitCommas(std::string_view list) {
    std::vector<std::string_view> items;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        // A comma at the front means an empty item, which is skipped: "#a,,#b" gives two names.
        if (comma != 0) {
            items.push_back(list.substr(0, comma));
        }
        list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
    }
    return items;
}

// Adds a symbol to a set kept highest rank first; no symbol twice.
void AddSymbol(std::string& symbols, char symbol, const ServerSupport& support) {
    if (symbols.find(symbol) != std::string::npos) {
        return;
    }
    symbols += symbol;
    // The order matters to Rank and Names, which look at the first symbol only and take it for the
    // highest.
    std::sort(symbols.begin(), symbols.end(),
              [&](char a, char b) { return support.SymbolRank(a) < support.SymbolRank(b); });
}

void RemoveSymbol(std::string& symbols, char symbol) {
    symbols.erase(std::remove(symbols.begin(), symbols.end(), symbol), symbols.end());
}

// A nick a list can hold: shown after a prefix symbol, it must not read as one itself.
bool IsMemberNick(std::string_view nick, const ServerSupport& support) {
    // The empty test has to come first, as front() needs a character. The refused characters would
    // make the nick ambiguous in a names list, a comma list or a nick!user@host prefix.
    return !nick.empty() && support.SymbolRank(nick.front()) == std::string::npos &&
           !support.IsChannel(nick) && nick.find_first_of(" ,!@") == std::string_view::npos;
}

std::size_t Rank(std::string_view symbols, const ServerSupport& support) {
    // A member without symbols gets npos, the largest value, and so sorts behind everyone who has
    // a rank.
    return symbols.empty() ? std::string::npos : support.SymbolRank(symbols.front());
}

} // namespace

// Looks up the folded channel part, so " #Chan" finds the entry stored for "#chan". The pointer is
// good until that channel is erased or Refold replaces the map.
MemberLists::Channel* MemberLists::Find(std::string_view channel, const ServerSupport& support) {
    const auto found = m_channels.find(support.Fold(ChannelPart(channel)));
    return found == m_channels.end() ? nullptr : &found->second;
}

const MemberLists::Channel* MemberLists::Find(std::string_view channel,
                                              const ServerSupport& support) const {
    const auto found = m_channels.find(support.Fold(ChannelPart(channel)));
    return found == m_channels.end() ? nullptr : &found->second;
}

// The names returned are spelled as they were at the own JOIN, and one can appear twice when the
// message lists a channel twice. An unknown or unusable message returns an empty list.
std::vector<std::string> MemberLists::Apply(const IrcMessage& message, std::string_view ownNick,
                                            const ServerSupport& support) {
    const std::string_view command = message.command;
    const std::vector<std::string_view>& params = message.params;
    const std::string_view nick = PrefixNick(message.prefix);
    // While the own nick is still empty nothing counts as own, not even a message with an empty
    // prefix.
    const bool own = !ownNick.empty() && support.Same(nick, ownNick);
    std::vector<std::string> changed;

    // Reports no change: the names go to pending, and the visible list stays as it was until 366.
    if (command == "353") {
        GatherNames(message, support);
    } else if (command == "366" && params.size() >= 2) {
        if (Channel* channel = Find(params[1], support)) {
            // Replaces the whole list, so members missing from the reply disappear. The clear() is
            // needed because a moved-from map has no guaranteed content.
            channel->members = std::move(channel->pending);
            channel->pending.clear();
            changed.push_back(channel->name);
        }
    } else if (command == "JOIN" && !params.empty() && IsMemberNick(nick, support)) {
        for (std::string_view name : SplitCommas(params[0])) {
            // Only a channel name is joined; a space would end it wherever it is looked up.
            if (!support.IsChannel(name) || name.find(' ') != std::string_view::npos) {
                continue;
            }
            Channel* channel = Find(name, support);
            // Only the own JOIN creates a channel; someone else's JOIN to an unknown one is passed
            // over, and so is an own one beyond kJoinedChannels.
            if (own && !channel && m_channels.size() < kJoinedChannels) {
                Channel fresh;
                fresh.name = std::string(name);
                channel = &m_channels.emplace(support.Fold(name), std::move(fresh)).first->second;
            }
            if (!channel) {
                continue;
            }
            // Joining again starts from an empty list, so members and half-gathered names of an
            // earlier stay do not linger.
            if (own) {
                channel->members.clear();
                channel->pending.clear();
            }
            if (channel->members.size() < kChannelMembers) {
                // emplace leaves an existing entry alone, so a repeated JOIN does not wipe the
                // member's symbols.
                channel->members.emplace(support.Fold(nick), Member{std::string(nick), {}});
            }
            changed.push_back(channel->name);
        }
    } else if ((command == "PART" && !params.empty()) ||
               (command == "KICK" && params.size() >= 2)) {
        // In a KICK the prefix is the one who kicks; the one who goes is the second parameter.
        const std::string_view who = command == "KICK" ? params[1] : nick;
        const bool leaving = !ownNick.empty() && support.Same(who, ownNick);
        for (std::string_view name : SplitCommas(params[0])) {
            Channel* channel = Find(name, support);
            if (!channel) {
                continue;
            }
            // The name is copied before the erase below, which destroys the channel it is read
            // from.
            changed.push_back(channel->name);
            if (leaving) {
                // Once the own nick is out, the whole channel is forgotten. The key is made
                // exactly as Find makes it, or the erase would miss.
                m_channels.erase(support.Fold(ChannelPart(name)));
            } else {
                channel->members.erase(support.Fold(who));
            }
        }
    } else if (command == "QUIT" ||
               (command == "NICK" && !params.empty() && IsMemberNick(params[0], support))) {
        // Neither QUIT nor NICK names a channel, so every channel is searched for the old nick.
        const std::string key = support.Fold(nick);
        for (auto& [folded, channel] : m_channels) {
            const auto member = channel.members.find(key);
            if (member == channel.members.end()) {
                continue;
            }
            changed.push_back(channel.name);
            // Taken out before the old entry is erased, so that the symbols survive the change of
            // nick.
            Member kept = std::move(member->second);
            // Erasing comes before inserting because both keys can be equal: for "bob" to "Bob"
            // the reverse order would delete the renamed member.
            channel.members.erase(member);
            if (command == "NICK") {
                kept.nick = std::string(params[0]);
                // Overwrites an entry already stored under the new nick, so the renamed member's
                // symbols win.
                channel.members.insert_or_assign(support.Fold(params[0]), std::move(kept));
            }
        }
    } else if (command == "MODE") {
        changed = ApplyMode(message, support);
    }
    return changed;
}

void MemberLists::GatherNames(const IrcMessage& message, const ServerSupport& support) {
    // 353: me [type] channel :names. The channel is the last parameter but one.
    const std::vector<std::string_view>& params = message.params;
    if (params.size() < 3) {
        return;
    }
    // Counting from the end works with and without the type: in "me = #c :@bob ann" and in "me #c
    // :@bob ann" the channel is last but one.
    Channel* channel = Find(params[params.size() - 2], support);
    if (!channel) {
        return;
    }
    std::string_view names = params.back();
    // The cap bounds what one reply, or several in a row, can pile up before 366 arrives.
    while (!names.empty() && channel->pending.size() < kChannelMembers) {
        const std::size_t start = names.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            break;
        }
        names.remove_prefix(start);
        std::string_view name = names.substr(0, names.find(' '));
        names.remove_prefix(name.size());

        Member member;
        // A server may send several symbols: "@+bob" gives the symbols "@+" and the nick "bob". A
        // name made of symbols only ends up empty and is refused below.
        while (!name.empty() && support.SymbolRank(name.front()) != std::string::npos) {
            AddSymbol(member.symbols, name.front(), support);
            name.remove_prefix(1);
        }
        name = PrefixNick(name); // a server may send nick!user@host
        if (!IsMemberNick(name, support)) {
            continue;
        }
        member.nick = std::string(name);
        channel->pending.insert_or_assign(support.Fold(name), std::move(member));
    }
}

std::vector<std::string> MemberLists::ApplyMode(const IrcMessage& message,
                                                const ServerSupport& support) {
    // MODE channel modes [arguments...]: each letter that takes an argument takes the next.
    const std::vector<std::string_view>& params = message.params;
    std::vector<std::string> changed;
    if (params.size() < 2) {
        return changed;
    }
    Channel* channel = Find(params[0], support);
    if (!channel) {
        return changed;
    }
    // Index of the next unused argument; 0 is the channel and 1 the mode letters.
    std::size_t next = 2;
    bool plus = true;
    bool any = false;
    for (char letter : params[1]) {
        if (letter == '+' || letter == '-') {
            plus = letter == '+';
            continue;
        }
        // The sign is passed along because it can decide the matter: "+l" takes a limit, "-l"
        // takes nothing.
        if (!support.ModeTakesArgument(letter, plus)) {
            continue;
        }
        if (next >= params.size()) {
            break;
        }
        // The argument is used up before the rank is checked, so that other modes keep the count
        // right: in "+lo 5 bob" the "l" takes "5", has no rank, and "o" then gets "bob".
        const std::string_view argument = params[next++];
        const std::size_t rank = support.ModeRank(letter);
        if (rank == std::string::npos) {
            continue;
        }
        const auto member = channel->members.find(support.Fold(argument));
        if (member == channel->members.end()) {
            continue;
        }
        // Mode letters and symbols share one index: the rank of the letter is the position of its
        // symbol.
        const char symbol = support.PrefixSymbols()[rank];
        if (plus) {
            AddSymbol(member->second.symbols, symbol, support);
        } else {
            RemoveSymbol(member->second.symbols, symbol);
        }
        any = true;
    }
    // However many letters applied, the channel is reported once.
    if (any) {
        changed.push_back(channel->name);
    }
    return changed;
}

// The pointers lead into channel.members and hold only as long as those entries are not erased or
// replaced.
std::vector<const MemberLists::Member*> MemberLists::Sorted(const Channel& channel,
                                                            const ServerSupport& support) const {
    std::vector<const Member*> sorted;
    sorted.reserve(channel.members.size());
    for (const auto& entry : channel.members) {
        sorted.push_back(&entry.second);
    }
    std::sort(sorted.begin(), sorted.end(), [&](const Member* a, const Member* b) {
        const std::size_t rankA = Rank(a->symbols, support);
        const std::size_t rankB = Rank(b->symbols, support);
        if (rankA != rankB) {
            return rankA < rankB;
        }
        return NameLess(a->nick, b->nick, support.Mapping());
    });
    return sorted;
}

// Gives the list as shown, by rank and then by name, each nick with its highest symbol only: a
// member with "@+" appears as "@bob".
std::vector<std::string> MemberLists::Names(std::string_view channelName,
                                            const ServerSupport& support) const {
    std::vector<std::string> names;
    const Channel* channel = Find(channelName, support);
    if (!channel) {
        return names;
    }
    struct Entry {
        std::size_t rank;
        // A view into the stored member or the constant, used for sorting so that the symbol in
        // shown does not affect the order by name.
        std::string_view nick;
        std::string shown;
    };
    std::vector<Entry> entries;
    entries.reserve(channel->members.size() + 1);
    bool alwaysShown = false;
    for (const auto& [folded, member] : channel->members) {
        std::string shown = member.symbols.substr(0, 1) + member.nick;
        // Compares symbol and nick exactly, so a member X without "@" does not count and is listed
        // beside the added entry.
        alwaysShown = alwaysShown || shown == "@X";
        entries.push_back({Rank(member.symbols, support), member.nick, std::move(shown)});
    }
    if (!alwaysShown) {
        // An op named X; first of all when the server's prefixes have no "@".
        const std::size_t rank = support.SymbolRank('@');
        entries.push_back({rank == std::string::npos ? 0 : rank, kAlwaysListed, "@X"});
    }
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.rank != b.rank) {
            return a.rank < b.rank;
        }
        return NameLess(a.nick, b.nick, support.Mapping());
    });
    names.reserve(entries.size());
    for (Entry& entry : entries) {
        names.push_back(std::move(entry.shown));
    }
    return names;
}

// Holds stored members only, without symbols, in the order of Sorted.
std::vector<std::string> MemberLists::Nicks(std::string_view channelName,
                                            const ServerSupport& support) const {
    std::vector<std::string> nicks;
    if (const Channel* channel = Find(channelName, support)) {
        for (const Member* member : Sorted(*channel, support)) {
            nicks.push_back(member->nick);
        }
    }
    return nicks;
}

MemberCounts MemberLists::Counts(std::string_view channelName, const ServerSupport& support) const {
    MemberCounts counts;
    const Channel* channel = Find(channelName, support);
    if (!channel) {
        return counts;
    }
    const std::size_t opRank = support.ModeRank('o');
    for (const auto& entry : channel->members) {
        ++counts.members;
        const std::size_t rank = Rank(entry.second.symbols, support);
        // A lower rank is higher: with the prefixes "~&@%+" the op rank is 2, so "~", "&" and "@"
        // count and "%" does not. Without the npos test, a server lacking mode "o" would have
        // every member counted, as npos <= npos holds.
        if (opRank != std::string::npos && rank <= opRank) {
            ++counts.ops;
        }
    }
    return counts;
}

// The result follows the order of the folded channel names, not that of joining.
std::vector<std::string> MemberLists::ChannelsOf(std::string_view nick,
                                                 const ServerSupport& support) const {
    std::vector<std::string> channels;
    const std::string key = support.Fold(nick);
    for (const auto& entry : m_channels) {
        if (entry.second.members.count(key) > 0) {
            channels.push_back(entry.second.name);
        }
    }
    return channels;
}

bool MemberLists::IsJoined(std::string_view channel, const ServerSupport& support) const {
    return Find(channel, support) != nullptr;
}

// Keys are made anew from the kept spelling, since an old folded key no longer tells which letters
// it came from. Under the rfc1459 rules "[" and "{" are one letter, under ascii two.
void MemberLists::Refold(const ServerSupport& support) {
    std::map<std::string, Channel> channels;
    for (auto& [oldKey, channel] : m_channels) {
        std::map<std::string, Member> members;
        for (auto& [oldNick, member] : channel.members) {
            // If two nicks become equal under the new rules, emplace keeps the first and drops the
            // other; channels below are treated alike.
            members.emplace(support.Fold(member.nick), std::move(member));
        }
        channel.members = std::move(members);
        // Gathered names are still keyed by the old rules, so they are discarded and not carried
        // over.
        channel.pending.clear();
        const std::string key = support.Fold(channel.name);
        channels.emplace(key, std::move(channel));
    }
    m_channels = std::move(channels);
}

std::vector<std::string> MemberLists::Channels() const {
    std::vector<std::string> channels;
    for (const auto& entry : m_channels) {
        channels.push_back(entry.second.name);
    }
    return channels;
}

} // namespace irc
