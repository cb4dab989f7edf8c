/*
 * Corrects misspelt words by looking up hashes of words with one letter left out. Words and their
 * neighbour pairs are added first, Index then sorts them into flat arrays, and Readings searches
 * those arrays. A word's index in m_words is its id everywhere: the weights, the question flags,
 * the sorted order and the deletion entries all refer to it. Hash matches only propose candidates,
 * which are ranked after their true edit distance is measured. Load supplies the hunspell
 * dictionary, which widens what counts as known and helps to rank candidates.
 */
#include "Speller.h"

#include "core/Limits.h"

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <fstream>

namespace answerd {

namespace {

using ornex::limits::kSpellingChoices;
using ornex::limits::kSpellingDominance;
using ornex::limits::kSpellingLongestWord;
using ornex::limits::kSpellingReadings;
using ornex::limits::kSpellingShortestAnyWord;
using ornex::limits::kSpellingShortestWord;
using ornex::limits::kSpellingTwoEditsFrom;

// FNV-1a over the text with the letter at skip left out (none when skip is past its end).
std::uint32_t HashOf(std::string_view text, std::size_t skip = std::string_view::npos) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == skip)
            continue;
        // The cast keeps bytes above 127 from being sign-extended before the XOR; the unsigned
        // product wraps by design.
        hash = (hash ^ static_cast<unsigned char>(text[i])) * 16777619u;
    }
    return hash;
}

// The first word fills the upper half, so "charles darwin" and "darwin charles" are different
// pairs.
std::uint64_t PairHash(std::string_view first, std::string_view second) {
    return (static_cast<std::uint64_t>(HashOf(first)) << 32) | HashOf(second);
}

bool IsLetters(std::string_view word) {
    for (char c : word) {
        if (c < 'a' || c > 'z')
            return false;
    }
    return !word.empty();
}

// Edits (a letter put in, left out, replaced, or two neighbours swapped) between a and b;
// anything past limit counts as limit + 1.
int EditDistance(std::string_view a, std::string_view b, int limit) {
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    // Each letter of difference in length costs at least one edit, so the table need not be built.
    if (std::abs(n - m) > limit)
        return limit + 1;
    // d[i][j] is the cost of turning the first i letters of a into the first j of b; row and
    // column 0 are pure deletions and insertions.
    std::vector<std::vector<int>> d(static_cast<std::size_t>(n + 1),
                                    std::vector<int>(static_cast<std::size_t>(m + 1)));
    for (int i = 0; i <= n; ++i)
        d[i][0] = i;
    for (int j = 0; j <= m; ++j)
        d[0][j] = j;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two crossed neighbours cost one edit instead of two replacements: "captial" to
            // "capital" is 1. A swapped pair is not edited further, so "ca" to "abc" counts as 3.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return std::min(d[n][m], limit + 1);
}

int EditsAllowed(std::string_view word) {
    return word.size() >= kSpellingTwoEditsFrom ? 2 : 1;
}

template <typename Each> void ForEachPart(std::string_view words, Each each) {
    while (!words.empty()) {
        // Without a further space the rest of the text is the last part. An empty part, from a
        // leading or doubled space, is skipped, and the second min keeps remove_prefix within the
        // text.
        const std::size_t space = std::min(words.find(' '), words.size());
        if (space > 0)
            each(words.substr(0, space));
        words.remove_prefix(std::min(space + 1, words.size()));
    }
}

} // namespace

// Defined here, where Hunspell is a complete type: the header only declares it, and destroying the
// unique_ptr needs the full class.
Speller::Speller() = default;
Speller::~Speller() = default;

bool Speller::Load(const std::string& dictionary, std::string& error) {
    const std::string aff = dictionary + ".aff";
    const std::string dic = dictionary + ".dic";
    if (!std::ifstream(aff) || !std::ifstream(dic)) {
        error = "cannot read " + dic + " (Debian packages hunspell-en-us and libhunspell-dev)";
        return false;
    }
    m_dictionary = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
    return true;
}

std::uint32_t Speller::AddWord(std::string_view word, std::uint64_t weight) {
    // The id offered is the next free index; when the word is already there, emplace leaves its
    // old id in place. The three vectors must grow together, as one id indexes them all.
    const auto [found, added] =
        m_ids.emplace(std::string(word), static_cast<std::uint32_t>(m_words.size()));
    if (added) {
        m_words.emplace_back(word);
        m_weights.push_back(weight);
        m_questionWords.push_back(false);
    } else {
        m_weights[found->second] = std::max(m_weights[found->second], weight);
    }
    return found->second;
}

void Speller::AddWords(std::string_view words, std::uint64_t weight) {
    std::string_view previous;
    ForEachPart(words, [&](std::string_view part) {
        AddWord(part, weight);
        // "new york city" adds the pairs "new york" and "york city"; a single word adds none.
        if (!previous.empty())
            m_pairs.push_back(PairHash(previous, part));
        previous = part;
    });
}

// The flag also lands on a word that AddWords brought in earlier, and a later AddWords does not
// clear it.
void Speller::AddQuestionWord(std::string_view word, std::uint64_t weight) {
    m_questionWords[AddWord(word, weight)] = true;
}

void Speller::Index() {
    m_deletions.clear();
    for (std::uint32_t id = 0; id < m_words.size(); ++id) {
        const std::string& word = m_words[id];
        // Words one letter shorter than the shortest one corrected stay in, since a misspelling
        // may have a letter too many.
        if (word.size() + 1 < kSpellingShortestWord || !IsLetters(word))
            continue;
        // With the hash in the upper half, sorting puts all words sharing a hash side by side.
        // Dropping either "o" of "book" gives the same entry twice, which the unique below
        // removes.
        m_deletions.push_back(static_cast<std::uint64_t>(HashOf(word)) << 32 | id);
        for (std::size_t i = 0; i < word.size(); ++i)
            m_deletions.push_back(static_cast<std::uint64_t>(HashOf(word, i)) << 32 | id);
    }
    std::sort(m_deletions.begin(), m_deletions.end());
    m_deletions.erase(std::unique(m_deletions.begin(), m_deletions.end()), m_deletions.end());
    m_deletions.shrink_to_fit();
    std::sort(m_pairs.begin(), m_pairs.end());
    m_pairs.erase(std::unique(m_pairs.begin(), m_pairs.end()), m_pairs.end());
    m_pairs.shrink_to_fit();
    // Known words are looked up by binary search from now on; the map was for adding.
    m_sorted.resize(m_words.size());
    for (std::uint32_t id = 0; id < m_sorted.size(); ++id)
        m_sorted[id] = id;
    std::sort(m_sorted.begin(), m_sorted.end(),
              [&](std::uint32_t a, std::uint32_t b) { return m_words[a] < m_words[b]; });
    // Swapping with an empty map gives its memory back. From here AddWord would no longer find
    // existing words and would store them a second time.
    std::unordered_map<std::string, std::uint32_t>().swap(m_ids);
}

bool Speller::IsKnown(const std::string& word) const {
    const auto at =
        std::lower_bound(m_sorted.begin(), m_sorted.end(), word,
                         [&](std::uint32_t id, const std::string& w) { return m_words[id] < w; });
    return (at != m_sorted.end() && m_words[*at] == word) || IsDictionaryWord(word);
}

// Without a loaded dictionary only the added words count as known. The lock lets const calls from
// several threads share the one Hunspell object.
bool Speller::IsDictionaryWord(const std::string& word) const {
    if (!m_dictionary)
        return false;
    const std::lock_guard<std::mutex> lock(m_dictionaryLock);
    return m_dictionary->spell(word);
}

std::vector<Speller::Candidate> Speller::CandidatesFor(const std::vector<std::string>& words,
                                                       std::size_t at) const {
    const std::string& word = words[at];
    const int allowed = EditsAllowed(word);
    // Every known word that shares the word itself or one of its one-letter deletions with
    // the word: one edit on each side covers swaps, slips and most two-edit misspellings.
    std::vector<std::uint32_t> ids;
    // Id 0 is the smallest entry for a hash, so the search lands on the first of its run.
    // "captial" and "capital" meet here because both without their "t" are "capial".
    const auto collect = [&](std::uint32_t hash) {
        auto it = std::lower_bound(m_deletions.begin(), m_deletions.end(),
                                   static_cast<std::uint64_t>(hash) << 32);
        for (; it != m_deletions.end() && (*it >> 32) == hash; ++it)
            ids.push_back(static_cast<std::uint32_t>(*it & 0xFFFFFFFFu));
    };
    collect(HashOf(word));
    for (std::size_t i = 0; i < word.size(); ++i)
        collect(HashOf(word, i));
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

    std::vector<Candidate> candidates;
    for (std::uint32_t id : ids) {
        // A slip seldom hits the first letter, and a word new to the sources ("covid") is
        // not to be read as a known one that differs there ("bovid").
        const std::string& known = m_words[id];
        // Swapped first letters still count as the same start: "adrwin" may be read as "darwin".
        const bool sameStart =
            known.front() == word.front() ||
            (known.size() > 1 && word.size() > 1 && known[0] == word[1] && known[1] == word[0]);
        if (!sameStart || (word.size() < kSpellingShortestAnyWord && !m_questionWords[id]))
            continue;
        const int distance = EditDistance(word, m_words[id], allowed);
        // Sharing a deletion does not prove closeness: "xabc" and "abcy" share "abc" but are two
        // edits apart, and unrelated words may have equal hashes.
        if (distance == 0 || distance > allowed)
            continue;
        const auto pairs = [&](const std::string& a, const std::string& b) {
            return std::binary_search(m_pairs.begin(), m_pairs.end(), PairHash(a, b));
        };
        // The neighbours are taken as typed, so a neighbour that is itself misspelt normally gives
        // no support.
        const bool fits = (at > 0 && pairs(words[at - 1], m_words[id])) ||
                          (at + 1 < words.size() && pairs(m_words[id], words[at + 1]));
        candidates.push_back({id, distance, fits, IsDictionaryWord(m_words[id])});
    }
    // Weight decides only between candidates equal in distance, neighbour fit and dictionary
    // membership, so a very common word cannot beat a nearer one.
    std::sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        if (a.fitsNeighbour != b.fitsNeighbour)
            return a.fitsNeighbour;
        if (a.inDictionary != b.inDictionary)
            return a.inDictionary;
        return m_weights[a.word] > m_weights[b.word];
    });
    return candidates;
}

std::vector<Speller::Reading> Speller::Readings(const std::vector<std::string>& words) const {
    std::vector<Reading> readings{{words, {}}};
    for (std::size_t at = 0; at < words.size(); ++at) {
        const std::string& word = words[at];
        if (word.size() < kSpellingShortestWord || word.size() > kSpellingLongestWord ||
            !IsLetters(word) || IsKnown(word))
            continue;
        const std::vector<Candidate> candidates = CandidatesFor(words, at);
        // One word beyond repair gives up the whole question, including corrections already made
        // to earlier words.
        if (candidates.empty())
            return {};
        // The likeliest, and the next ones while they are about as likely: all are tried.
        const Candidate& first = candidates[0];
        std::vector<std::uint32_t> choices{first.word};
        for (std::size_t i = 1; i < candidates.size() && choices.size() < kSpellingChoices; ++i) {
            const Candidate& next = candidates[i];
            const bool asNear = next.distance == first.distance &&
                                next.fitsNeighbour == first.fitsNeighbour &&
                                next.inDictionary == first.inDictionary;
            // Candidates are sorted, so the first one that falls behind ends the search. Were the
            // dominance 3, weights 900 and 400 would both be kept, as 900 is less than 1200.
            if (!asNear || static_cast<double>(m_weights[first.word]) >=
                               kSpellingDominance * static_cast<double>(m_weights[next.word]))
                break;
            choices.push_back(next.word);
        }
        // Each reading so far is copied once per choice: choices a1, a2 and then b1, b2 give a1
        // b1, a1 b2, a2 b1, a2 b2. The cap therefore drops readings from the end, where the
        // earlier words have their less likely choices.
        std::vector<Reading> next;
        for (const Reading& reading : readings) {
            for (std::uint32_t choice : choices) {
                if (next.size() >= kSpellingReadings)
                    break;
                Reading changed = reading;
                changed.words[at] = m_words[choice];
                changed.changes.emplace_back(word, m_words[choice]);
                next.push_back(std::move(changed));
            }
        }
        readings = std::move(next);
    }
    // All readings have the same positions changed, so the first one tells whether anything was
    // corrected.
    if (readings.front().changes.empty())
        return {};
    return readings;
}

std::string Speller::ReadAsNote(const Reading& reading) {
    std::string note = "(read as: ";
    for (std::size_t i = 0; i < reading.changes.size(); ++i) {
        if (i > 0)
            note += ", ";
        // The escaped bytes are the UTF-8 form of the arrow.
        note += reading.changes[i].first + " \xE2\x86\x92 " + reading.changes[i].second;
    }
    return note + ")";
}

} // namespace answerd
