/*
 * Turns question text and names into plain word lists that can be compared word for word. Tags
 * give way to spaces, the text is split at spaces, and each word is trimmed, spelt out if it is a
 * contraction, dropped if it is an article, or parted from its possessive ending. Questions then
 * lose courtesy phrases and get their verb moved to second place, while names are only joined back
 * into one string. Both take the same splitting step, so a name and its mention in a question come
 * out alike. Nothing is kept between calls.
 */
#include "Words.h"

#include "TextCodec.h"

#include <array>

namespace answerd {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsEdgePunctuation(char c) {
    switch (c) {
    case '?':
    case '!':
    case ',':
    case ';':
    case ':':
    case '"':
    case '`':
    case '~':
        return true;
    default:
        return false;
    }
}

// Words with a digit may be arithmetic or decimals, so CleanWord spares their brackets,
// apostrophes and decimal points.
bool HoldsDigit(std::string_view word) {
    for (char c : word) {
        if (IsDigit(c))
            return true;
    }
    return false;
}

// Trims one raw word; may leave it empty.
std::string CleanWord(std::string_view word) {
    while (!word.empty() && IsEdgePunctuation(word.front()))
        word.remove_prefix(1);
    // "5!" is a factorial, not an exclamation.
    const bool factorial = word.size() > 1 && word.back() == '!' && IsDigit(word[word.size() - 2]);
    // The factorial test has to come before this loop, which strips the exclamation mark it looks
    // for. Periods go only from the end here, so a sentence's full stop is lost but the point in
    // "3.5" is not.
    while (!word.empty() && (IsEdgePunctuation(word.back()) || word.back() == '.'))
        word.remove_suffix(1);
    if (factorial)
        return std::string(word) + "!";
    const bool numeric = HoldsDigit(word);
    // "(peru)" becomes "peru", but "(3+4)" keeps both brackets, since losing them could change a
    // sum.
    if (!numeric) {
        while (!word.empty() && (word.front() == '(' || word.front() == '\''))
            word.remove_prefix(1);
        while (!word.empty() && (word.back() == ')' || word.back() == '\''))
            word.remove_suffix(1);
    }
    std::string out;
    out.reserve(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        // "d.c." -> "dc"; a period between digits is a decimal point and stays.
        if (c == '.' && !(numeric && i > 0 && IsDigit(word[i - 1])))
            continue;
        out += c;
    }
    return out;
}

struct Contraction {
    std::string_view word;
    std::string_view first;
    std::string_view second;
};

// Matched after CleanWord, against whole words in lower case. Forms without the apostrophe are
// listed only where they are no other word, so "its" stays as it is.
constexpr std::array<Contraction, 14> kContractions = {{
    {"what's", "what", "is"},
    {"whats", "what", "is"},
    {"who's", "who", "is"},
    {"whos", "who", "is"},
    {"where's", "where", "is"},
    {"wheres", "where", "is"},
    {"when's", "when", "is"},
    {"how's", "how", "is"},
    {"it's", "it", "is"},
    {"that's", "that", "is"},
    {"there's", "there", "is"},
    {"which's", "which", "is"},
    {"what're", "what", "are"},
    {"who're", "who", "are"},
}};

// Courtesy lead-ins, longest first, dropped from the start of a question.
constexpr std::array<std::string_view, 20> kLeadIns = {
    "can you please tell me",
    "could you please tell me",
    "would you please tell me",
    "i would like to know",
    "i'd like to know",
    "i want to know",
    "can you tell me",
    "could you tell me",
    "would you tell me",
    "do you know",
    "does anyone know",
    "please tell me",
    "tell me",
    "i wonder",
    "please",
    "hey",
    "ok",
    "okay",
    "so",
    "quick question",
};

// Compares whole words, so the lead-in "so" does not match "some". An empty phrase matches any
// list.
bool StartsWithWords(const std::vector<std::string>& words, std::string_view phrase) {
    std::size_t i = 0;
    while (!phrase.empty()) {
        const std::size_t space = phrase.find(' ');
        const std::string_view word = phrase.substr(0, space);
        if (i >= words.size() || words[i] != word)
            return false;
        ++i;
        phrase = space == std::string_view::npos ? std::string_view() : phrase.substr(space + 1);
    }
    return true;
}

// Counts spaces plus one, so the phrase must be non-empty with single spaces between its words.
std::size_t WordCount(std::string_view phrase) {
    std::size_t count = 1;
    for (char c : phrase)
        count += c == ' ';
    return count;
}

std::vector<std::string> SplitAndClean(std::string_view folded, bool splitPossessive) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < folded.size()) {
        while (pos < folded.size() && folded[pos] == ' ')
            ++pos;
        // The last word has no space after it; find then gives npos, which min turns into the end
        // of the text.
        const std::size_t end = std::min(folded.find(' ', pos), folded.size());
        if (end == pos)
            break;
        std::string word = CleanWord(folded.substr(pos, end - pos));
        pos = end;
        if (word.empty())
            continue;
        bool spelt = false;
        // Must run before the possessive split below, which would turn "what's" into "what" and
        // "'s" instead of "what" and "is".
        for (const Contraction& c : kContractions) {
            if (word == c.word) {
                words.emplace_back(c.first);
                words.emplace_back(c.second);
                spelt = true;
                break;
            }
        }
        if (spelt)
            continue;
        if (word == "a" || word == "an" || word == "the")
            continue;
        // The ending becomes a word of its own: "peru's capital" gives "peru", "'s", "capital".
        if (word.size() > 2 && word.compare(word.size() - 2, 2, "'s") == 0 && splitPossessive) {
            word.resize(word.size() - 2);
            words.push_back(std::move(word));
            words.emplace_back("'s");
            continue;
        }
        // CleanWord has already taken the last apostrophe from words without digits, so this
        // serves ones like "1990s'", which becomes "1990s".
        if (word.size() > 2 && word.compare(word.size() - 2, 2, "s'") == 0)
            word.pop_back();
        words.push_back(std::move(word));
    }
    return words;
}

} // namespace

// Markup pasted with a question ("<b>what is ...") is no part of it.
std::string WithoutTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a '<' closed within 32 characters counts as a tag; a lone less-than sign stays. The
        // space put in its place keeps "what<br>is" two words.
        const std::size_t close = text[i] == '<' ? text.find('>', i) : std::string_view::npos;
        if (close != std::string_view::npos && close - i <= 32) {
            out += ' ';
            i = close;
            continue;
        }
        out += text[i];
    }
    return out;
}

// Expects text that is already folded, since the word tables are in lower case.
std::vector<std::string> QuestionWords(std::string_view folded) {
    std::vector<std::string> words = SplitAndClean(WithoutTags(folded), true);
    // Starts over after each drop, so "hey can you tell me ..." loses both phrases. A question
    // that is nothing but a lead-in keeps its words, so this step never empties the list.
    for (bool dropped = true; dropped && !words.empty();) {
        dropped = false;
        for (std::string_view leadIn : kLeadIns) {
            if (StartsWithWords(words, leadIn) && words.size() > WordCount(leadIn)) {
                words.erase(words.begin(),
                            words.begin() + static_cast<std::ptrdiff_t>(WordCount(leadIn)));
                dropped = true;
                break;
            }
        }
    }
    if (words.size() > 1 && words.back() == "please")
        words.pop_back();
    // "(do you know) what the capital of peru is": the verb goes back after the question word.
    if (words.size() > 2) {
        const std::string& first = words.front();
        const std::string& last = words.back();
        const bool questionWord = first == "what" || first == "who" || first == "where" ||
                                  first == "when" || first == "which";
        const bool verb = last == "is" || last == "are" || last == "was" || last == "were";
        const bool verbSecond =
            words[1] == "is" || words[1] == "are" || words[1] == "was" || words[1] == "were";
        // Here only the last two words trade places, because "time" belongs with "what".
        if (questionWord && verb && !verbSecond && words[words.size() - 2] == "it") {
            // "what time it is" -> "what time is it"
            std::swap(words[words.size() - 2], words.back());
        } else if (questionWord && verb && !verbSecond) {
            // Copied first, because last refers to the element that pop_back destroys. With
            // articles already gone, "what capital of peru is" becomes "what is capital of peru".
            std::string moved = last;
            words.pop_back();
            words.insert(words.begin() + 1, std::move(moved));
        }
    }
    // "what time is it in tokyo right now": the time is always now.
    if (words.size() > 3 && words.back() == "now") {
        words.pop_back();
        if (words.back() == "right")
            words.pop_back();
    }
    return words;
}

// Joins the words from index from up to but not including to; a to past the end is cut back, and
// an empty range gives an empty string.
std::string JoinWords(const std::vector<std::string>& words, std::size_t from, std::size_t to) {
    std::string out;
    to = std::min(to, words.size());
    for (std::size_t i = from; i < to; ++i) {
        if (!out.empty())
            out += ' ';
        out += words[i];
    }
    return out;
}

// Folds the name itself, unlike QuestionWords. From the folded text "st. peter's" the key is "st
// peter 's", with the ending apart just as in a question's words.
std::string NameKey(std::string_view utf8Name) {
    return JoinWords(SplitAndClean(FoldForMatching(utf8Name), true));
}

} // namespace answerd
