#include "GlossFacts.h"

#include "WordNetSource.h"

#include "core/Limits.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <unordered_set>

namespace answerd {

namespace {

constexpr int kPersonLexFile = 18;
// Lexicographer files of what happens: acts (wars, battles, revolutions), events, times.
constexpr int kActLexFile = 4;
constexpr int kEventLexFile = 11;
constexpr int kTimeLexFile = 28;
// Steps up the hierarchy when checking that an entry is a kind of what was asked.
constexpr int kKindDepth = 16;
constexpr double kMetresPerFoot = 0.3048;
// "Part of" steps from a place to the continent it lies in: river, country, continent.
constexpr int kPartDepth = 4;

std::string Lower(std::string text) {
    for (char& c : text)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

std::string WithoutParentheses(const std::string& text) {
    std::string out;
    int depth = 0;
    for (char c : text) {
        if (c == '(')
            ++depth;
        else if (c == ')' && depth > 0)
            --depth;
        else if (depth == 0)
            out += c;
    }
    // "inventor  of the telephone": the gap a parenthesis left.
    std::string tidy;
    for (char c : out) {
        if (c == ' ' && (tidy.empty() || tidy.back() == ' '))
            continue;
        tidy += c;
    }
    while (!tidy.empty() && tidy.back() == ' ')
        tidy.pop_back();
    return tidy;
}

// A gloss as an answer quotes it: whole, unless it is long, when its longer parentheses
// (lists of the allies of a war) are left out, marked "(…)".
std::string Quoted(const std::string& definition) {
    if (definition.size() <= ornex::limits::kGlossQuoteChars)
        return definition;
    std::string out;
    for (std::size_t at = 0; at < definition.size();) {
        const std::size_t open = definition.find('(', at);
        if (open == std::string::npos) {
            out += definition.substr(at);
            break;
        }
        int depth = 0;
        std::size_t close = open;
        for (; close < definition.size(); ++close) {
            depth += definition[close] == '(' ? 1 : definition[close] == ')' ? -1 : 0;
            if (depth == 0)
                break;
        }
        out += definition.substr(at, open - at);
        const bool longOne = close - open > ornex::limits::kGlossKeptParenthesis;
        out += longOne ? std::string("(\xE2\x80\xA6)") : definition.substr(open, close - open + 1);
        at = close + 1;
    }
    return out;
}

std::vector<std::string> Split(std::string_view text, char by) {
    std::vector<std::string> parts;
    while (!text.empty()) {
        const std::size_t at = std::min(text.find(by), text.size());
        if (at > 0)
            parts.emplace_back(text.substr(0, at));
        text.remove_prefix(std::min(at + 1, text.size()));
    }
    return parts;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == ','))
        text.erase(0, 1);
    while (!text.empty() && (text.back() == ' ' || text.back() == ',' || text.back() == '.'))
        text.pop_back();
    return text;
}

// Superlatives a gloss or a question may use, each with the one it is filed under.
std::string_view SuperlativeGroup(std::string_view word) {
    static constexpr std::pair<std::string_view, std::string_view> kGroups[] = {
        {"highest", "highest"}, {"tallest", "highest"},   {"largest", "largest"},
        {"biggest", "largest"}, {"longest", "longest"},   {"smallest", "smallest"},
        {"deepest", "deepest"}, {"oldest", "oldest"},     {"widest", "widest"},
        {"hottest", "hottest"}, {"coldest", "coldest"},   {"driest", "driest"},
        {"busiest", "busiest"}, {"lowest", "lowest"},     {"shortest", "shortest"},
        {"fastest", "fastest"}, {"heaviest", "heaviest"}, {"brightest", "brightest"},
    };
    for (const auto& [asked, group] : kGroups) {
        if (word == asked)
            return group;
    }
    return {};
}

bool EndsPhrase(const std::string& word) {
    static const std::unordered_set<std::string> kStops = {
        "in",   "of",   "on",    "and",   "with", "that",  "which", "who", "to",   "from",
        "for",  "by",   "ever",  "known", "than", "at",    "or",    "is",  "was",  "after",
        "near", "that", "since", "found", "both", "where", "but",   "as",  "along"};
    return kStops.count(word) > 0;
}

// "the highest peak in Africa", "the world's longest river", "the largest ocean in the
// world": group, head noun and scope of each superlative a clause states.
struct StatedSuperlative {
    std::string group;
    std::string head;
    std::string phrase; // all the words of the kind: "mountain peak"
    std::string scope;  // "" when none is named, "world" for the whole world
};

std::vector<StatedSuperlative> SuperlativesOf(const std::string& clause) {
    std::vector<StatedSuperlative> found;
    std::vector<std::string> raw = Split(clause, ' ');
    std::vector<std::string> words;
    std::vector<bool> comma;
    for (std::string& w : raw) {
        comma.push_back(!w.empty() && w.back() == ',');
        words.push_back(Trimmed(w));
    }
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string before = Lower(words[i - 1]);
        const std::string_view group = SuperlativeGroup(Lower(words[i]));
        if (group.empty() || (before != "the" && before != "world's" && before != "earth's"))
            continue;
        // "one of the world's largest cities": one of several, no record
        bool oneOf = false;
        for (std::size_t back = 2; back <= 4 && back <= i; ++back)
            oneOf = oneOf || (Lower(words[i - back]) == "of" && i >= back + 1 &&
                              Lower(words[i - back - 1]) == "one");
        if (oneOf)
            continue;
        StatedSuperlative s{std::string(group), {}, {}, before == "the" ? "" : "world"};
        std::size_t j = i + 1;
        for (int taken = 0; j < words.size() && taken < 4; ++j, ++taken) {
            const std::string w = Lower(words[j]);
            if (EndsPhrase(w) || w.empty() || IsDigit(w.front()))
                break;
            // "the largest Chilean island": a record within a country, not the world's.
            if (IsUpper(words[j].front()))
                s.scope = "*" + w; // no question's place is spelt so
            s.head = w;
            s.phrase += (s.phrase.empty() ? "" : " ") + w;
            if (comma[j]) {
                ++j;
                break;
            }
        }
        if (s.head.empty() || (j > 0 && comma[j - 1]))
            continue;
        if (j < words.size() && (words[j] == "in" || words[j] == "on" || words[j] == "of")) {
            std::size_t k = j + 1;
            if (k < words.size() && Lower(words[k]) == "the")
                ++k;
            std::string scope;
            for (; k < words.size() && !words[k].empty() &&
                   (IsUpper(words[k].front()) || Lower(words[k]) == "world");
                 ++k) {
                scope += (scope.empty() ? "" : " ") + Lower(words[k]);
                if (comma[k])
                    break;
            }
            if (!scope.empty() && s.scope.rfind('*', 0) != 0)
                s.scope = scope;
            else if (s.scope.empty())
                continue; // "the largest of the islands": a part of a whole, not a record
        }
        found.push_back(std::move(s));
    }
    return found;
}

// "19,340 feet high", "(15,781 feet high)", "(3,212 feet)", "300 meters high".
struct StatedHeight {
    double value = 0;
    bool feet = true;
    std::string text; // as the gloss writes the number
};

std::vector<StatedHeight> HeightsOf(const std::string& definition) {
    std::vector<StatedHeight> found;
    const std::vector<std::string> words = Split(definition, ' ');
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        std::string number = words[i];
        const bool opened = !number.empty() && number.front() == '(';
        if (opened)
            number.erase(0, 1);
        if (number.empty() || !IsDigit(number.front()) ||
            number.find_first_not_of("0123456789,") != std::string::npos)
            continue;
        std::string unit = words[i + 1];
        const bool closed = !unit.empty() && unit.back() == ')';
        unit = Lower(Trimmed(closed ? unit.substr(0, unit.size() - 1) : unit));
        const bool feet = unit == "feet" || unit == "foot" || unit == "ft";
        const bool metres = unit == "meters" || unit == "metres" || unit == "m";
        if (!feet && !metres)
            continue;
        std::string after = i + 2 < words.size() ? Lower(Trimmed(words[i + 2])) : "";
        if (!after.empty() && after.back() == ')')
            after.pop_back();
        const bool high = after == "high" || after == "tall";
        // A bare figure in parentheses after a mountain is its height; "feet deep" is not.
        if (!high && !(opened && closed))
            continue;
        std::string digits;
        for (char c : number)
            if (c != ',')
                digits += c;
        found.push_back({std::stod(digits), feet, number});
    }
    return found;
}

std::string Grouped(long long value) {
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

// "from 1939 to 1945", "1861-1865", "(1066)", "in 1889": the years an event's gloss gives.
struct Span {
    std::string from;
    std::string to; // empty: one year
};

bool IsYear(std::string_view text) {
    return text.size() >= 3 && text.size() <= 4 &&
           text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::vector<Span> SpansOf(const std::string& definition) {
    std::vector<Span> found;
    const std::vector<std::string> words = Split(definition, ' ');
    const auto bare = [](std::string w) {
        while (!w.empty() && !IsDigit(w.front()))
            w.erase(0, 1);
        while (!w.empty() && !IsDigit(w.back()))
            w.pop_back();
        return w;
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string w = bare(words[i]);
        if (words[i] == "from" && i + 3 < words.size() && words[i + 2] == "to" &&
            IsYear(bare(words[i + 1])) && IsYear(bare(words[i + 3]))) {
            found.push_back({bare(words[i + 1]), bare(words[i + 3])});
            i += 3;
            continue;
        }
        const std::size_t dash = w.find('-');
        if (dash != std::string::npos && IsYear(w.substr(0, dash)) && IsYear(w.substr(dash + 1))) {
            found.push_back({w.substr(0, dash), w.substr(dash + 1)});
            continue;
        }
        // "in 1889", "on 18 June 1815"
        const bool onDate = i > 2 && words[i - 3] == "on" && IsYear(w) && !words[i - 2].empty() &&
                            IsDigit(words[i - 2].front());
        if (onDate) {
            found.push_back({w, {}});
            continue;
        }
        const bool inYear = i > 0 && words[i - 1] == "in" && IsYear(w) && words[i] == w;
        const bool alone = IsYear(w) && words[i] == "(" + w + ")";
        if (inYear || alone)
            found.push_back({w, {}});
    }
    return found;
}

std::string_view DeedVerb(GlossFacts::Deed deed) {
    switch (deed) {
    case GlossFacts::Deed::Wrote:
        return "wrote";
    case GlossFacts::Deed::Invented:
        return "invented";
    case GlossFacts::Deed::Discovered:
        return "discovered";
    }
    return {};
}

// The words that say a person made something, in a person's gloss.
struct Trigger {
    GlossFacts::Deed deed;
    std::string_view words;
};
constexpr Trigger kTriggers[] = {
    {GlossFacts::Deed::Wrote, "wrote "},
    {GlossFacts::Deed::Wrote, "author of "},
    {GlossFacts::Deed::Wrote, "writer of "},
    {GlossFacts::Deed::Invented, "invented "},
    {GlossFacts::Deed::Invented, "inventor of "},
    {GlossFacts::Deed::Invented, "invention of "},
    {GlossFacts::Deed::Invented, "inventions included "},
    {GlossFacts::Deed::Invented, "patented "},
    {GlossFacts::Deed::Discovered, "discoveries included "},
    {GlossFacts::Deed::Discovered, "discovered "},
    {GlossFacts::Deed::Discovered, "discoverer of "},
    {GlossFacts::Deed::Discovered, "discovery of "},
};

// "the phonograph, incandescent electric lamp and microphone" -> each thing, without its article.
std::vector<std::string> ThingsAfter(std::string text) {
    for (std::string_view stop :
         {";", ":", " which ", " that ", " who ", " with ", " while ", " in ", " for ", " by ",
          " at ", " from ", " when ", " to ", " whose ", " as ", " after ", " during "}) {
        const std::size_t at = text.find(stop);
        if (at != std::string::npos)
            text.resize(at);
    }
    std::vector<std::string> things;
    for (std::string_view dangling : {" and", " or"}) {
        if (text.size() > dangling.size() &&
            text.compare(text.size() - dangling.size(), dangling.size(), dangling) == 0)
            text.resize(text.size() - dangling.size());
    }
    std::string list = text;
    for (std::size_t at; (at = list.find(" and ")) != std::string::npos;)
        list.replace(at, 5, ",");
    for (std::string thing : Split(list, ',')) {
        thing = Trimmed(thing);
        for (std::string_view article : {"the ", "a ", "an ", "his ", "her "}) {
            if (thing.rfind(article, 0) == 0)
                thing.erase(0, article.size());
        }
        thing = Trimmed(thing);
        if (!thing.empty())
            things.push_back(thing);
    }
    return things;
}

// A question's thing and its usual other forms: "x-rays" / "x-ray", "telephone" / "telephones".
std::vector<std::string> ThingForms(const std::string& thing) {
    std::vector<std::string> forms{thing};
    if (thing.size() > 3 && thing.back() == 's')
        forms.push_back(thing.substr(0, thing.size() - 1));
    else
        forms.push_back(thing + "s");
    return forms;
}

// A capitalised name from words[at] on: "Sir Alexander Fleming", "Cervantes", "William
// Shakespeare's" (the "'s" dropped).
std::string NameAt(const std::vector<std::string>& words, std::size_t at) {
    std::string name;
    for (std::size_t i = at; i < words.size(); ++i) {
        std::string w = words[i];
        bool last = false;
        while (!w.empty() && (w.back() == ',' || w.back() == ')' || w.back() == ';' ||
                              w.back() == '.' || w.back() == '\'')) {
            last = last || w.back() != '.';
            w.pop_back();
        }
        if (w.size() > 2 && w.compare(w.size() - 2, 2, "'s") == 0) {
            w.resize(w.size() - 2);
            last = true;
        }
        const bool particle = !name.empty() && (w == "de" || w == "da" || w == "van" || w == "von");
        if (w.empty() || (!IsUpper(w.front()) && !particle))
            break;
        name += (name.empty() ? "" : " ") + w;
        if (last)
            break;
    }
    return name;
}

bool IsWorkWord(std::string_view word) {
    static const std::unordered_set<std::string_view> kWorks = {
        "novel",   "play",   "poem",  "opera",   "tragedy", "comedy",   "romance",
        "story",   "book",   "epic",  "drama",   "satire",  "treatise", "ballet",
        "novella", "poetry", "verse", "stories", "plays",   "novels",   "operetta"};
    return kWorks.count(word) > 0;
}

} // namespace

void GlossFacts::Load(const WordNetSource& words) {
    m_words = &words;
    words.ForEachNounGloss([&](std::uint32_t offset, int lexFile, std::string_view gloss) {
        // Most glosses hold neither a superlative ("-est") nor, outside people, a deed: those
        // are passed over unread.
        bool superlative = false;
        for (std::size_t at = gloss.find("est"); at != std::string_view::npos && !superlative;
             at = gloss.find("est", at + 1))
            superlative = at + 3 < gloss.size() && (gloss[at + 3] == ' ' || gloss[at + 3] == ',');
        if (!superlative && lexFile != kPersonLexFile)
            return;
        const std::string definition = DefinitionOf(std::string(gloss));
        const std::string plain = WithoutParentheses(definition);
        if (superlative) {
            for (const std::string& clause : Split(plain, ';')) {
                for (const StatedSuperlative& s : SuperlativesOf(clause))
                    m_superlatives.emplace(s.group + "|" + s.scope,
                                           Record{offset, s.head, s.phrase});
            }
        }
        if (lexFile != kPersonLexFile)
            return;
        const std::string lower = Lower(plain);
        bool deed = false;
        for (const Trigger& trigger : kTriggers)
            deed = deed || lower.find(trigger.words) != std::string::npos;
        if (!deed)
            return;
        bool instance = false;
        for (const auto& pointer : words.SynsetAt(WordNetSource::Noun, offset).pointers)
            instance = instance || pointer.first == "@i";
        if (!instance)
            return;
        for (const Trigger& trigger : kTriggers) {
            for (std::size_t at = lower.find(trigger.words); at != std::string::npos;
                 at = lower.find(trigger.words, at + 1)) {
                if (at > 0 && lower[at - 1] != ' ')
                    continue; // "rewrote", "codiscoverer of"
                for (const std::string& thing :
                     ThingsAfter(lower.substr(at + trigger.words.size()))) {
                    const std::string key = std::string(DeedVerb(trigger.deed)) + "|";
                    m_deeds.emplace(key + thing, offset);
                    // "the mechanical cotton gin" is also "the cotton gin"
                    const std::size_t space = thing.find(' ');
                    if (space != std::string::npos &&
                        thing.find(' ', space + 1) != std::string::npos)
                        m_deeds.emplace(key + thing.substr(space + 1), offset);
                }
            }
        }
    });
}

namespace {

// Whether an entry is a kind of one of targets, or part of one ("mountain peak" is part of a
// "mountain").
// wholes: also when it has a part that is one ("the highest peak in Japan" of a mountain).
bool IsKindOf(const WordNetSource& words, std::uint32_t offset,
              const std::set<std::uint32_t>& targets, bool wholes = false) {
    std::deque<std::pair<std::uint32_t, int>> queue{{offset, 0}};
    std::set<std::uint32_t> seen;
    while (!queue.empty()) {
        const auto [at, depth] = queue.front();
        queue.pop_front();
        if (!seen.insert(at).second)
            continue;
        if (depth > 0 && targets.count(at))
            return true;
        if (depth >= kKindDepth)
            continue;
        for (const auto& [symbol, target] : words.SynsetAt(WordNetSource::Noun, at).pointers) {
            if (symbol == "@" || symbol == "@i")
                queue.emplace_back(target, depth + 1);
            else if (symbol == "#p" && depth > 0 && targets.count(target))
                return true;
            else if (symbol == "%p" && wholes &&
                     (targets.count(target) || IsKindOf(words, target, targets)))
                return true;
        }
    }
    return false;
}

// How an answer names an entry: its first word, or a longer name made of it ("Angel Falls"
// for "Angel", "Mount Everest" for "Everest").
std::string EntryName(const WordNetSource::Synset& synset) {
    if (synset.words.empty())
        return {};
    const std::string& first = synset.words.front();
    std::string best = first;
    for (const std::string& word : synset.words) {
        const std::string spaced = " " + word + " ";
        if (word.size() > best.size() && spaced.find(" " + first + " ") != std::string::npos)
            best = word;
    }
    return best;
}

} // namespace

const WordNetSource::Entry* GlossFacts::FindName(const std::string& words,
                                                 std::string& lemma) const {
    if (const WordNetSource::Entry* entry = m_words->FindEntry(WordNetSource::Noun, words, &lemma))
        return entry;
    // The short and spoken forms of names: "mt everest", "ww2", "world war two".
    std::vector<std::string> parts = Split(words, ' ');
    static constexpr std::pair<std::string_view, std::string_view> kSpoken[] = {
        {"mt", "mount"},
        {"st", "saint"},
        {"one", "1"},
        {"two", "2"},
        {"ww1", "world war i"},
        {"wwi", "world war i"},
        {"ww2", "world war ii"},
        {"wwii", "world war ii"}};
    bool changed = false;
    for (std::string& part : parts) {
        for (const auto& [spoken, written] : kSpoken) {
            if (part == spoken) {
                part = std::string(written);
                changed = true;
            }
        }
    }
    if (!changed)
        return nullptr;
    std::string respelt;
    for (const std::string& part : parts)
        respelt += (respelt.empty() ? "" : " ") + part;
    return m_words->FindEntry(WordNetSource::Noun, respelt, &lemma);
}

bool GlossFacts::LiesIn(std::uint32_t offset, const std::string& place) const {
    // Up the "part of" links: the Nile is part of Uganda, which is part of Africa.
    std::vector<std::pair<std::uint32_t, int>> stack{{offset, 0}};
    std::set<std::uint32_t> seen;
    while (!stack.empty()) {
        const auto [at, depth] = stack.back();
        stack.pop_back();
        if (!seen.insert(at).second)
            continue;
        const WordNetSource::Synset synset = m_words->SynsetAt(WordNetSource::Noun, at);
        if (depth > 0) {
            for (const std::string& word : synset.words) {
                if (Lower(word) == place)
                    return true;
            }
        }
        if (depth >= kPartDepth)
            continue;
        for (const auto& [symbol, target] : synset.pointers) {
            if (symbol == "#p")
                stack.emplace_back(target, depth + 1);
        }
    }
    return false;
}

bool GlossFacts::Covers(const std::string& stated, const std::string& asked) const {
    // A record among some of a kind is no record of the kind: "the highest volcano" is not
    // the highest mountain, "the largest freshwater lake" not the largest lake.
    if (stated == asked)
        return true;
    // The highest peak is the highest mountain, the only parts that are said for the whole.
    const bool peak = stated == "peak" || stated == "summit" || stated == "mountain peak";
    if (peak && (asked == "mountain" || asked == "mount"))
        return true;
    const WordNetSource::Entry* named = m_words->FindEntry(WordNetSource::Noun, stated);
    if (!named)
        return false; // words that narrow the kind ("Portuguese speaking country")
    const WordNetSource::Entry* kind = m_words->FindEntry(WordNetSource::Noun, asked);
    if (!kind)
        return false;
    const std::set<std::uint32_t> kinds(kind->offsets.begin(), kind->offsets.end());
    for (std::uint32_t offset : named->offsets) {
        if (kinds.count(offset))
            return true; // another word for it
    }
    for (std::uint32_t offset : named->offsets) {
        if (IsKindOf(*m_words, offset, kinds))
            return false;
    }
    // A record among a wider kind holds for a narrower one ("the largest mammal" is the largest
    // whale); between unrelated kinds it says nothing ("the largest city" is no country).
    const std::set<std::uint32_t> stateds(named->offsets.begin(), named->offsets.end());
    for (std::uint32_t offset : kind->offsets) {
        if (IsKindOf(*m_words, offset, stateds))
            return true;
    }
    return false;
}

Finding GlossFacts::Superlative(const Intent& intent) const {
    // "highest mountain in africa", or "highest in africa" with the kind in b.
    std::vector<std::string> words = Split(intent.a, ' ');
    if (words.empty())
        return NotMine();
    const std::string_view group = SuperlativeGroup(words.front());
    if (group.empty())
        return NotMine();
    std::size_t scopeAt = words.size();
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "in" || words[i] == "on" || words[i] == "of")
            scopeAt = i;
    }
    std::string kind = intent.b;
    std::string asked; // all the words of the kind: "fresh water lake"
    for (std::size_t i = 1; i < scopeAt; ++i) {
        kind = words[i]; // the head noun: the last word before the scope
        asked += (asked.empty() ? "" : " ") + words[i];
    }
    if (asked.empty())
        asked = kind;
    if (!intent.b.empty() && scopeAt > 1)
        return NotMine(); // "which mountain is the highest peak": two kinds
    std::string scope;
    for (std::size_t i = scopeAt + 1; i < words.size(); ++i)
        scope += (scope.empty() ? "" : " ") + words[i];
    if (kind.empty() || (scopeAt < words.size() && scope.empty()))
        return NotMine();
    std::string lemma;
    const WordNetSource::Entry* kindEntry = m_words->FindEntry(WordNetSource::Noun, kind, &lemma);
    if (!kindEntry)
        return NotMine();
    const std::set<std::uint32_t> kinds(kindEntry->offsets.begin(), kindEntry->offsets.end());

    std::vector<std::string> scopes{scope};
    if (scope == "earth" || scope == "planet" || scope == "globe")
        scope = "world";
    if (scope.empty() || scope == "world") {
        scopes = {"", "world"};
    }
    std::vector<std::uint32_t> matches;
    std::vector<std::uint32_t> sayKind; // records whose words name the kind asked for
    // within: a record of the world counts for a place it lies in ("the world's longest
    // river" is the longest in Africa).
    const auto collect = [&](const std::vector<std::string>& scopesToTry,
                             const std::string& within) {
        for (const std::string& s : scopesToTry) {
            const auto [from, to] = m_superlatives.equal_range(std::string(group) + "|" + s);
            for (auto it = from; it != to; ++it) {
                const std::uint32_t offset = it->second.offset;
                if (std::find(matches.begin(), matches.end(), offset) != matches.end() ||
                    !IsKindOf(*m_words, offset, kinds) ||
                    (!within.empty() && !LiesIn(offset, within)))
                    continue;
                // The record is of the entry itself: "the highest peak" of a peak, not "the site
                // of the largest lake" of a mountain.
                const WordNetSource::Entry* named =
                    m_words->FindEntry(WordNetSource::Noun, it->second.kind);
                if (!named)
                    continue;
                const std::set<std::uint32_t> namedKinds(named->offsets.begin(),
                                                         named->offsets.end());
                if (!IsKindOf(*m_words, offset, namedKinds, true) ||
                    !Covers(it->second.phrase, asked))
                    continue;
                matches.push_back(offset);
                // "the highest mountain peak" answers "the highest mountain" before "the world's
                // highest volcano" does, though a volcano is a mountain too.
                const std::string spaced = " " + it->second.phrase + " ";
                if (spaced.find(" " + kind + " ") != std::string::npos ||
                    spaced.find(" " + lemma + " ") != std::string::npos)
                    sayKind.push_back(offset);
            }
        }
    };
    collect(scopes, {});
    if (matches.empty() && !scope.empty() && scope != "world")
        collect({"", "world"}, scope);
    if (matches.empty())
        return NotMine();
    if (!sayKind.empty())
        matches = sayKind;
    if (matches.size() > 1) {
        std::string list;
        for (std::size_t i = 0; i < matches.size() && i < 4; ++i)
            list += (i ? ", " : "") + EntryName(m_words->SynsetAt(WordNetSource::Noun, matches[i]));
        return Unknown("gloss.superlative.which", {list});
    }
    const WordNetSource::Synset found = m_words->SynsetAt(WordNetSource::Noun, matches.front());
    return Answered("gloss.superlative", {EntryName(found), Quoted(DefinitionOf(found.gloss))},
                    kWordNet);
}

Finding GlossFacts::Height(const std::string& words) const {
    std::string lemma;
    const WordNetSource::Entry* entry = FindName(words, lemma);
    if (!entry)
        return NotMine();
    for (std::uint32_t offset : entry->offsets) {
        const WordNetSource::Synset synset = m_words->SynsetAt(WordNetSource::Noun, offset);
        if (synset.lexFile == kPersonLexFile)
            continue;
        const std::string definition = DefinitionOf(synset.gloss);
        const std::vector<StatedHeight> heights = HeightsOf(definition);
        if (heights.empty())
            continue;
        if (heights.size() > 1)
            return Unknown("height.unknown", {EntryName(synset)});
        const StatedHeight& h = heights.front();
        const long long other =
            std::llround(h.feet ? h.value * kMetresPerFoot : h.value / kMetresPerFoot);
        const std::string said = h.feet ? h.text + " feet (about " + Grouped(other) + " m)"
                                        : h.text + " m (about " + Grouped(other) + " feet)";
        return Answered("height", {EntryName(synset), said, Quoted(definition)}, kWordNet);
    }
    // A place or a thing WordNet knows, but with no height in its gloss.
    const WordNetSource::Synset first =
        m_words->SynsetAt(WordNetSource::Noun, entry->offsets.front());
    if (first.lexFile == kPersonLexFile)
        return NotMine();
    return Unknown("height.unknown", {EntryName(first)});
}

Finding GlossFacts::EventYears(const Intent& intent) const {
    std::string lemma;
    const WordNetSource::Entry* entry = FindName(intent.a, lemma);
    // "hundred years war" is WordNet's "Hundred Years' War"; "battle of waterloo" its
    // "Waterloo" (the battle sense).
    for (std::size_t at = intent.a.find("s "); !entry && at != std::string::npos;
         at = intent.a.find("s ", at + 1)) {
        std::string possessive = intent.a;
        possessive.insert(at + 1, "'");
        entry = m_words->FindEntry(WordNetSource::Noun, possessive, &lemma);
    }
    for (std::string_view kind : {"battle of ", "siege of "}) {
        if (!entry && intent.a.rfind(kind, 0) == 0)
            entry = m_words->FindEntry(WordNetSource::Noun, intent.a.substr(kind.size()), &lemma);
    }
    if (!entry)
        return NotMine();
    for (std::uint32_t offset : entry->offsets) {
        const WordNetSource::Synset synset = m_words->SynsetAt(WordNetSource::Noun, offset);
        if (synset.lexFile != kActLexFile && synset.lexFile != kEventLexFile &&
            synset.lexFile != kTimeLexFile)
            continue;
        const std::string definition = DefinitionOf(synset.gloss);
        const std::vector<Span> spans = SpansOf(definition);
        if (spans.size() != 1)
            continue; // none, or several dates: not plainly the event's own
        const Span& span = spans.front();
        const std::string name = EntryName(synset);
        if (span.to.empty())
            return Answered("event.year", {name, span.from, Quoted(definition)}, kWordNet);
        switch (intent.ask) {
        case Ask::EventStart:
            return Answered("event.start", {name, span.from, Quoted(definition)}, kWordNet);
        case Ask::EventEnd:
            return Answered("event.end", {name, span.to, Quoted(definition)}, kWordNet);
        default:
            return Answered("event.span", {name, span.from, span.to, Quoted(definition)}, kWordNet);
        }
    }
    return NotMine();
}

Finding GlossFacts::Maker(Deed deed, const std::string& thing) const {
    struct Found {
        std::uint32_t person;
        std::string said; // the entry and gloss that say it
        std::string thing;
    };
    std::vector<Found> found;
    const auto add = [&](std::uint32_t person, std::string said, std::string what) {
        for (const Found& f : found) {
            if (f.person == person)
                return;
        }
        found.push_back({person, std::move(said), std::move(what)});
    };
    // The people whose gloss says they did it.
    for (const std::string& form : ThingForms(thing)) {
        const auto [from, to] = m_deeds.equal_range(std::string(DeedVerb(deed)) + "|" + form);
        for (auto it = from; it != to; ++it) {
            const WordNetSource::Synset person = m_words->SynsetAt(WordNetSource::Noun, it->second);
            const std::string definition = DefinitionOf(person.gloss);
            // "the telephone" as the gloss says it; "penicillin" has no article.
            const bool article =
                Lower(WithoutParentheses(definition)).find("the " + form) != std::string::npos;
            add(it->second, m_words->PersonName(it->second) + ": \"" + Quoted(definition) + "\"",
                article ? "the " + form : form);
        }
    }
    // The thing's own gloss: "a romance by Cervantes", "(attributed to Homer)", "the hero of
    // William Shakespeare's tragedy", "discovered in 1928 by Sir Alexander Fleming".
    std::string lemma;
    if (const WordNetSource::Entry* entry = FindName(thing, lemma)) {
        for (std::uint32_t offset : entry->offsets) {
            const WordNetSource::Synset synset = m_words->SynsetAt(WordNetSource::Noun, offset);
            const std::string definition = DefinitionOf(synset.gloss);
            const std::vector<std::string> words = Split(definition, ' ');
            for (std::size_t i = 0; i + 1 < words.size(); ++i) {
                const std::string w = Lower(Trimmed(words[i]));
                std::string name;
                if (deed == Deed::Wrote) {
                    const bool byAfterWork = w == "by" && i > 0 &&
                                             (IsWorkWord(Lower(Trimmed(words[i - 1]))) ||
                                              (i > 1 && IsWorkWord(Lower(Trimmed(words[i - 2])))) ||
                                              Lower(Trimmed(words[i - 1])) == "written");
                    if (byAfterWork || (w == "(attributed" && Lower(words[i + 1]) == "to"))
                        name = NameAt(words, w == "by" ? i + 1 : i + 2);
                    const std::string& next = words[i + 1];
                    const std::string nextWord = Lower(Trimmed(next));
                    if (name.empty() && words[i].size() > 2 &&
                        words[i].compare(words[i].size() - 2, 2, "'s") == 0 &&
                        IsWorkWord(nextWord)) {
                        // "William Shakespeare's tragedy": back to the start of the name.
                        std::size_t start = i;
                        while (start > 0 && !words[start - 1].empty() &&
                               IsUpper(words[start - 1].front()))
                            --start;
                        name = NameAt(words, start);
                    }
                } else if (w == DeedVerb(deed)) {
                    // "discovered by X", "discovered in 1928 by X"
                    std::size_t by = i + 1;
                    if (by + 2 < words.size() && words[by] == "in" &&
                        IsYear(Trimmed(words[by + 1])))
                        by += 2;
                    if (by + 1 < words.size() && words[by] == "by")
                        name = NameAt(words, by + 1);
                }
                if (name.empty())
                    continue;
                const std::uint32_t person = m_words->PersonNamed(name);
                if (person != 0)
                    add(person, EntryName(synset) + ": \"" + Quoted(definition) + "\"",
                        EntryName(synset));
            }
        }
    }
    if (found.empty())
        return NotMine();
    const std::string verb(DeedVerb(deed));
    if (found.size() > 1) {
        std::string list;
        for (std::size_t i = 0; i < found.size() && i < 4; ++i)
            list += (i ? (i + 1 == std::min<std::size_t>(found.size(), 4) ? " and " : ", ") : "") +
                    m_words->PersonName(found[i].person);
        return Unknown("maker.which", {verb, thing, list});
    }
    return Answered(
        "maker",
        {m_words->PersonName(found.front().person), verb, found.front().thing, found.front().said},
        kWordNet);
}

Finding GlossFacts::Answer(const Intent& intent) const {
    if (!m_words)
        return NotMine();
    switch (intent.ask) {
    case Ask::GlossSuperlative:
        return Superlative(intent);
    case Ask::HeightOf:
        return Height(intent.a);
    case Ask::EventWhen:
    case Ask::EventStart:
    case Ask::EventEnd:
        return EventYears(intent);
    case Ask::WhoWrote:
        return Maker(Deed::Wrote, intent.a);
    case Ask::WhoInvented:
        return Maker(Deed::Invented, intent.a);
    case Ask::WhoDiscovered:
        return Maker(Deed::Discovered, intent.a);
    default:
        return NotMine();
    }
}

const SourceKinds& GlossFacts::Kinds() {
    static const SourceKinds kinds{
        "WordNet's glosses",
        {{Ask::HeightOf},
         {Ask::WhoWrote},
         {Ask::WhoInvented},
         {Ask::WhoDiscovered},
         {Ask::EventWhen},
         {Ask::EventStart},
         {Ask::EventEnd},
         {Ask::GlossSuperlative}},
        {"gloss.superlative", "gloss.superlative.which", "height", "height.unknown", "event.span",
         "event.start", "event.end", "event.year", "maker", "maker.which"},
    };
    return kinds;
}

} // namespace answerd
