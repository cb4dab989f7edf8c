/*
 * Walks a decoded line once from left to right and records the range of each web address, IRC
 * address or channel name. FindLinks tests the current position for a scheme or a channel
 * character, runs forward to a character that EndsLink accepts, and lets TrimEnd give back closing
 * punctuation. The helpers hold no state, and the offsets count UTF-16 units of the caller's text,
 * so a result has meaning only together with that text.
 */
#include "LinkFinder.h"

#include <algorithm>
#include <array>

namespace irc {
namespace {

// Kept in lower case, because StartsWithNoCase folds the text but compares the prefix as it
// stands.
constexpr std::array<std::u16string_view, 4> kSchemes = {u"https://", u"http://", u"ircs://",
                                                         u"irc://"};

bool IsAsciiAlnum(char16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char16_t AsciiLower(char16_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::u16string_view text, std::size_t at, std::u16string_view prefix) {
    // The subtraction is unsigned, so at must not lie past the end of text.
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (AsciiLower(text[at + i]) != prefix[i])
            return false;
    }
    return true;
}

// Characters that end an address wherever they stand.
bool EndsLink(char16_t c) {
    if (c <= 0x20 || c == 0x7F || c == '<' || c == '>' || c == '"')
        return true;
    // Blanks and punctuation of the wide forms a Chinese sentence goes on with.
    return (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F) ||
           (c >= 0xFF00 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
           (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65);
}

bool IsTrailingPunctuation(char16_t c) {
    return c == '.' || c == ',' || c == ':' || c == ';' || c == '!' || c == '?' || c == '\'' ||
           c == '"' || c == '*';
}

char16_t OpeningOf(char16_t closing) {
    switch (closing) {
    case ')':
        return '(';
    case ']':
        return '[';
    case '}':
        return '{';
    default:
        return 0;
    }
}

// The end of a link that runs from begin up to end, with what users do not mean as part of
// it taken off its end.
std::size_t TrimEnd(std::u16string_view text, std::size_t begin, std::size_t end) {
    // Repeats because one cut can expose the next: from "a.b/c_(d))." the dot goes, then one ")"
    // because two stand against one "(", and "a.b/c_(d)" stays since its brackets balance.
    while (end > begin) {
        const char16_t last = text[end - 1];
        if (IsTrailingPunctuation(last)) {
            --end;
            continue;
        }
        const char16_t opening = OpeningOf(last);
        if (opening == 0)
            break;
        const auto part = text.substr(begin, end - begin);
        if (std::count(part.begin(), part.end(), opening) >=
            std::count(part.begin(), part.end(), last))
            break;
        --end;
    }
    return end;
}

bool StartsWord(std::u16string_view text, std::size_t at) {
    if (at == 0)
        return true;
    const char16_t before = text[at - 1];
    // EndsLink adds the wide punctuation, so a channel name right after a full-width comma is
    // found too.
    return before == ' ' || before == '\t' || before == '(' || before == '[' || before == '{' ||
           before == '<' || before == '"' || before == '\'' || EndsLink(before);
}

} // namespace

std::vector<FoundLink> FindLinks(std::u16string_view text, std::u16string_view channelTypes) {
    std::vector<FoundLink> links;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char16_t c = text[pos];
        // Zero stands for "no match here": a real body starts at least one unit after pos.
        std::size_t bodyStart = 0;
        FoundLink::Kind kind = FoundLink::Web;
        if (c == 'h' || c == 'H' || c == 'i' || c == 'I') {
            if (pos == 0 || !IsAsciiAlnum(text[pos - 1])) {
                for (std::u16string_view scheme : kSchemes) {
                    if (StartsWithNoCase(text, pos, scheme)) {
                        bodyStart = pos + scheme.size();
                        kind = scheme[0] == 'h' ? FoundLink::Web : FoundLink::Irc;
                        break;
                    }
                }
            }
        } else if (channelTypes.find(c) != std::u16string_view::npos && StartsWord(text, pos)) {
            bodyStart = pos + 1;
            kind = FoundLink::Channel;
        }
        if (bodyStart == 0) {
            ++pos;
            continue;
        }
        std::size_t end = bodyStart;
        while (end < text.size() && !EndsLink(text[end]) &&
               !(kind == FoundLink::Channel && text[end] == ','))
            ++end;
        end = TrimEnd(text, bodyStart, end);
        if (end == bodyStart) {
            pos = bodyStart;
            continue;
        }
        links.push_back({kind, pos, end});
        // Jumping to the end keeps links from overlapping: an address inside another one is not
        // reported again.
        pos = end;
    }
    return links;
}

} // namespace irc
