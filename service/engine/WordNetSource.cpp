#include "WordNetSource.h"

#include "DataFiles.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <set>
#include <tuple>

namespace answerd {

namespace {

constexpr std::array<const char*, WordNetSource::PosCount> kPosFile = {"noun", "verb", "adj",
                                                                       "adv"};
constexpr std::array<const char*, WordNetSource::PosCount> kPosName = {"noun", "verb", "adjective",
                                                                       "adverb"};
constexpr int kPersonLexFile = 18; // noun.person
// Hypernym steps searched for "is a X a Y": deeper than any chain in WordNet.
constexpr int kHypernymDepth = 24;

std::string_view nextField(std::string_view& line) {
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    const std::size_t space = std::min(line.find(' '), line.size());
    const std::string_view field = line.substr(0, space);
    line.remove_prefix(space);
    return field;
}

std::string spaced(std::string_view word) {
    std::string out(word);
    for (char& c : out)
        c = c == '_' ? ' ' : c;
    // Adjectives carry a marker such as "(a)" or "(p)".
    const std::size_t paren = out.find('(');
    if (paren != std::string::npos && paren > 0)
        out.resize(paren);
    return out;
}

std::string underscored(std::string_view words) {
    std::string out(words);
    for (char& c : out)
        c = c == ' ' ? '_' : c;
    return out;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() > end.size() && text.substr(text.size() - end.size()) == end;
}

// The definition part of a gloss: examples (in quotes) dropped.
std::string definitionOf(const std::string& gloss) {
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

std::string lowered(std::string text) {
    for (char& c : text)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

// The name a person is best known by: one that holds the words asked for, without a title
// ("George Washington" rather than "President Washington"), first name and surname rather
// than the surname alone.
std::string fullName(const WordNetSource::Synset& synset, std::string_view asked = {}) {
    static constexpr std::string_view titles[] = {
        "president", "sir", "saint", "st", "king",    "queen", "pope", "general", "lord",    "lady",
        "madame",    "mr",  "mrs",   "dr", "emperor", "czar",  "tsar", "prince",  "princess"};
    std::string best;
    int bestScore = -1;
    for (const std::string& word : synset.words) {
        const std::string lower = lowered(word);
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

struct Years {
    std::string born;
    std::string died;
};

// "(1879-1955)", "(384-322 BC)", "(born 1942)", "(born in 1930)", "(circa 1340-1400)"
Years yearsOf(const std::string& gloss) {
    Years years;
    const std::size_t close = gloss.rfind(')');
    const std::size_t open = gloss.rfind('(', close);
    if (close == std::string::npos || open == std::string::npos)
        return years;
    std::string inside = gloss.substr(open + 1, close - open - 1);
    if (inside.find_first_of("0123456789") == std::string::npos)
        return years;
    std::string era;
    for (std::string_view suffix : {" BC", " BCE", " AD"}) {
        if (endsWith(inside, suffix)) {
            era = std::string(suffix);
            inside.resize(inside.size() - suffix.size());
        }
    }
    for (std::string_view prefix : {"born in ", "born ", "circa ", "about "}) {
        if (inside.rfind(prefix, 0) == 0) {
            if (prefix.substr(0, 4) == "born") {
                if (inside.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
                    years.born = inside.substr(prefix.size()) + era;
                return years;
            }
            inside.erase(0, prefix.size());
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
    if (digitsOnly(first) && digitsOnly(second)) {
        years.born = first + era;
        years.died = second + era;
    }
    return years;
}

} // namespace

bool WordNetSource::load(const std::string& dir, std::string& error) {
    for (int pos = 0; pos < PosCount; ++pos) {
        const std::string name = kPosFile[static_cast<std::size_t>(pos)];
        auto data = readWholeFile(dir + "/data." + name);
        auto index = readWholeFile(dir + "/index." + name);
        auto exceptions = readWholeFile(dir + "/" + name + ".exc");
        if (!data || !index) {
            error = "cannot read " + dir + "/data." + name + " (Debian package wordnet-base)";
            return false;
        }
        m_data[static_cast<std::size_t>(pos)] = std::move(*data);
        auto& entries = m_index[static_cast<std::size_t>(pos)];
        std::string_view text = *index;
        while (!text.empty()) {
            const std::size_t end = std::min(text.find('\n'), text.size());
            std::string_view line = text.substr(0, end);
            text.remove_prefix(std::min(end + 1, text.size()));
            if (line.empty() || line.front() == ' ')
                continue;
            const std::string lemma(nextField(line));
            nextField(line); // part of speech
            const int senses = std::atoi(std::string(nextField(line)).c_str());
            const int pointerKinds = std::atoi(std::string(nextField(line)).c_str());
            for (int i = 0; i < pointerKinds; ++i)
                nextField(line);
            nextField(line); // the sense count again
            Entry entry;
            entry.taggedSenses = std::atoi(std::string(nextField(line)).c_str());
            for (int i = 0; i < senses; ++i) {
                const std::string_view offset = nextField(line);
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
                const std::string inflected(nextField(line));
                const std::string base(nextField(line));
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

const WordNetSource::Entry* WordNetSource::entry(Pos pos, std::string_view words,
                                                 std::string* lemma) const {
    const auto& index = m_index[static_cast<std::size_t>(pos)];
    const std::string key = underscored(words);
    const auto lookup = [&](const std::string& form) -> const Entry* {
        const auto found = index.find(form);
        if (found == index.end())
            return nullptr;
        if (lemma)
            *lemma = spaced(form);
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
        if (!endsWith(key, rule.suffix))
            continue;
        const std::string base =
            key.substr(0, key.size() - rule.suffix.size()) + std::string(rule.replacement);
        if (const Entry* found = lookup(base))
            return found;
    }
    return nullptr;
}

WordNetSource::Synset WordNetSource::synset(Pos pos, std::uint32_t offset) const {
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
    nextField(line); // offset
    result.lexFile = std::atoi(std::string(nextField(line)).c_str());
    nextField(line); // synset type
    const int words =
        static_cast<int>(std::strtol(std::string(nextField(line)).c_str(), nullptr, 16));
    for (int i = 0; i < words; ++i) {
        result.words.push_back(spaced(nextField(line)));
        nextField(line); // lex id
    }
    const int pointers = std::atoi(std::string(nextField(line)).c_str());
    for (int i = 0; i < pointers; ++i) {
        const std::string symbol(nextField(line));
        const std::uint32_t target = static_cast<std::uint32_t>(
            std::strtoul(std::string(nextField(line)).c_str(), nullptr, 10));
        const std::string_view targetPos = nextField(line);
        nextField(line); // source/target
        if (targetPos == "n")
            result.pointers.emplace_back(symbol, target);
    }
    return result;
}

std::vector<std::uint32_t> WordNetSource::people(const std::string& words) const {
    std::vector<std::uint32_t> found;
    const Entry* noun = entry(Noun, words);
    if (!noun)
        return found;
    for (std::uint32_t offset : noun->offsets) {
        const Synset s = synset(Noun, offset);
        bool instance = false;
        for (const auto& pointer : s.pointers)
            instance = instance || pointer.first == "@i";
        if (s.lexFile == kPersonLexFile && instance)
            found.push_back(offset);
    }
    return found;
}

Finding WordNetSource::define(const std::string& words, bool preferNoun) const {
    // The part of speech whose first sense is used most in the tagged texts; nouns on a tie.
    int best = -1;
    int bestTagged = -1;
    std::string lemma;
    for (int pos = 0; pos < PosCount; ++pos) {
        std::string candidate;
        const Entry* e = entry(static_cast<Pos>(pos), words, &candidate);
        if (e && !e->offsets.empty() && e->taggedSenses > bestTagged &&
            !(preferNoun && best == Noun)) {
            best = pos;
            bestTagged = e->taggedSenses;
            lemma = candidate;
        }
    }
    if (best < 0)
        return notMine();
    const Pos pos = static_cast<Pos>(best);
    const Entry* e = entry(pos, words);
    const Synset s = synset(pos, e->offsets.front());
    if (pos == Noun && s.lexFile == kPersonLexFile) {
        const std::vector<std::uint32_t> persons = people(words);
        if (!persons.empty() && persons.front() == e->offsets.front())
            return answered("person", {fullName(s, words), definitionOf(s.gloss)}, kWordNet);
    }
    // The word as WordNet writes it: "capital of Texas", "DNA".
    for (const std::string& word : s.words) {
        if (lowered(word) == lemma)
            lemma = word;
    }
    const std::string definition = definitionOf(s.gloss);
    if (definition.empty())
        return notMine();
    // "capital of California" is WordNet's other name for Sacramento: say which it is.
    std::string kind = kPosName[static_cast<std::size_t>(pos)];
    if (!s.words.empty() && lowered(s.words.front()) != lowered(lemma))
        kind = s.words.front() + ", " + kind;
    return answered("define", {lemma, kind, definition}, kWordNet);
}

Finding WordNetSource::person(const Intent& intent) const {
    const std::vector<std::uint32_t> persons = people(intent.a);
    if (persons.empty()) {
        if (intent.ask == Ask::WhoIs) {
            // "who is a teacher": a kind of person.
            const Entry* noun = entry(Noun, intent.a);
            if (noun && !noun->offsets.empty()) {
                const Synset s = synset(Noun, noun->offsets.front());
                if (s.lexFile == kPersonLexFile)
                    return define(intent.a, true);
            }
            return notMine();
        }
        return unknown(intent.ask == Ask::BornWhen ? "born.unknown" : "died.unknown", {intent.a});
    }
    if (persons.size() > 1) {
        std::string list;
        for (std::size_t i = 0; i < persons.size() && i < 4; ++i) {
            if (i > 0)
                list += i + 1 == std::min<std::size_t>(persons.size(), 4) ? " or " : ", ";
            list += fullName(synset(Noun, persons[i]), intent.a);
        }
        std::string asked = intent.a;
        for (std::size_t i = 0; i < asked.size(); ++i) {
            if ((i == 0 || asked[i - 1] == ' ') && asked[i] >= 'a' && asked[i] <= 'z')
                asked[i] = static_cast<char>(asked[i] - 'a' + 'A');
        }
        return unknown("person.which", {asked, list});
    }
    const Synset s = synset(Noun, persons.front());
    const std::string name = fullName(s, intent.a);
    if (intent.ask == Ask::WhoIs)
        return answered("person", {name, definitionOf(s.gloss)}, kWordNet);
    const Years years = yearsOf(s.gloss);
    if (intent.ask == Ask::BornWhen) {
        if (years.born.empty())
            return unknown("born.unknown", {name});
        return answered("born", {name, years.born}, kWordNet);
    }
    if (years.died.empty()) {
        if (!years.born.empty())
            return unknown("died.none", {name, years.born});
        return unknown("died.unknown", {name});
    }
    return answered("died", {name, years.died}, kWordNet);
}

std::string WordNetSource::senseName(std::uint32_t offset, const std::string& lemma) const {
    // The sense's other words ("dolphinfish, mahimahi"), else what it is a kind of.
    const Synset sense = synset(Noun, offset);
    std::string others;
    for (const std::string& word : sense.words) {
        if (lowered(word) == lowered(lemma))
            continue;
        others += (others.empty() ? "" : ", ") + word;
    }
    if (!others.empty())
        return others;
    for (const auto& pointer : sense.pointers) {
        if (pointer.first == "@" || pointer.first == "@i") {
            const Synset parent = synset(Noun, pointer.second);
            if (!parent.words.empty())
                return "a " + parent.words.front();
        }
    }
    return sense.gloss.substr(0, sense.gloss.find(';'));
}

Finding WordNetSource::kindOf(const std::string& a, const std::string& b) const {
    std::string lemmaA;
    std::string lemmaB;
    const Entry* kind = entry(Noun, a, &lemmaA);
    const Entry* broader = entry(Noun, b, &lemmaB);
    if (!kind || !broader || kind->offsets.empty())
        return notMine();
    // "is the earth round": b is a quality here, not a kind of thing.
    if (const Entry* quality = entry(Adjective, b);
        quality && quality->taggedSenses > broader->taggedSenses)
        return notMine();
    const std::set<std::uint32_t> targets(broader->offsets.begin(), broader->offsets.end());
    // Breadth first through hypernyms of a's first sense, and of its other senses in b's
    // field ("whale" the animal when asked about mammals) as long as the link is not direct:
    // a rare sense that is just a name for b would say yes where nobody would (a "bus" is
    // also an old car, a "computer" a person who computes).
    const int field = synset(Noun, broader->offsets.front()).lexFile;
    // Each entry: sense reached, depth, from the first sense, the sense of a it started at.
    std::deque<std::tuple<std::uint32_t, int, bool, std::uint32_t>> queue;
    std::set<std::uint32_t> seen;
    queue.emplace_back(kind->offsets.front(), 0, true, kind->offsets.front());
    int sensesInField = synset(Noun, kind->offsets.front()).lexFile == field ? 1 : 0;
    for (std::size_t i = 1; i < kind->offsets.size(); ++i) {
        if (synset(Noun, kind->offsets[i]).lexFile == field) {
            queue.emplace_back(kind->offsets[i], 0, false, kind->offsets[i]);
            ++sensesInField;
        }
    }
    while (!queue.empty()) {
        const auto [offset, depth, firstSense, start] = queue.front();
        queue.pop_front();
        if (!seen.insert(offset).second)
            continue;
        if (depth > 0 && targets.count(offset) && (firstSense || depth > 1)) {
            // With two senses of a in b's field the yes holds for one of them: the answer
            // names it, so "is a dolphin a fish" says it means the dolphinfish.
            if (sensesInField > 1)
                return answered("kind.yes.sense", {lemmaA, lemmaB, senseName(start, lemmaA)},
                                kWordNet);
            return answered("kind.yes", {lemmaA, lemmaB}, kWordNet);
        }
        if (depth >= kHypernymDepth)
            continue;
        for (const auto& pointer : synset(Noun, offset).pointers) {
            if (pointer.first == "@" || pointer.first == "@i")
                queue.emplace_back(pointer.second, depth + 1, firstSense, start);
        }
    }
    // Not in the hierarchy: say what WordNet does call it, and leave the judgement open. The
    // sense of a that lies in the same field as b ("whale" the animal next to "fish"); when
    // there is none, the question compares unlike things and is not read this way.
    Synset first;
    bool sameField = false;
    for (std::uint32_t offset : kind->offsets) {
        Synset candidate = synset(Noun, offset);
        if (candidate.lexFile == field) {
            first = std::move(candidate);
            sameField = true;
            break;
        }
    }
    if (!sameField)
        return notMine();
    for (const auto& pointer : first.pointers) {
        if (pointer.first == "@" || pointer.first == "@i") {
            const Synset parent = synset(Noun, pointer.second);
            if (!parent.words.empty())
                return unknown("kind.no", {lemmaA, lemmaB, parent.words.front()});
        }
    }
    return unknown("kind.no", {lemmaA, lemmaB, "something else"});
}

Finding WordNetSource::answer(const Intent& intent) const {
    switch (intent.ask) {
    case Ask::Define:
        return define(intent.a, intent.form.rfind("what is", 0) == 0 ||
                                    intent.form.rfind("tell me about", 0) == 0 ||
                                    intent.form.rfind("what kind", 0) == 0);
    case Ask::WhereIs: // "where is mount everest": what WordNet says of the place
        return define(intent.a, true);
    case Ask::WhoIs:
    case Ask::BornWhen:
    case Ask::DiedWhen:
        return person(intent);
    case Ask::IsKindOf:
        return kindOf(intent.a, intent.b);
    default:
        return notMine();
    }
}

} // namespace answerd
