// The chat windows' cores on what a server sends: event texts, member lists, server support,
// control-code stripping, encoding choice and character walks, and the joins waiting for
// their reply.
//
// Input: the bytes the server sends, cut into lines by the line framer. Every shown text is
// one line and goes to a window that is named; the member lists stay sound (each member once
// under the case rules, ops first, "@X" once, every member's channels known) and bounded;
// stripping removes only code bytes and is done in one pass, the formatted reading's spans
// cover the same plain text and its links stay inside it; UTF-8 is chosen exactly for valid
// UTF-8; a prefix never ends inside a character. A join reply's channel is part of its line;
// a wait ends once, at a line that answers its channel.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "AddressedQuestion.h"
#include "ChannelName.h"
#include "ChatState.h"
#include "ControlCodes.h"
#include "FuzzSupport.h"
#include "Highlight.h"
#include "IrcMessage.h"
#include "JoinReply.h"
#include "JoinWaits.h"
#include "LineFramer.h"
#include "LinkFinder.h"
#include "LogFiles.h"
#include "TextEncoding.h"
#include "core/Limits.h"

namespace {

constexpr std::string_view kCodes("\x02\x03\x04\x0F\x11\x16\x1D\x1E\x1F\0", 10);
// Lists beyond this many members are checked at the end only, so a run stays fast.
constexpr std::size_t kCheckEachLineUpTo = 64;

bool IsValidUtf8Independent(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = fuzz::Utf8CharLength(text, at);
        if (length == 1 && static_cast<unsigned char>(text[at]) >= 0x80) {
            return false;
        }
        at += length;
    }
    return true;
}

void CheckStrip(std::string_view text) {
    const std::string shown = irc::StripControlCodes(text);
    FUZZ_CHECK(shown.find_first_of(kCodes) == std::string::npos);
    FUZZ_CHECK(irc::StripControlCodes(shown) == shown);
    // Only removed bytes: shown is text with some bytes left out, in order.
    std::size_t at = 0;
    for (char c : shown) {
        at = text.find(c, at);
        FUZZ_CHECK(at != std::string_view::npos);
        ++at;
    }
    // Bytes that are neither codes nor (hex) digits or commas (which may follow a code) all
    // stay.
    const auto mayFollowCode = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ||
               c == ',';
    };
    std::size_t kept = 0;
    for (char c : text) {
        if (kCodes.find(c) == std::string_view::npos && !mayFollowCode(c)) {
            ++kept;
        }
    }
    std::size_t keptShown = 0;
    for (char c : shown) {
        if (!mayFollowCode(c)) {
            ++keptShown;
        }
    }
    FUZZ_CHECK(keptShown == kept);
    // The formatted reading has the same plain text, its spans covering it in order.
    const irc::FormattedText<char> formatted = irc::ParseFormatting(text);
    FUZZ_CHECK(formatted.plain == shown);
    std::size_t spanEnd = 0;
    for (std::size_t i = 0; i < formatted.spans.size(); ++i) {
        const irc::StyledSpan& span = formatted.spans[i];
        FUZZ_CHECK(span.begin == spanEnd && span.end > span.begin);
        FUZZ_CHECK(i == 0 || formatted.spans[i - 1].style != span.style);
        spanEnd = span.end;
    }
    FUZZ_CHECK(spanEnd == shown.size());
    // Links of the plain text: in order, not overlapping, never empty past their first
    // character.
    const std::u16string wide(shown.begin(), shown.end());
    std::size_t linkEnd = 0;
    for (const irc::FoundLink& link : irc::FindLinks(wide, u"#&")) {
        FUZZ_CHECK(link.begin >= linkEnd && link.end > link.begin + 1 && link.end <= wide.size());
        linkEnd = link.end;
    }
}

void CheckPrefix(std::string_view text, std::size_t maxBytes, bool utf8) {
    const irc::TextEncoding encoding = utf8 ? irc::TextEncoding::Utf8 : irc::TextEncoding::Gbk;
    const std::size_t length = irc::PrefixLength(text, maxBytes, encoding);
    FUZZ_CHECK(length <= maxBytes && length <= text.size());
    FUZZ_CHECK(fuzz::IsBoundaryIn(utf8, text, length));
    if (length < text.size()) {
        FUZZ_CHECK(length + fuzz::CharLengthIn(utf8, text, length) > maxBytes);
        FUZZ_CHECK(irc::CharLength(text, length, encoding) ==
                   fuzz::CharLengthIn(utf8, text, length));
    }
}

// ordered: the server's prefixes and case rules have not changed since a channel was joined
// (names taken in under other prefixes keep the order those gave).
void CheckLists(const irc::ChatState& state, bool all, bool ordered) {
    const irc::ServerSupport& support = state.Support();
    const irc::MemberLists& lists = state.Lists();
    const std::vector<std::string> channels = lists.Channels();
    FUZZ_CHECK(channels.size() <= ornex::limits::kJoinedChannels);
    for (const std::string& channel : channels) {
        FUZZ_CHECK(lists.IsJoined(channel, support));
        const std::vector<std::string> nicks = lists.Nicks(channel, support);
        FUZZ_CHECK(nicks.size() <= ornex::limits::kChannelMembers);
        if (!all && nicks.size() > kCheckEachLineUpTo) {
            continue;
        }
        const std::vector<std::string> names = lists.Names(channel, support);
        FUZZ_CHECK(std::count(names.begin(), names.end(), "@X") == 1);
        const irc::MemberCounts counts = lists.Counts(channel, support);
        FUZZ_CHECK(counts.members == nicks.size() && counts.ops <= counts.members);
        FUZZ_CHECK(names.size() == nicks.size() + 1 ||
                   (names.size() == nicks.size() &&
                    std::find(nicks.begin(), nicks.end(), "X") != nicks.end()));
        if (!ordered) {
            continue;
        }
        // Ops first, then lower ranks, then the rest; by name within a rank.
        std::size_t lastRank = 0;
        std::string lastNick;
        for (const std::string& name : names) {
            FUZZ_CHECK(!name.empty());
            if (name == "@X" && support.SymbolRank('@') == std::string::npos) {
                continue; // placed first when the server has no "@" prefix
            }
            const std::size_t symbol = support.SymbolRank(name.front());
            const std::size_t rank =
                symbol == std::string::npos ? support.PrefixSymbols().size() : symbol;
            const std::string nick = symbol == std::string::npos ? name : name.substr(1);
            FUZZ_CHECK(rank >= lastRank);
            if (rank == lastRank && !lastNick.empty()) {
                FUZZ_CHECK(!irc::NameLess(nick, lastNick, support.Mapping()));
            }
            lastRank = rank;
            lastNick = nick;
        }
        std::vector<std::string> folded;
        for (const std::string& nick : nicks) {
            FUZZ_CHECK(!nick.empty());
            folded.push_back(support.Fold(nick));
            const std::vector<std::string> of = lists.ChannelsOf(nick, support);
            FUZZ_CHECK(std::find(of.begin(), of.end(), channel) != of.end());
        }
        std::sort(folded.begin(), folded.end());
        FUZZ_CHECK(std::adjacent_find(folded.begin(), folded.end()) == folded.end());
    }
}

const char* const kWaitingChannels[] = {"#a", " #B key", "&c", "#a"};

// open: the waits not ended yet; moved: those the server forwarded to another channel.
void CheckJoinRead(irc::JoinWaits& waits, std::vector<bool>& open, std::vector<bool>& moved,
                   const std::vector<std::string>& lines, std::string_view ownNick,
                   irc::CaseMapping mapping, irc::JoinWaits::Clock::time_point now) {
    for (const std::string& line : lines) {
        const irc::IrcMessage message = irc::SplitIrcMessage(line);
        const std::size_t before = waits.Size();
        const std::vector<irc::JoinWaits::Ended> ended = waits.Take(message, ownNick, mapping, now);
        std::size_t forwarded = 0;
        for (const irc::JoinWaits::Ended& end : ended) {
            FUZZ_CHECK(end.id < open.size() && open[end.id]);
            if (end.outcome == irc::JoinWaits::Ended::Forwarded) {
                ++forwarded;
                moved[end.id] = true;
                continue;
            }
            open[end.id] = false;
            if (end.outcome == irc::JoinWaits::Ended::GaveUp)
                continue;
            // Ended by this line, and for its channel.
            const irc::JoinReply reply = irc::ReadJoinReply(message, ownNick);
            FUZZ_CHECK(reply.kind == (end.outcome == irc::JoinWaits::Ended::Joined
                                          ? irc::JoinReply::Joined
                                          : irc::JoinReply::Refused));
            FUZZ_CHECK(moved[end.id] ||
                       irc::SameChannel(kWaitingChannels[end.id], reply.channel, mapping));
        }
        FUZZ_CHECK(waits.Size() + ended.size() - forwarded == before);
        const irc::JoinReply reply = irc::ReadJoinReply(message, ownNick);
        FUZZ_CHECK((reply.kind == irc::JoinReply::None) == reply.channel.empty());
        FUZZ_CHECK(reply.channel.empty() ||
                   (reply.channel.data() >= line.data() &&
                    reply.channel.data() + reply.channel.size() <= line.data() + line.size()));
    }
}

// The own nick's occurrences are words that fold to it, in order and apart; a logged text is
// stamped lines without control bytes; a window's log file stays three names deep whatever
// the window is called.
void CheckMentionAndLog(const irc::ShownEvent& event, std::string_view ownNick,
                        irc::CaseMapping mapping) {
    std::size_t after = 0;
    for (const irc::NickSpan& span : irc::FindNick(event.text, ownNick, mapping)) {
        FUZZ_CHECK(span.begin >= after && span.length == ownNick.size());
        FUZZ_CHECK(span.begin + span.length <= event.text.size());
        FUZZ_CHECK(irc::SameName(event.text.substr(span.begin, span.length), ownNick, mapping));
        FUZZ_CHECK(span.begin == 0 || !irc::IsNickByte(event.text[span.begin - 1]));
        after = span.begin + span.length;
        FUZZ_CHECK(after == event.text.size() || !irc::IsNickByte(event.text[after]));
    }
    const irc::LogStamp stamp{2026, 1, 2, 3, 4, 5};
    const std::string logged = irc::LogLines(event.text, stamp);
    for (std::size_t at = 0; at < logged.size();) {
        const std::size_t end = logged.find('\n', at);
        FUZZ_CHECK(end != std::string::npos);
        FUZZ_CHECK(logged.compare(at, 22, "[2026-01-02 03:04:05] ") == 0 && end > at + 22);
        for (std::size_t i = at; i < end; ++i) {
            const auto c = static_cast<unsigned char>(logged[i]);
            FUZZ_CHECK(c >= 0x20 && c != 0x7F);
        }
        at = end + 1;
    }
    const std::string path = irc::LogFilePath(event.window, event.window, mapping, stamp);
    FUZZ_CHECK(std::count(path.begin(), path.end(), '/') == 2);
    FUZZ_CHECK(path.front() != '.' && path.find("/.") == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsView(data, size);
    irc::ChatState state;
    std::string ownNick = "me";
    irc::LineFramer framer;
    std::minstd_rand rng = fuzz::RngFor(input);
    bool ordered = true;
    irc::JoinWaits waits(ornex::limits::kJoinReplyWait);
    irc::JoinWaits::Clock::time_point now{};
    std::vector<bool> open(std::size(kWaitingChannels), true);
    std::vector<bool> moved(std::size(kWaitingChannels), false);
    for (std::size_t id = 0; id < open.size(); ++id) {
        waits.Expect(id, kWaitingChannels[id], now);
    }

    for (std::string_view read : fuzz::SplitReads(input, irc::LineFramer::kMaxRead, rng)) {
        const std::vector<std::string> lines = framer.Feed(read);
        now += std::chrono::seconds(rng() % 60);
        CheckJoinRead(waits, open, moved, lines, ownNick, state.Support().Mapping(), now);
        for (const std::string& line : lines) {
            const irc::IrcMessage message = irc::SplitIrcMessage(line);
            if (message.command == "005" && !state.Lists().Channels().empty()) {
                ordered = false;
            }
            const irc::TakenLine taken = state.Take(message, ownNick);
            // Read from the message itself: tags are UTF-8 whatever the text is in.
            const bool utf8 = IsValidUtf8Independent(message.untagged);
            FUZZ_CHECK(taken.encoding == (utf8 ? irc::TextEncoding::Utf8 : irc::TextEncoding::Gbk));
            for (const irc::ShownEvent& event : taken.shown) {
                FUZZ_CHECK(event.text.find_first_of(std::string_view("\r\n", 2)) ==
                           std::string::npos);
                FUZZ_CHECK((event.place == irc::ShownEvent::ServerWindow) == event.window.empty());
                CheckMentionAndLog(event, ownNick, state.Support().Mapping());
            }
            for (const std::string& channel : taken.listsChanged) {
                FUZZ_CHECK(!channel.empty());
            }
            // A topic is kept for joined channels only, and holds no line end.
            for (const std::string& channel : taken.topicsChanged) {
                FUZZ_CHECK(state.Lists().IsJoined(channel, state.Support()));
                FUZZ_CHECK(state.Topic(channel).find_first_of(std::string_view("\r\n", 2)) ==
                           std::string::npos);
            }
            CheckLists(state, false, ordered);
            CheckStrip(line);
            CheckPrefix(line, rng() % (line.size() + 2), true);
            CheckPrefix(line, rng() % (line.size() + 2), false);

            // The windows follow their own renames, as the server window does.
            const std::string_view nick = message.prefix.substr(0, message.prefix.find('!'));
            if (message.command == "NICK" && !message.params.empty() &&
                !message.params[0].empty() && state.Support().Same(nick, ownNick)) {
                ownNick = std::string(message.params[0]);
            }
        }
    }
    CheckLists(state, true, ordered);
    return 0;
}
