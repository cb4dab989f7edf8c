/*
 * Searches a line byte by byte for the nickname as a whole word. FindNick and MentionsNick share
 * one search helper, so the spans and the yes-or-no answer always agree. The neighbouring bytes
 * are checked before the case-folded comparison.
 */
#include "Highlight.h"

#include "AddressedQuestion.h"

namespace irc {

namespace {

// Reads text[at + i] unchecked, so the caller must ensure at + nick.size() <= text.size().
bool MatchesAt(std::string_view text, std::size_t at, std::string_view nick, CaseMapping mapping) {
    for (std::size_t i = 0; i < nick.size(); ++i) {
        if (FoldCase(text[at + i], mapping) != FoldCase(nick[i], mapping)) {
            return false;
        }
    }
    return true;
}

// The first word occurrence of nick at or after from; npos when there is none.
std::size_t FindFrom(std::string_view text, std::size_t from, std::string_view nick,
                     CaseMapping mapping) {
    if (nick.empty() || text.size() < nick.size()) {
        return std::string_view::npos;
    }
    for (std::size_t at = from; at + nick.size() <= text.size(); ++at) {
        // For "ornex" in "xornex ornex:", offset 1 fails on the "x" before it and offset 7
        // matches.
        if (at > 0 && IsNickByte(text[at - 1])) {
            continue;
        }
        const std::size_t end = at + nick.size();
        if (end < text.size() && IsNickByte(text[end])) {
            continue;
        }
        if (MatchesAt(text, at, nick, mapping)) {
            return at;
        }
    }
    return std::string_view::npos;
}

} // namespace

std::vector<NickSpan> FindNick(std::string_view text, std::string_view nick, CaseMapping mapping) {
    std::vector<NickSpan> spans;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = FindFrom(text, from, nick, mapping);
        if (at == std::string_view::npos) {
            return spans;
        }
        spans.push_back(NickSpan{at, nick.size()});
        // This always advances, because FindFrom never matches an empty nick; otherwise the loop
        // would not end.
        from = at + nick.size();
    }
}

bool MentionsNick(std::string_view text, std::string_view nick, CaseMapping mapping) {
    return FindFrom(text, 0, nick, mapping) != std::string_view::npos;
}

} // namespace irc
