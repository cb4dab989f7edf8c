/*
 * Turns a raw question into lower-case, single-spaced text and then cuts it down to what is asked
 * about. normalizeQuestion has to come first, because the word search and the lead-in removal
 * compare bytes as they stand and know only lower-case words. questionSubject works on a view and
 * copies nothing, so its result points into the caller's text. There is no shared state.
 */
#include "QuestionText.h"

#include <array>

namespace answerd {

namespace {

bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isLeadingPunctuation(char c) {
    // Not "(", "-", "+" or ".": an arithmetic question may start with them.
    switch (c) {
    case ' ':
    case ',':
    case ':':
    case ';':
    case '!':
    case '?':
    case '~':
    case '\'':
    case '"':
    case '`':
    case '>':
    case '@':
        return true;
    default:
        return false;
    }
}

bool isTrailingPunctuation(char c) {
    return c == ' ' || c == '?' || c == '!' || c == '.' || c == ',' || c == ';';
}

// A match counts only where no letter or digit touches it, so "whats" is replaced and "whatsoever"
// is not. The search goes on behind the inserted text, which is not examined again.
void replaceWord(std::string& text, std::string_view from, std::string_view to) {
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        const bool startOk = pos == 0 || !isAlnum(text[pos - 1]);
        const std::size_t end = pos + from.size();
        const bool endOk = end == text.size() || !isAlnum(text[end]);
        if (startOk && endOk) {
            text.replace(pos, from.size(), to);
            pos += to.size();
        } else {
            pos = end;
        }
    }
}

} // namespace

std::string normalizeQuestion(std::string_view question) {
    std::string out;
    out.reserve(question.size());
    for (char c : question) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            c = ' ';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        // Control bytes are already spaces here, so a tab beside a space collapses too.
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out += c;
    }
    std::size_t begin = 0;
    while (begin < out.size() && isLeadingPunctuation(out[begin]))
        ++begin;
    std::size_t end = out.size();
    // Stopping at begin keeps the length from going below zero: a question of punctuation only
    // ends up empty.
    while (end > begin && isTrailingPunctuation(out[end - 1]))
        --end;
    out = out.substr(begin, end - begin);
    replaceWord(out, "what's", "what is");
    replaceWord(out, "whats", "what is");
    replaceWord(out, "who's", "who is");
    replaceWord(out, "where's", "where is");
    replaceWord(out, "how's", "how is");
    return out;
}

bool containsWord(std::string_view text, std::string_view word) {
    if (word.empty())
        return false;
    std::size_t pos = 0;
    while ((pos = text.find(word, pos)) != std::string_view::npos) {
        const bool startOk = pos == 0 || !isAlnum(text[pos - 1]);
        const std::size_t end = pos + word.size();
        const bool endOk = end == text.size() || !isAlnum(text[end]);
        if (startOk && endOk)
            return true;
        // Moves on by one byte, since a good match may overlap the refused one: "a a" in "ba a a"
        // fails at 1 and fits at 3.
        ++pos;
    }
    return false;
}

bool consumePrefix(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix)
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

std::string_view questionSubject(std::string_view normalized) {
    static constexpr std::array<std::string_view, 24> leadIns = {
        "please ",
        "ornex ",
        "hey ",
        "so ",
        "can you tell me ",
        "could you tell me ",
        "would you tell me ",
        "do you know ",
        "tell me ",
        "i want to know ",
        "i would like to know ",
        "i wonder ",
        "what is ",
        "what are ",
        "what was ",
        "who is ",
        "calculate ",
        "compute ",
        "evaluate ",
        "solve ",
        "how much is ",
        "what does ",
        "tell me about ",
        "about ",
    };
    bool changed = true;
    // Lead-ins come in any order, so the list is run through until a whole pass removes nothing.
    // consumePrefix stands left of the ||, so it runs even when changed is already true.
    while (changed) {
        changed = false;
        for (std::string_view leadIn : leadIns)
            changed = consumePrefix(normalized, leadIn) || changed;
    }
    if (normalized.size() > 7 && normalized.substr(normalized.size() - 7) == " please")
        normalized.remove_suffix(7);
    return normalized;
}

bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace answerd
