/*
 * Answers what a word means, who a person was and whether one thing is a kind of another from
 * WordNet's text files. Load must come first: it keeps the data files whole in memory and parses
 * the indexes into entries that hold byte offsets. FindEntry takes words to an entry, and SynsetAt
 * parses the data line at one of its offsets each time it is asked. Define, Person and KindOf
 * build on these two, and Answer picks between them by the kind of question. Question words are
 * expected in lower case, as the index is searched without changing their case.
 */
#include "WordNetSource.h"

#include "DataFiles.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <set>
#include <tuple>

namespace answerd {

namespace {

// The tables indexed by part of speech, these two and the suffix rules in FindEntry, must follow
// the order of the Pos values: noun, verb, adjective, adverb.
constexpr std::array<const char*, WordNetSource::PosCount> kPosFile = {"noun", "verb", "adj",
                                                                       "adv"};
constexpr std::array<const char*, WordNetSource::PosCount> kPosName = {"noun", "verb", "adjective",
                                                                       "adverb"};
constexpr int kPersonLexFile = 18; // noun.person
constexpr int kAnimalLexFile = 5;  // noun.animal
constexpr int kPlantLexFile = 20;  // noun.plant
// Hypernym steps searched for "is a X a Y": deeper than any chain in WordNet.
constexpr int kHypernymDepth = 24;

// Takes the next field off the front of line and leaves the rest for the next call, which skips
// the leading spaces. At the end it gives an empty view. The view points into the caller's text
// and lives no longer than that.
std::string_view NextField(std::string_view& line) {
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    const std::size_t space = std::min(line.find(' '), line.size());
    const std::string_view field = line.substr(0, space);
    line.remove_prefix(space);
    return field;
}

std::string Spaced(std::string_view word) {
    std::string out(word);
    for (char& c : out)
        c = c == '_' ? ' ' : c;
    // Adjectives carry a marker such as "(a)" or "(p)".
    const std::size_t paren = out.find('(');
    if (paren != std::string::npos && paren > 0)
        out.resize(paren);
    return out;
}

std::string Underscored(std::string_view words) {
    std::string out(words);
    for (char& c : out)
        c = c == ' ' ? '_' : c;
    return out;
}

// Strictly longer, so that cutting the ending off never leaves an empty word: "men" itself does
// not match the rule for "men".
bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() > end.size() && text.substr(text.size() - end.size()) == end;
}

std::string Lowered(std::string text) {
    for (char& c : text)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

// The name a person is best known by: one that holds the words asked for, without a title
// ("George Washington" rather than "President Washington"), first name and surname rather
// than the surname alone.
std::string FullName(const WordNetSource::Synset& synset, std::string_view asked = {}) {
    static constexpr std::string_view titles[] = {
        "president", "sir", "saint", "st", "king",    "queen", "pope", "general", "lord",    "lady",
        "madame",    "mr",  "mrs",   "dr", "emperor", "czar",  "tsar", "prince",  "princess"};
    // asked must be in lower case, as it is searched in the lowered names. Holding it is worth
    // 100, having no title 50 and each word up to three 10, so the asked words outweigh the rest
    // together. For "washington", "George Washington" scores 170, "Washington" 160 and "President
    // Washington" 120. Equal scores go to the longer name, and a synset without words gives an
    // empty one.
    std::string best;
    int bestScore = -1;
    for (const std::string& word : synset.words) {
        const std::string lower = Lowered(word);
        const std::string first = lower.substr(0, lower.find(' '));
        bool titled = false;
        for (std::string_view title : titles)
            titled = titled || first == title;
        const int words = 1 + static_cast<int>(std::count(lower.begin(), lower.end(), ' '));
        const int score = (asked.empty() || lower.find(asked) != std::string::npos ? 100 : 0) +
                          (titled ? 0 : 50) + std::min(words, 3) * 10;
        if (score > bestScore || (score == bestScore && word.size() > best.size())) {
            best = word;
            bestScore = score;
        }
    }
    return best;
}

// Years as text with the era kept, such as "384 BC". An empty string means that no year could be
// read from the gloss.
struct Years {
    std::string born;
    std::string died;
    bool approximate = false; // "circa", "about"
};

// A year as a signed number: "384 BC" -> -384.
int SignedYear(const std::string& year) {
    const int number = std::atoi(year.c_str());
    return year.find("BC") != std::string::npos ? -number : number;
}

// "(1879-1955)", "(384-322 BC)", "(born 1942)", "(born in 1930)", "(circa 1340-1400)"
Years YearsOf(const std::string& gloss) {
    Years years;
    const std::size_t close = gloss.rfind(')');
    const std::size_t open = gloss.rfind('(', close);
    if (close == std::string::npos || open == std::string::npos)
        return years;
    std::string inside = gloss.substr(open + 1, close - open - 1);
    if (inside.find_first_of("0123456789") == std::string::npos)
        return years;
    std::string era;
    // The era is written once but belongs to both years: "384-322 BC" becomes "384 BC" and "322
    // BC".
    for (std::string_view suffix : {" BC", " BCE", " AD"}) {
        if (EndsWith(inside, suffix)) {
            era = std::string(suffix);
            inside.resize(inside.size() - suffix.size());
        }
    }
    // "born in " must come before "born ", which would also match "born in 1930", find "in" where
    // digits are needed and return without a year. A birth year alone ends the reading, while
    // "circa " and "about " are cut off and the range behind them is still read.
    for (std::string_view prefix : {"born in ", "born ", "circa ", "about "}) {
        if (inside.rfind(prefix, 0) == 0) {
            if (prefix.substr(0, 4) == "born") {
                if (inside.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
                    years.born = inside.substr(prefix.size()) + era;
                return years;
            }
            inside.erase(0, prefix.size());
            years.approximate = true;
        }
    }
    const std::size_t dash = inside.find('-');
    if (dash == std::string::npos)
        return years;
    const std::string first = inside.substr(0, dash);
    const std::string second = inside.substr(dash + 1);
    const auto digitsOnly = [](const std::string& s) {
        return !s.empty() && s.size() <= 4 &&
               s.find_first_not_of("0123456789") == std::string::npos;
    };
    // Both sides must be one to four digits or neither is used, so born and died are set together
    // here.
    if (digitsOnly(first) && digitsOnly(second)) {
        years.born = first + era;
        years.died = second + era;
    }
    return years;
}

} // namespace

// Cuts the gloss at its first quoted example and trims the end. A gloss that opens with a quote
// has only examples and gives an empty string, which Define takes as nothing to say.
std::string DefinitionOf(const std::string& gloss) {
    std::string out = gloss;
    const std::size_t quote = out.find("; \"");
    if (quote != std::string::npos)
        out.resize(quote);
    else if (!out.empty() && out.front() == '"')
        out.clear();
    while (!out.empty() && (out.back() == ' ' || out.back() == ';'))
        out.pop_back();
    return out;
}

// Reads the four parts of speech in turn. Data and index files are required; an exception file may
// be absent, and FindEntry then has only its suffix rules for inflected forms of that part.
bool WordNetSource::Load(const std::string& dir, std::string& error) {
    for (int pos = 0; pos < PosCount; ++pos) {
        const std::string name = kPosFile[static_cast<std::size_t>(pos)];
        auto data = ReadWholeFile(dir + "/data." + name);
        auto index = ReadWholeFile(dir + "/index." + name);
        auto exceptions = ReadWholeFile(dir + "/" + name + ".exc");
        if (!data || !index) {
            error = "cannot read " + dir + "/data." + name + " (Debian package wordnet-base)";
            return false;
        }
        // Kept byte for byte, because the offsets in the index and in the pointers are positions
        // in this text.
        m_data[static_cast<std::size_t>(pos)] = std::move(*data);
        auto& entries = m_index[static_cast<std::size_t>(pos)];
        std::string_view text = *index;
        while (!text.empty()) {
            const std::size_t end = std::min(text.find('\n'), text.size());
            std::string_view line = text.substr(0, end);
            text.remove_prefix(std::min(end + 1, text.size()));
            if (line.empty() || line.front() == ' ')
                continue;
            const std::string lemma(NextField(line));
            NextField(line); // part of speech
            // An index line runs: lemma, part of speech, number of senses, number of pointer
            // kinds, that many symbols, the sense count again, the tagged count, then one offset
            // per sense. The symbols vary in number and must be skipped exactly to reach the rest.
            const int senses = std::atoi(std::string(NextField(line)).c_str());
            const int pointerKinds = std::atoi(std::string(NextField(line)).c_str());
            for (int i = 0; i < pointerKinds; ++i)
                NextField(line);
            NextField(line); // the sense count again
            Entry entry;
            entry.taggedSenses = std::atoi(std::string(NextField(line)).c_str());
            for (int i = 0; i < senses; ++i) {
                const std::string_view offset = NextField(line);
                // Fewer offsets than announced end the list early, so an entry can be without any;
                // callers test for that before they use front().
                if (offset.empty())
                    break;
                entry.offsets.push_back(static_cast<std::uint32_t>(
                    std::strtoul(std::string(offset).c_str(), nullptr, 10)));
            }
            entries.emplace(lemma, std::move(entry));
        }
        if (exceptions) {
            std::string_view lines = *exceptions;
            while (!lines.empty()) {
                const std::size_t end = std::min(lines.find('\n'), lines.size());
                std::string_view line = lines.substr(0, end);
                lines.remove_prefix(std::min(end + 1, lines.size()));
                const std::string inflected(NextField(line));
                const std::string base(NextField(line));
                if (!inflected.empty() && !base.empty())
                    m_exceptions[static_cast<std::size_t>(pos)].emplace(inflected, base);
            }
        }
    }
    if (m_index[Noun].empty()) {
        error = "WordNet's noun index in " + dir + " holds no words";
        return false;
    }
    return true;
}

// Looks for the words as given, then in the exception list, then with endings replaced, and
// returns the first form the index holds. The pointer leads into m_index. lemma, if given, is
// written on success only, with spaces for underscores.
const WordNetSource::Entry* WordNetSource::FindEntry(Pos pos, std::string_view words,
                                                     std::string* lemma) const {
    const auto& index = m_index[static_cast<std::size_t>(pos)];
    const std::string key = Underscored(words);
    const auto lookup = [&](const std::string& form) -> const Entry* {
        const auto found = index.find(form);
        if (found == index.end())
            return nullptr;
        if (lemma)
            *lemma = Spaced(form);
        return &found->second;
    };
    if (const Entry* exact = lookup(key))
        return exact;
    const auto& exceptions = m_exceptions[static_cast<std::size_t>(pos)];
    if (const auto base = exceptions.find(key); base != exceptions.end()) {
        if (const Entry* found = lookup(base->second))
            return found;
    }
    struct Rule {
        std::string_view suffix;
        std::string_view replacement;
    };
    // The order decides. "hoping" is tried as "hope" before "hop", because the rule that adds "e"
    // comes first. "boxes" becomes "boxe" under the plain "s" rule, and when the index does not
    // hold that, "box" under a later one. Adverbs have no rules, so only the first two steps serve
    // them.
    static const std::array<std::vector<Rule>, PosCount> rules = {{
        {{"s", ""},
         {"ses", "s"},
         {"xes", "x"},
         {"zes", "z"},
         {"ches", "ch"},
         {"shes", "sh"},
         {"men", "man"},
         {"ies", "y"}},
        {{"s", ""},
         {"ies", "y"},
         {"es", "e"},
         {"es", ""},
         {"ed", "e"},
         {"ed", ""},
         {"ing", "e"},
         {"ing", ""}},
        {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}},
        {},
    }};
    for (const Rule& rule : rules[static_cast<std::size_t>(pos)]) {
        if (!EndsWith(key, rule.suffix))
            continue;
        const std::string base =
            key.substr(0, key.size() - rule.suffix.size()) + std::string(rule.replacement);
        if (const Entry* found = lookup(base))
            return found;
    }
    return nullptr;
}

// Parses one line of the data file on every call; nothing is cached. offset must be the start of a
// line, as the index and the pointers give it. One past the end gives an empty synset, so callers
// test words before they use front().
WordNetSource::Synset WordNetSource::SynsetAt(Pos pos, std::uint32_t offset) const {
    Synset result;
    const std::string& data = m_data[static_cast<std::size_t>(pos)];
    if (offset >= data.size())
        return result;
    const std::size_t end = std::min(data.find('\n', offset), data.size());
    std::string_view line(data.data() + offset, end - offset);
    const std::size_t bar = line.find(" | ");
    if (bar != std::string_view::npos) {
        result.gloss = std::string(line.substr(bar + 3));
        while (!result.gloss.empty() && result.gloss.back() == ' ')
            result.gloss.pop_back();
        line = line.substr(0, bar);
    }
    NextField(line); // offset
    result.lexFile = std::atoi(std::string(NextField(line)).c_str());
    NextField(line); // synset type
    // The word count is written in hexadecimal, unlike the pointer count: "0a" is ten words.
    const int words =
        static_cast<int>(std::strtol(std::string(NextField(line)).c_str(), nullptr, 16));
    for (int i = 0; i < words; ++i) {
        result.words.push_back(Spaced(NextField(line)));
        NextField(line); // lex id
    }
    const int pointers = std::atoi(std::string(NextField(line)).c_str());
    for (int i = 0; i < pointers; ++i) {
        const std::string symbol(NextField(line));
        const std::uint32_t target = static_cast<std::uint32_t>(
            std::strtoul(std::string(NextField(line)).c_str(), nullptr, 10));
        const std::string_view targetPos = NextField(line);
        NextField(line); // source/target
        // Only pointers to nouns are kept, as the walks up the hierarchy run over nouns alone. The
        // part of speech has to be tested, since an offset means nothing without knowing its file.
        if (targetPos == "n")
            result.pointers.emplace_back(symbol, target);
    }
    return result;
}

// Keeps the senses that are one individual: in the person file and with an instance pointer, "@i".
// "teacher" is in that file too, but it is a kind, linked with "@", and so left out. The order of
// the senses is kept, which Define relies on when it compares the first.
std::vector<std::uint32_t> WordNetSource::People(const std::string& words) const {
    std::vector<std::uint32_t> found;
    const Entry* noun = FindEntry(Noun, words);
    if (!noun)
        return found;
    for (std::uint32_t offset : noun->offsets) {
        const Synset s = SynsetAt(Noun, offset);
        bool instance = false;
        for (const auto& pointer : s.pointers)
            instance = instance || pointer.first == "@i";
        if (s.lexFile == kPersonLexFile && instance)
            found.push_back(offset);
    }
    return found;
}

// Hands out offset, lexicographer file number and full gloss, examples included, for the synset
// lines. The offset is the line's position in the file, so it can be passed on to SynsetAt or
// PersonName.
void WordNetSource::ForEachNounGloss(
    const std::function<void(std::uint32_t, int, std::string_view)>& each) const {
    const std::string& data = m_data[Noun];
    for (std::size_t at = 0; at < data.size();) {
        const std::size_t end = std::min(data.find('\n', at), data.size());
        // Lines of the licence at the top start with a space; synsets with their offset.
        const std::string_view line(data.data() + at, end - at);
        const std::size_t bar = line.find(" | ");
        // The length test makes characters 9 and 10 readable, where the file number stands after
        // eight digits and a space: "18" gives 1 * 10 + 8.
        if (!line.empty() && line.front() != ' ' && bar != std::string_view::npos &&
            line.size() > 12) {
            // "00001740 03 n ...": the lexicographer file is the second field.
            const int lexFile = (line[9] - '0') * 10 + (line[10] - '0');
            each(static_cast<std::uint32_t>(at), lexFile, line.substr(bar + 3));
        }
        at = end + 1;
    }
}

void WordNetSource::ForEachLemma(const std::function<void(const std::string&, int)>& each) const {
    for (const auto& index : m_index) {
        for (const auto& [lemma, entry] : index)
            each(Spaced(lemma), entry.taggedSenses);
    }
}

std::string WordNetSource::PersonName(std::uint32_t offset) const {
    // A name with the entry's own word in it: "Marie Curie" rather than "Marya Sklodowska".
    const Synset s = SynsetAt(Noun, offset);
    return FullName(s, s.words.empty() ? std::string() : Lowered(s.words.front()));
}

// Gives the offset of the one person meant, or 0 for nobody and for several who cannot be told
// apart. 0 cannot be a synset, as the file starts with its licence.
std::uint32_t WordNetSource::PersonNamed(const std::string& name) const {
    std::string lower = Lowered(name);
    for (std::string_view title : {"sir ", "saint ", "st ", "dr ", "lord ", "lady "}) {
        if (lower.rfind(title, 0) == 0)
            lower.erase(0, title.size());
    }
    const std::vector<std::uint32_t> people = People(lower);
    std::vector<std::uint32_t> named; // the people this is the whole name of
    for (std::uint32_t offset : people) {
        if (Lowered(FullName(SynsetAt(Noun, offset))) == lower)
            named.push_back(offset);
    }
    if (people.size() == 1)
        return people.front();
    // "Homer" alone is the poet, whose whole name it is, not Winslow Homer.
    return named.size() == 1 ? named.front() : 0;
}

Finding WordNetSource::Define(const std::string& words, bool preferNoun) const {
    // The part of speech whose first sense is used most in the tagged texts; nouns on a tie.
    int best = -1;
    // Starts below zero so that a word never met in the tagged texts, with a count of 0, can still
    // be chosen.
    int bestTagged = -1;
    std::string lemma;
    for (int pos = 0; pos < PosCount; ++pos) {
        std::string candidate;
        const Entry* e = FindEntry(static_cast<Pos>(pos), words, &candidate);
        // Strictly greater keeps the earlier part of speech on a tie, and nouns come first. With
        // preferNoun, a noun once found stays, whatever the later counts are.
        if (e && !e->offsets.empty() && e->taggedSenses > bestTagged &&
            !(preferNoun && best == Noun)) {
            best = pos;
            bestTagged = e->taggedSenses;
            lemma = candidate;
        }
    }
    if (best < 0)
        return NotMine();
    const Pos pos = static_cast<Pos>(best);
    const Entry* e = FindEntry(pos, words);
    const Synset s = SynsetAt(pos, e->offsets.front());
    if (pos == Noun && s.lexFile == kPersonLexFile) {
        const std::vector<std::uint32_t> persons = People(words);
        // Holds only when the first sense is itself the individual; a person further down the list
        // does not displace a commoner meaning.
        if (!persons.empty() && persons.front() == e->offsets.front())
            return Answered("person", {FullName(s, words), DefinitionOf(s.gloss)}, kWordNet);
    }
    // The word as WordNet writes it: "capital of Texas", "DNA".
    for (const std::string& word : s.words) {
        if (Lowered(word) == lemma)
            lemma = word;
    }
    const std::string definition = DefinitionOf(s.gloss);
    if (definition.empty())
        return NotMine();
    // "capital of California" is WordNet's other name for Sacramento: say which it is.
    std::string kind = kPosName[static_cast<std::size_t>(pos)];
    // Asked for "capital of california", whose synset starts with "Sacramento", kind becomes
    // "Sacramento, noun".
    if (!s.words.empty() && Lowered(s.words.front()) != Lowered(lemma))
        kind = s.words.front() + ", " + kind;
    return Answered("define", {lemma, kind, definition}, kWordNet);
}

// People decides the course: nobody, several candidates or one. Only with one are the years in the
// gloss read, and a year that is lacking gives an Unknown sentence that says so.
Finding WordNetSource::Person(const Intent& intent) const {
    const std::vector<std::uint32_t> persons = People(intent.a);
    if (persons.empty()) {
        if (intent.ask == Ask::WhoIs) {
            // "who is a teacher": a kind of person.
            const Entry* noun = FindEntry(Noun, intent.a);
            if (noun && !noun->offsets.empty()) {
                const Synset s = SynsetAt(Noun, noun->offsets.front());
                if (s.lexFile == kPersonLexFile)
                    return Define(intent.a, true);
            }
            return NotMine();
        }
        return Unknown(intent.ask == Ask::BornWhen ? "born.unknown" : "died.unknown", {intent.a});
    }
    if (persons.size() > 1) {
        std::string list;
        for (std::size_t i = 0; i < persons.size() && i < 4; ++i) {
            if (i > 0)
                list += i + 1 == std::min<std::size_t>(persons.size(), 4) ? " or " : ", ";
            list += FullName(SynsetAt(Noun, persons[i]), intent.a);
        }
        std::string asked = intent.a;
        for (std::size_t i = 0; i < asked.size(); ++i) {
            if ((i == 0 || asked[i - 1] == ' ') && asked[i] >= 'a' && asked[i] <= 'z')
                asked[i] = static_cast<char>(asked[i] - 'a' + 'A');
        }
        return Unknown("person.which", {asked, list});
    }
    const Synset s = SynsetAt(Noun, persons.front());
    const std::string name = FullName(s, intent.a);
    if (intent.ask == Ask::WhoIs)
        return Answered("person", {name, DefinitionOf(s.gloss)}, kWordNet);
    const Years years = YearsOf(s.gloss);
    if (intent.ask == Ask::BornWhen) {
        if (years.born.empty())
            return Unknown("born.unknown", {name});
        return Answered("born", {name, years.born}, kWordNet);
    }
    // If a year is lacking, a lifespan question goes on to the answers about death at the end.
    if (intent.ask == Ask::Lifespan && !years.born.empty() && !years.died.empty())
        return Answered("lifespan", {name, years.born, years.died}, kWordNet);
    if (intent.ask == Ask::AgeAtDeath) {
        if (years.died.empty()) {
            if (!years.born.empty())
                return Unknown("age.living", {name, years.born});
            return Unknown("died.unknown", {name});
        }
        // Years only: the birthday may or may not have come in the year of death. There is
        // no year 0, so a life across the eras is a year shorter.
        const int born = SignedYear(years.born);
        const int died = SignedYear(years.died);
        // 1879-1955 gives 76, so the answer says 75 or 76; 384 BC to 322 BC gives -322 + 384 = 62.
        const int age = died - born - (born < 0 && died > 0 ? 1 : 0);
        // Rough dates would make the two ages look exact, and the limits turn away pairs of years
        // that make no lifetime, such as a death before the birth.
        if (years.approximate || age < 1 || age > 130)
            return Unknown("died.unknown", {name});
        return Answered(
            "age.death",
            {name, std::to_string(age - 1), std::to_string(age), years.born, years.died}, kWordNet);
    }
    if (years.died.empty()) {
        if (!years.born.empty())
            return Unknown("died.none", {name, years.born});
        return Unknown("died.unknown", {name});
    }
    return Answered("died", {name, years.died}, kWordNet);
}

std::string WordNetSource::SenseName(std::uint32_t offset, const std::string& lemma) const {
    // The sense's other words ("dolphinfish, mahimahi"), else what it is a kind of.
    const Synset sense = SynsetAt(Noun, offset);
    std::string others;
    for (const std::string& word : sense.words) {
        if (Lowered(word) == Lowered(lemma))
            continue;
        others += (others.empty() ? "" : ", ") + word;
    }
    if (!others.empty())
        return others;
    for (const auto& pointer : sense.pointers) {
        if (pointer.first == "@" || pointer.first == "@i") {
            const Synset parent = SynsetAt(Noun, pointer.second);
            if (!parent.words.empty())
                return "a " + parent.words.front();
        }
    }
    return sense.gloss.substr(0, sense.gloss.find(';'));
}

// Walks breadth first. parent maps each synset reached to the one it was reached from, with the
// start mapped to itself, so KindOf can go back down; order lists them by distance, so the first
// entry shared with another walk is the nearest to the start.
WordNetSource::Hypernyms WordNetSource::HypernymsOf(std::uint32_t offset) const {
    Hypernyms up;
    up.parent.emplace(offset, offset);
    up.order.push_back(offset);
    std::deque<std::pair<std::uint32_t, int>> queue{{offset, 0}};
    while (!queue.empty()) {
        // Copied, not referenced, since pop_front destroys the element.
        const auto [at, depth] = queue.front();
        queue.pop_front();
        if (depth >= kHypernymDepth)
            continue;
        for (const auto& [symbol, target] : SynsetAt(Noun, at).pointers) {
            // A synset can have several parents. emplace fails for one already seen, which keeps
            // the shortest route to it and stops the walk from going round in circles.
            if ((symbol == "@" || symbol == "@i") && up.parent.emplace(target, at).second) {
                up.order.push_back(target);
                queue.emplace_back(target, depth + 1);
            }
        }
    }
    return up;
}

// "#m" is WordNet's member pointer: the synset belongs to a larger group, as a mammal does to
// class Mammalia. The file test keeps memberships outside animals and plants from counting.
bool WordNetSource::IsTaxon(std::uint32_t offset) const {
    const Synset s = SynsetAt(Noun, offset);
    if (s.lexFile != kAnimalLexFile && s.lexFile != kPlantLexFile)
        return false;
    for (const auto& pointer : s.pointers) {
        if (pointer.first == "#m")
            return true;
    }
    return false;
}

// entry must have at least one offset. Chooses the sense of a that KindOf argues about; field is
// the lexicographer file of b's first sense.
std::uint32_t WordNetSource::MeantSense(const Entry& entry, const std::string& lemma,
                                        int field) const {
    // An animal question means the animal: "is a bass a fish" is not about the voice.
    if ((field == kAnimalLexFile || field == kPlantLexFile) &&
        SynsetAt(Noun, entry.offsets.front()).lexFile != field) {
        for (std::uint32_t offset : entry.offsets) {
            if (SynsetAt(Noun, offset).lexFile == field)
                return offset;
        }
    }
    // Senses come most used first; when none was seen in the tagged texts, the order says
    // little, and the sense the word is the main name of is the one meant ("dolphin" the
    // whale rather than the dolphinfish, which is also called so).
    if (entry.taggedSenses > 0)
        return entry.offsets.front();
    for (std::uint32_t offset : entry.offsets) {
        const Synset s = SynsetAt(Noun, offset);
        if (!s.words.empty() && Lowered(s.words.front()) == Lowered(lemma))
            return offset;
    }
    return entry.offsets.front();
}

// Answers yes if any sense of b stands above the meant sense of a, and no only if the two lie in
// separate living groups. Otherwise it says what a is called, or gives NotMine() when a has
// nothing above it.
Finding WordNetSource::KindOf(const std::string& a, const std::string& b) const {
    std::string lemmaA;
    std::string lemmaB;
    const Entry* kind = FindEntry(Noun, a, &lemmaA);
    const Entry* broader = FindEntry(Noun, b, &lemmaB);
    if (!kind || !broader || kind->offsets.empty() || broader->offsets.empty())
        return NotMine();
    // "is the earth round": b is a quality here, not a kind of thing.
    if (const Entry* quality = FindEntry(Adjective, b);
        quality && quality->taggedSenses > broader->taggedSenses)
        return NotMine();
    const int field = SynsetAt(Noun, broader->offsets.front()).lexFile;
    const std::uint32_t meant = MeantSense(*kind, lemmaA, field);
    const Hypernyms up = HypernymsOf(meant);
    const auto isKindOfB = [&](const Hypernyms& hypernyms, std::uint32_t self) {
        for (std::uint32_t target : broader->offsets) {
            // parent also holds the start of the walk, so self is left out: two words for one
            // synset are not kinds of each other.
            if (target != self && hypernyms.parent.count(target))
                return true;
        }
        return false;
    };
    if (isKindOfB(up, meant)) {
        // With two senses of a in one field the answer says which it holds for ("dolphin" the
        // toothed whale is a mammal; the dolphinfish is also called a dolphin).
        const int meantField = SynsetAt(Noun, meant).lexFile;
        int sensesInField = 0;
        for (std::uint32_t offset : kind->offsets)
            sensesInField += SynsetAt(Noun, offset).lexFile == meantField ? 1 : 0;
        if (sensesInField > 1)
            return Answered("kind.yes.sense", {lemmaA, lemmaB, SenseName(meant, lemmaA)}, kWordNet);
        return Answered("kind.yes", {lemmaA, lemmaB}, kWordNet);
    }
    // A sense hardly anyone means may still be one ("a computer" was also a person who
    // computes): said after the answer, never as the answer.
    std::string other;
    for (std::uint32_t offset : kind->offsets) {
        if (offset != meant && isKindOfB(HypernymsOf(offset), offset)) {
            other = " In another sense (" + SenseName(offset, lemmaA) + "), " + lemmaA +
                    " is a kind of " + lemmaB + ".";
            break;
        }
    }
    const auto nameOf = [&](std::uint32_t offset) {
        const Synset s = SynsetAt(Noun, offset);
        return s.words.empty() ? std::string() : s.words.front();
    };
    // No: the branch of a and b are separate groups of the living world (taxa, which WordNet
    // gives members of, such as class Amphibia) under one higher group. Everyday categories
    // ("flower", "vegetable") overlap, so they never give a no.
    // A gloss that names b ("in some classifications considered a member of the bear
    // family") leaves the question open, whatever the hierarchy says.
    const std::string gloss = " " + Lowered(SynsetAt(Noun, meant).gloss) + " ";
    // The padding spaces let a name at either end of the gloss match, and the leading one keeps it
    // from matching the tail of a longer word: "bear" is found in "bear family" but not in
    // "forebear".
    const std::string named = " " + Lowered(lemmaB);
    const bool glossNamesB = gloss.find(named + " ") != std::string::npos ||
                             gloss.find(named + "s ") != std::string::npos ||
                             gloss.find(named + ",") != std::string::npos ||
                             gloss.find(named + ";") != std::string::npos;
    for (std::uint32_t target : broader->offsets) {
        if (glossNamesB || !IsTaxon(target))
            continue;
        const Hypernyms upB = HypernymsOf(target);
        if (upB.parent.count(meant))
            continue; // "is a mammal a whale": b is a kind of a
        std::uint32_t common = 0;
        // order runs nearest first, so this is the closest group above a that b shares. It cannot
        // be b itself, or the answer would have been yes.
        for (std::uint32_t offset : up.order) {
            if (offset != meant && upB.parent.count(offset)) {
                common = offset;
                break;
            }
        }
        if (common == 0)
            continue;
        // Down from the common group towards a: the first taxon is a's branch.
        std::uint32_t branch = 0;
        // up.parent leads back towards a. For a frog and a reptile, with amphibian between frog
        // and vertebrate, common is vertebrate and branch becomes amphibian. The walk ends at
        // meant at the latest, since all routes in up started there.
        for (std::uint32_t at = common; at != meant && branch == 0;) {
            at = up.parent.at(at);
            if (IsTaxon(at))
                branch = at;
        }
        // Without a taxon on the way, or with one that b falls under as well, the two are not
        // separate groups, and the next sense of b is tried.
        if (branch == 0 || upB.parent.count(branch))
            continue;
        // Here a is its own branch, so a sentence that named both would say it twice.
        if (branch == meant)
            return Answered("kind.not.apart", {lemmaA, lemmaB, nameOf(common), other}, kWordNet);
        return Answered("kind.not", {lemmaA, lemmaB, nameOf(branch), nameOf(common), other},
                        kWordNet);
    }
    // Not in the hierarchy and no sure no: say what WordNet does call it.
    for (const auto& pointer : SynsetAt(Noun, meant).pointers) {
        if (pointer.first == "@" || pointer.first == "@i")
            return Unknown("kind.no", {lemmaA, lemmaB, nameOf(pointer.second), other});
    }
    return NotMine();
}

Finding WordNetSource::Answer(const Intent& intent) const {
    switch (intent.ask) {
    case Ask::Define:
        // rfind at position 0 tests only the start of the form. With these wordings a noun wins
        // even where another part of speech is used more.
        return Define(intent.a, intent.form.rfind("what is", 0) == 0 ||
                                    intent.form.rfind("tell me about", 0) == 0 ||
                                    intent.form.rfind("what kind", 0) == 0);
    case Ask::WhereIs: // "where is mount everest": what WordNet says of the place
        return Define(intent.a, true);
    case Ask::WhoIs:
    case Ask::BornWhen:
    case Ask::DiedWhen:
    case Ask::Lifespan:
    case Ask::AgeAtDeath:
        return Person(intent);
    case Ask::IsKindOf:
        return KindOf(intent.a, intent.b);
    default:
        return NotMine();
    }
}

// The sentence names must match those passed to Answered and Unknown above, and each kind listed
// needs its case in Answer.
const SourceKinds& WordNetSource::Kinds() {
    static const SourceKinds kinds{
        "WordNet",
        {
            {Ask::Define, 0},
            {Ask::WhoIs, 0},
            {Ask::BornWhen, 0},
            {Ask::DiedWhen, 0},
            {Ask::IsKindOf, 0},
            {Ask::Lifespan, 0},
            {Ask::AgeAtDeath, 0},
            {Ask::WhereIs, 2},
        },
        {"born", "born.unknown", "define", "died", "died.none", "died.unknown", "kind.no",
         "kind.yes", "kind.yes.sense", "person", "person.which", "lifespan", "age.death",
         "age.living", "kind.not", "kind.not.apart"},
    };
    return kinds;
}

} // namespace answerd
