// The member lists of the channels the user is in, kept up to date from what the server
// sends: the names reply, JOIN, PART, QUIT, KICK, NICK and member MODE changes.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "IrcMessage.h"
#include "ServerSupport.h"

namespace irc {

// How many are in a channel, and how many of them are operators (a prefix at or above "@").
struct MemberCounts {
    std::size_t members = 0;
    std::size_t ops = 0;
};

class MemberLists {
public:
    // Takes in one received message. ownNick is the nickname in use when it arrived (before a
    // NICK of one's own takes effect). Returns the channels whose list changed, as they were
    // joined (for QUIT and NICK: every channel the nick was in, so their windows can say so).
    // - 353 gathers names for a channel that is joined; the 366 that follows replaces the whole
    //   list with them (each reply, the one after JOIN and every later one alike).
    // - JOIN of one's own starts an empty list for the channel; anyone else's adds them.
    // - PART and KICK remove the member; of one's own, the channel is forgotten.
    // - QUIT removes the nick from every channel; NICK renames it everywhere, prefixes kept.
    // - MODE sets or clears member prefixes ("+ov a b" and the like): which letters take an
    //   argument follows the server's CHANMODES and PREFIX.
    // Names, nicknames and channels, are compared under the server's case rules (servers
    // announce them before any join; see Refold for a change after one). A nick
    // that no server gives (empty, beginning with a prefix symbol or channel type, holding a space,
    // comma, "!" or "@") is never listed: shown with a prefix it would read as another.
    std::vector<std::string> Apply(const IrcMessage& message, std::string_view ownNick,
                                   const ServerSupport& support);

    // The list a channel window shows: each member once, with the prefix symbol of its
    // highest rank, ops first, then voices, then the rest, each group ordered by name under
    // the server's case rules; and the "@X" entry that every list holds once, among the ops.
    // Empty for a channel that is not joined.
    std::vector<std::string> Names(std::string_view channel, const ServerSupport& support) const;
    // The members of a channel without prefixes, in the same order, "@X" left out.
    std::vector<std::string> Nicks(std::string_view channel, const ServerSupport& support) const;

    // The members of a joined channel and its operators, "@X" not counted: a member holds
    // op rank when its highest prefix ranks at or above the op mode's ("~", "&" and "@" of
    // PREFIX=(qaohv)~&@%+). All zero for a channel that is not joined.
    MemberCounts Counts(std::string_view channel, const ServerSupport& support) const;

    // The joined channels that nick is in, as they were joined.
    std::vector<std::string> ChannelsOf(std::string_view nick, const ServerSupport& support) const;
    bool IsJoined(std::string_view channel, const ServerSupport& support) const;
    // Every joined channel, as joined.
    std::vector<std::string> Channels() const;

    // Files every name again under the server's case rules, after they changed (a 005 that
    // came after a join). Names that now fold alike are kept once.
    void Refold(const ServerSupport& support);

    // Forgets everything (the connection is gone).
    void Clear() { m_channels.clear(); }

private:
    struct Member {
        std::string nick;
        std::string symbols; // prefix symbols held, highest rank first
    };
    struct Channel {
        std::string name;                      // as joined
        std::map<std::string, Member> members; // by folded nick
        std::map<std::string, Member> pending; // of a names reply being gathered
    };

    Channel* Find(std::string_view channel, const ServerSupport& support);
    const Channel* Find(std::string_view channel, const ServerSupport& support) const;
    std::vector<const Member*> Sorted(const Channel& channel, const ServerSupport& support) const;

    void GatherNames(const IrcMessage& message, const ServerSupport& support);
    std::vector<std::string> ApplyMode(const IrcMessage& message, const ServerSupport& support);

    std::map<std::string, Channel> m_channels; // by folded name
};

} // namespace irc
