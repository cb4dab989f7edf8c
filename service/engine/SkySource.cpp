/*
 * Answers questions about planets, chemical elements and the melting and boiling points of other
 * substances from tables read at start. Load and LoadSubstances fill the tables, and Answer only
 * reads them. Answer asks PlanetAnswer first and ElementAnswer only when that returns NotMine;
 * ElementAnswer in turn falls back to SubstanceAnswer for melting and boiling points. Names are
 * compared in the form NameKey gives, so the slots of an intent must already be in that form.
 * Every finding names a sentence form and its values, and the forms used here are listed again in
 * Kinds.
 */
#include "SkySource.h"

#include "DataFiles.h"
#include "Words.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace answerd {

namespace {

// There are nine words for eight planets so that "ninth" is understood and can be answered with
// "planets.nosuch" instead of being passed on.
constexpr std::array<std::string_view, 9> kOrdinals = {
    "first", "second", "third", "fourth", "fifth", "sixth", "seventh", "eighth", "ninth"};

// Takes the word or the numeral, so "third" and "3rd" both give 3. Anything else, "tenth"
// included, gives 0.
int OrdinalOf(std::string_view word) {
    for (std::size_t i = 0; i < kOrdinals.size(); ++i) {
        const std::string numeric = std::to_string(i + 1) + (i == 0   ? "st"
                                                             : i == 1 ? "nd"
                                                             : i == 2 ? "rd"
                                                                      : "th");
        if (word == kOrdinals[i] || word == numeric)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

// Superlatives about the planets: the words that ask, the planet, the sentence.
struct Superlative {
    std::string_view words;
    std::string_view sentence;
};
// PlanetAnswer compares the whole first slot with these words, so each wording needs a row of its
// own. The figures are part of the sentences and do not follow the planets file when it changes.
constexpr std::array<Superlative, 16> kSuperlatives = {{
    {"largest", "Jupiter is the largest planet: 142,984 km across."},
    {"biggest", "Jupiter is the largest planet: 142,984 km across."},
    {"smallest", "Mercury is the smallest planet: 4,879 km across."},
    {"hottest",
     "Venus is the hottest planet: its thick clouds of carbon dioxide trap the Sun's heat."},
    {"coldest", "Uranus has the coldest atmosphere of the planets, although Neptune lies farther "
                "from the Sun."},
    {"closest", "Mercury is the planet closest to the Sun."},
    {"nearest", "Mercury is the planet closest to the Sun."},
    {"closest to sun", "Mercury is the planet closest to the Sun."},
    {"nearest to sun", "Mercury is the planet closest to the Sun."},
    {"closest to earth", "Venus comes closest to Earth of all the planets."},
    {"nearest to earth", "Venus comes closest to Earth of all the planets."},
    {"farthest", "Neptune is the planet farthest from the Sun."},
    {"furthest", "Neptune is the planet farthest from the Sun."},
    {"red", "Mars is the Red Planet, a cold desert world with two small moons."},
    {"most moons", "Saturn has the most known moons: 146 as of 2024."},
    {"rings", "Saturn is a gas giant famous for its bright rings. Jupiter, Uranus and Neptune have "
              "fainter rings too."},
}};

// "196.966570(4)" -> "196.96657"; "[1.00784, 1.00811]" -> "between 1.00784 and 1.00811"
std::string WeightText(const std::string& raw) {
    // An empty result, here and below, makes ElementAnswer say that there is no data.
    if (raw.empty())
        return {};
    if (raw.front() == '[') {
        const std::size_t comma = raw.find(',');
        const std::size_t close = raw.find(']');
        // Brackets without a comma are not an interval and give no value.
        if (comma == std::string::npos || close == std::string::npos)
            return {};
        std::string high = raw.substr(comma + 1, close - comma - 1);
        high.erase(0, high.find_first_not_of(' '));
        return "between " + raw.substr(1, comma - 1) + " and " + high;
    }
    // The uncertainty in parentheses is cut off; without one, find gives npos and the whole text
    // is kept.
    std::string value = raw.substr(0, raw.find('('));
    if (value.find('.') != std::string::npos) {
        // Zeros are stripped only when there is a point, which also ends the loop. A whole number
        // such as "210" must keep its zero.
        while (value.back() == '0')
            value.pop_back();
        if (value.back() == '.')
            value.pop_back();
        return value;
    }
    // A whole number: the mass number of the longest-lived isotope.
    return value + " (the mass number of its longest-lived isotope)";
}

// "1337.33" kelvin -> "1337.33 K (1064.18 °C, 1947.52 °F)"
std::string TemperatureText(const std::string& kelvin) {
    char* end = nullptr;
    const double k = std::strtod(kelvin.c_str(), &end);
    // Text that does not start with a number leaves end at the start. Zero and negative kelvin
    // count as no data as well.
    if (end == kelvin.c_str() || k <= 0)
        return {};
    char buffer[96];
    if (*end != '\0')
        return {}; // "350+/-30": an estimate, not a measured point
    // The kelvin figure is shown as the file writes it; only the converted ones are rounded, to
    // two decimals.
    std::snprintf(buffer, sizeof buffer,
                  " K (%.2f \xC2\xB0"
                  "C, %.2f \xC2\xB0"
                  "F)",
                  k - 273.15, (k - 273.15) * 9 / 5 + 32);
    return kelvin + buffer;
}

// "-114.1" degrees Celsius -> "-114.1 °C (-173.4 °F, 159.05 K)"
std::string CelsiusText(const std::string& celsius) {
    const double c = std::strtod(celsius.c_str(), nullptr);
    // Drops zeros after the point, so a round result reads "212" and not "212.0". Without a point
    // nothing is stripped, which protects the zeros of whole numbers.
    const auto trimmed = [](double value, int decimals) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
        std::string text = buffer;
        if (text.find('.') != std::string::npos) {
            while (text.back() == '0')
                text.pop_back();
            if (text.back() == '.')
                text.pop_back();
        }
        // A small negative value can round to "-0.0" and be trimmed to "-0": -17.78 °C is -0.004
        // °F, which is shown as "0".
        return text == "-0" ? std::string("0") : text;
    };
    return celsius +
           " \xC2\xB0"
           "C (" +
           trimmed(c * 9 / 5 + 32, 1) +
           " \xC2\xB0"
           "F, " +
           trimmed(c + 273.15, 2) + " K)";
}

// "water in fahrenheit": the scale is said in every answer anyway.
std::string_view WithoutScale(std::string_view words) {
    for (std::string_view scale :
         {" in fahrenheit", " in celsius", " in centigrade", " in kelvin", " in degrees fahrenheit",
          " in degrees celsius", " in f", " in c", " in k"}) {
        // The words must be longer than the scale, so something is always left to look up. At most
        // one scale is removed.
        if (words.size() > scale.size() && words.substr(words.size() - scale.size()) == scale)
            return words.substr(0, words.size() - scale.size());
    }
    return words;
}

} // namespace

// Fills the planets and then the elements. Rows are appended as they are read, so a failure can
// leave part of a table behind, and a second call on a loaded source fails the check for eight
// planets.
bool SkySource::Load(const std::string& planetsFile, const std::string& elementsFile,
                     std::string& error) {
    const auto planets = ReadWholeFile(planetsFile);
    if (!planets) {
        error = "cannot read " + planetsFile;
        return false;
    }
    for (const auto& row : ReadTable(*planets)) {
        if (row.size() < 7) {
            error = planetsFile + ": a row with too few fields";
            return false;
        }
        // The order of a planet is its position in the file, so the rows must run outward from the
        // Sun. PlanetAnswer relies on this when it indexes m_planets by order. The values are
        // given by position, so the columns must follow the fields of PlanetFacts.
        PlanetFacts p{
            row[0], static_cast<int>(m_planets.size()) + 1, row[1], row[2], row[3], row[4], row[5],
            row[6]};
        m_planets.push_back(std::move(p));
    }
    const auto xml = ReadWholeFile(elementsFile);
    if (!xml) {
        error = "cannot read " + elementsFile + " (Debian package libqalculate-data)";
        return false;
    }
    // <object symbol="H" number="1"> <name>Hydrogen</name> ...: the first name is English.
    std::string_view text = *xml;
    for (std::size_t pos = text.find("<object "); pos != std::string_view::npos;
         pos = text.find("<object ", pos + 1)) {
        // Reads an attribute of the tag at pos. A match beyond the tag's closing bracket belongs
        // to something later and counts as missing. The 2 added to the key's length skips the
        // equals sign and the opening quote.
        const auto attribute = [&](std::string_view key) -> std::string {
            const std::size_t at = text.find(std::string(key) + "=\"", pos);
            const std::size_t end = text.find('>', pos);
            if (at == std::string_view::npos || at > end)
                return {};
            const std::size_t start = at + key.size() + 2;
            return std::string(text.substr(start, text.find('"', start) - start));
        };
        ElementFacts element;
        element.symbol = attribute("symbol");
        // A missing number becomes 0 here, and the check at the end of the loop then drops the
        // element.
        element.number = std::atoi(attribute("number").c_str());
        const std::size_t name = text.find("<name>", pos);
        // The search runs to the end of the text, so finding nothing means that no later object
        // has a name either.
        if (name == std::string_view::npos)
            break;
        const std::size_t nameEnd = text.find("</name>", name);
        element.name = std::string(text.substr(name + 6, nameEnd - name - 6));
        // "!elements!Mercury": a marker that tells translators which Mercury this is.
        if (element.name.size() > 1 && element.name[0] == '!')
            element.name.erase(0, element.name.find('!', 1) + 1);
        // Without a closing tag npos is cut down to the end of the text.
        const std::size_t objectEnd = std::min(text.find("</object>", pos), text.size());
        // Reads a child tag of this object. The limit at objectEnd matters when an element has no
        // melting point, for example: the search would otherwise return that of a later element.
        const auto field = [&](std::string_view tag) -> std::string {
            const std::string open = "<" + std::string(tag) + ">";
            const std::size_t at = text.find(open, pos);
            if (at == std::string_view::npos || at > objectEnd)
                return {};
            const std::size_t start = at + open.size();
            std::string value(text.substr(start, text.find('<', start) - start));
            while (!value.empty() && value.back() == ' ')
                value.pop_back();
            return value;
        };
        element.weight = field("weight");
        element.melting = field("melting");
        element.boiling = field("boiling");
        // An entry without a symbol, a number or a name is skipped without an error; only the
        // count after the loop can reveal that many were lost.
        if (!element.symbol.empty() && element.number > 0 && !element.name.empty())
            m_elements.push_back(std::move(element));
    }
    // Exactly eight planets are needed, because PlanetAnswer takes the third row for Earth, puts
    // "and" before the eighth and treats higher ordinals as no planet.
    if (m_planets.size() != 8 || m_elements.size() < 100) {
        error = "the planet or element table is incomplete";
        return false;
    }
    return true;
}

// Columns are the name, other names separated by semicolons, the melting point, the boiling point
// and a note. Columns missing at the end of a row read as empty, but one of the last three must be
// filled, or there would be nothing to say about the substance.
bool SkySource::LoadSubstances(const std::string& substancesFile, std::string& error) {
    const auto text = ReadWholeFile(substancesFile);
    if (!text) {
        error = "cannot read " + substancesFile;
        return false;
    }
    for (const auto& row : ReadTable(*text)) {
        SubstanceFacts s;
        s.name = row[0];
        s.melting = row.size() > 2 ? row[2] : std::string();
        s.boiling = row.size() > 3 ? row[3] : std::string();
        s.note = row.size() > 4 ? row[4] : std::string();
        if (s.melting.empty() && s.boiling.empty() && s.note.empty()) {
            error = substancesFile + ": a row with neither points nor a note: " + s.name;
            return false;
        }
        // The map holds an index and not a pointer, since the vector may move its items as it
        // grows.
        const std::size_t index = m_substances.size();
        m_substances.push_back(s);
        // emplace does not overwrite, so a name that is already taken keeps its earlier row.
        m_substanceByName.emplace(NameKey(s.name), index);
        std::string_view others = row.size() > 1 ? std::string_view(row[1]) : std::string_view();
        // Each other name leads to the same row: "a;b" adds "a", then "b", and then others is
        // empty.
        while (!others.empty()) {
            const std::size_t semi = others.find(';');
            m_substanceByName.emplace(NameKey(others.substr(0, semi)), index);
            others = semi == std::string_view::npos ? std::string_view() : others.substr(semi + 1);
        }
    }
    if (m_substances.empty()) {
        error = substancesFile + " holds no substances";
        return false;
    }
    return true;
}

// Answers for things that are not elements. The words come from ElementAnswer with any scale
// already removed, and they match a main name or one of the other names.
Finding SkySource::SubstanceAnswer(const Intent& intent, std::string_view words) const {
    const auto found = m_substanceByName.find(std::string(words));
    if (found == m_substanceByName.end())
        return NotMine();
    const SubstanceFacts& s = m_substances[found->second];
    const bool melting = intent.ask == Ask::ElementMelting;
    const std::string& point = melting ? s.melting : s.boiling;
    // "freezing point" is asked by the same form as the melting point: say the one asked.
    const std::string_view pointName = intent.form.find("freez") != std::string_view::npos
                                           ? "freezing point"
                                       : melting ? "melting point"
                                                 : "boiling point";
    // The substance is known but lacks this point, so the note is said instead. The note can be
    // empty when the row has only the other point.
    if (point.empty())
        return Answered("substance.none", {std::string(pointName), s.name, s.note}, kSubstanceData);
    return Answered("substance.point", {std::string(pointName), s.name, CelsiusText(point)},
                    kSubstanceData);
}

const PlanetFacts* SkySource::Planet(std::string_view words) const {
    // The length test keeps a bare "planet " from being cut to nothing. The pointer returned leads
    // into m_planets and holds only while that table is unchanged.
    if (words.size() > 7 && words.substr(0, 7) == "planet ")
        words.remove_prefix(7);
    for (const PlanetFacts& p : m_planets) {
        if (NameKey(p.name) == words)
            return &p;
    }
    return nullptr;
}

const ElementFacts* SkySource::Element(std::string_view words) const {
    if (words.size() > 8 && words.substr(0, 8) == "element ")
        words.remove_prefix(8);
    for (const ElementFacts& e : m_elements) {
        const std::string key = NameKey(e.name);
        // The other spellings are tied to the names "aluminium", "caesium" and "sulfur" as the
        // elements file has them. If the file spelled one of them differently, its line here would
        // no longer match.
        if (key == words || (key == "aluminium" && words == "aluminum") ||
            (key == "caesium" && words == "cesium") || (key == "sulfur" && words == "sulphur"))
            return &e;
    }
    return nullptr;
}

const ElementFacts* SkySource::ElementBySymbol(std::string_view words) const {
    for (const ElementFacts& e : m_elements) {
        if (NameKey(e.symbol) == words)
            return &e;
    }
    return nullptr;
}

// "distance between the earth and the moon", "how far is mars from the sun"
Finding SkySource::BodyDistance(const Intent& intent) const {
    // Either slot may hold either body, so "mars" and "sun" match in both orders.
    const auto is = [&](std::string_view x, std::string_view y) {
        return (intent.a == x && intent.b == y) || (intent.a == y && intent.b == x);
    };
    if (is("earth", "moon") || is("moon", "earth"))
        return Answered("sentence",
                        {"The Moon is on average 384,400 km (238,855 miles) from Earth."},
                        kPlanetData);
    // This comes before the loop, which would otherwise answer for Earth with the plain
    // "planet.distance" form.
    if (is("earth", "sun"))
        return Answered("sentence",
                        {"The Sun is on average 149.6 million km (93 million miles) from Earth: "
                         "one astronomical unit."},
                        kPlanetData);
    for (const PlanetFacts& p : m_planets) {
        if (is(NameKey(p.name), "sun"))
            return Answered("planet.distance", {p.name, p.distanceMillionKm}, kPlanetData);
    }
    // Other pairs, two planets or two cities, are not answered here. ElementAnswer has no case for
    // them either, so Answer returns NotMine.
    return NotMine();
}

// Works in two stages. The first switch handles the kinds that do not need a planet in the first
// slot, or that treat a missing one specially; the second runs only when the slot names a planet.
// Questions about elements pass through both: "mercury" is found as a planet, but the second
// switch has no case for an element's symbol and returns NotMine.
Finding SkySource::PlanetAnswer(const Intent& intent) const {
    if (intent.ask == Ask::Distance)
        return BodyDistance(intent);
    if (intent.ask == Ask::DistanceFromEarth && (intent.a == "moon" || intent.a == "sun")) {
        // Rewritten as a distance between two bodies, so that both wordings give the same
        // sentence. Only the Moon and the Sun take this way; planets go on to the second switch.
        const Intent fromEarth{Ask::Distance, intent.a, "earth", intent.form};
        return BodyDistance(fromEarth);
    }
    std::string list;
    // Gives "Mercury, Venus" and so on up to "Uranus and Neptune", since the eighth planet is
    // joined by "and" instead of a comma.
    for (const PlanetFacts& p : m_planets)
        list += (list.empty() ? "" : p.order == 8 ? " and " : ", ") + p.name;
    switch (intent.ask) {
    case Ask::PlanetCount:
        return Answered("planets.count", {list}, kPlanetData);
    case Ask::PlanetList:
        return Answered("planets.list", {list}, kPlanetData);
    case Ask::PlanetByOrder: {
        const int order = OrdinalOf(intent.a);
        if (order == 0)
            return NotMine();
        // Only "ninth" and "9th" get here, as OrdinalOf goes no higher than 9. The return also
        // keeps the index below within the eight rows.
        if (order > 8)
            return Answered("planets.nosuch", {}, kPlanetData);
        return Answered("planet.byorder",
                        {std::string(kOrdinals[static_cast<std::size_t>(order - 1)]),
                         m_planets[static_cast<std::size_t>(order - 1)].name},
                        kPlanetData);
    }
    case Ask::PlanetSuperlative:
        for (const Superlative& s : kSuperlatives) {
            if (intent.a == s.words)
                return Answered("sentence", {std::string(s.sentence)}, kPlanetData);
        }
        return NotMine();
    case Ask::IsPlanet:
        // Pluto has its own form, so it is tested before the lookup in the table.
        if (intent.a == "pluto")
            return Answered("pluto", {}, kPlanetData);
        if (const PlanetFacts* p = Planet(intent.a))
            return Answered(
                "planet.is",
                {p->name, std::string(kOrdinals[static_cast<std::size_t>(p->order - 1)])},
                kPlanetData);
        return NotMine();
    default:
        break;
    }
    const PlanetFacts* p = Planet(intent.a);
    if (!p)
        return NotMine();
    // The order runs from 1 to 8 because Load accepts exactly eight rows, so this index stays
    // within kOrdinals.
    const std::string ordinal(kOrdinals[static_cast<std::size_t>(p->order - 1)]);
    switch (intent.ask) {
    case Ask::PlanetOrder:
        return Answered("planet.order", {p->name, ordinal}, kPlanetData);
    case Ask::PlanetYear:
        return Answered("planet.year", {p->name, p->year}, kPlanetData);
    case Ask::PlanetDay:
        return Answered("planet.day", {p->name, p->day}, kPlanetData);
    case Ask::PlanetSize:
        return Answered("planet.size", {p->name, p->diameterKm}, kPlanetData);
    case Ask::PlanetDistance:
        return Answered("planet.distance", {p->name, p->distanceMillionKm}, kPlanetData);
    case Ask::DistanceFromEarth: {
        // The planets' distance from Earth changes by hundreds of millions of km as both go
        // round the Sun: no one figure is the answer.
        if (p->name == "Earth")
            return NotMine();
        // Earth is the third row. Both distances from the Sun go into the finding, so the sentence
        // can give them in place of a single figure.
        const PlanetFacts& earth = m_planets[2];
        return Unknown("planet.fromearth",
                       {p->name, p->distanceMillionKm, earth.distanceMillionKm});
    }
    case Ask::PlanetMoons:
        // The count is text from the file, and exactly "1" selects the singular form.
        return Answered(p->moons == "1" ? "planet.moon" : "planet.moons", {p->name, p->moons},
                        kPlanetData);
    case Ask::PlanetAbout:
        // The name belongs to a planet and to an element. Answer stops at the first finding, so
        // ElementAnswer never sees this question, and the sentence has to cover both.
        if (p->name == "Mercury")
            return Answered("sentence",
                            {"Mercury is the planet closest to the Sun; mercury is also the "
                             "chemical element with the symbol Hg and the atomic number 80."},
                            kPlanetData);
        return Answered("sentence",
                        {p->portrait + " It is the " + ordinal + " planet from the Sun."},
                        kPlanetData);
    default:
        return NotMine();
    }
}

Finding SkySource::ElementAnswer(const Intent& intent) const {
    switch (intent.ask) {
    case Ask::ElementSymbol:
    case Ask::ElementNumber:
    case Ask::ElementAbout:
    case Ask::ElementWeight:
    case Ask::ElementMelting:
    case Ask::ElementBoiling: {
        const bool point = intent.ask == Ask::ElementMelting || intent.ask == Ask::ElementBoiling;
        // The scale is removed only for melting and boiling points; the other kinds look up the
        // slot as it stands. The view points into intent.a, which outlives it.
        const std::string_view words = point ? WithoutScale(intent.a) : intent.a;
        const ElementFacts* e = Element(words);
        // Elements come before substances, so a name found in both tables gets the element's
        // answer. Only questions about points go on to the substances.
        if (!e)
            return point ? SubstanceAnswer(intent, words) : NotMine();
        if (intent.ask == Ask::ElementWeight || intent.ask == Ask::ElementMelting ||
            intent.ask == Ask::ElementBoiling) {
            std::string lowerName = e->name;
            // Setting this bit turns an ASCII capital into its small letter, "Gold" into "gold",
            // for use inside a sentence. The name has a first letter because Load drops elements
            // without one.
            lowerName[0] = static_cast<char>(lowerName[0] | 0x20);
            const std::string value = intent.ask == Ask::ElementWeight ? WeightText(e->weight)
                                      : intent.ask == Ask::ElementMelting
                                          ? TemperatureText(e->melting)
                                          : TemperatureText(e->boiling);
            const std::string_view form = intent.ask == Ask::ElementWeight    ? "element.weight"
                                          : intent.ask == Ask::ElementMelting ? "element.melting"
                                                                              : "element.boiling";
            // The element is known but its value is absent or unreadable, so the result is Unknown
            // and not NotMine.
            if (value.empty())
                return Unknown("element.nodata", {lowerName});
            return Answered(form, {lowerName, value}, kElementData);
        }
        const std::string number = std::to_string(e->number);
        std::string lower = e->name;
        lower[0] = static_cast<char>(lower[0] | 0x20);
        if (intent.ask == Ask::ElementSymbol)
            return Answered("element.symbol", {lower, e->symbol}, kElementData);
        if (intent.ask == Ask::ElementNumber)
            return Answered("element.number", {lower, number}, kElementData);
        // The general form gets the name with its capital, unlike the two forms above.
        return Answered("element", {e->name, e->symbol, number}, kElementData);
    }
    case Ask::ElementBySymbol: {
        const ElementFacts* e = ElementBySymbol(intent.a);
        // A slot of more than three characters is not taken for a symbol, even if it matches one.
        if (!e || intent.a.size() > 3)
            return NotMine();
        std::string lower = e->name;
        lower[0] = static_cast<char>(lower[0] | 0x20);
        return Answered("element.bysymbol", {e->symbol, lower, std::to_string(e->number)},
                        kElementData);
    }
    case Ask::ElementByNumber: {
        // One to three digits and nothing else: this rejects signs and words, and keeps the number
        // far within the range of int for atoi.
        if (intent.a.empty() || intent.a.size() > 3 ||
            intent.a.find_first_not_of("0123456789") != std::string::npos)
            return NotMine();
        const int number = std::atoi(intent.a.c_str());
        for (const ElementFacts& e : m_elements) {
            if (e.number == number) {
                std::string lower = e.name;
                lower[0] = static_cast<char>(lower[0] | 0x20);
                return Answered("element.bynumber", {intent.a, lower, e.symbol}, kElementData);
            }
        }
        // A well-formed number that no element has, such as 0 or 999, is still this source's
        // question, so the result is Unknown.
        return Unknown("element.nonumber", {intent.a});
    }
    default:
        return NotMine();
    }
}

Finding SkySource::Answer(const Intent& intent) const {
    Finding f = PlanetAnswer(intent);
    // Unknown ends the search as well: only NotMine passes the question on to the elements.
    if (f.outcome != Outcome::NotMine)
        return f;
    return ElementAnswer(intent);
}

// Lists the kinds of question answered here and the sentence forms the findings use. A new case in
// PlanetAnswer or ElementAnswer needs its kind added here, and a new form name, also one from
// SubstanceAnswer or BodyDistance, belongs in the second list. The object is built on the first
// call and shared afterwards.
const SourceKinds& SkySource::Kinds() {
    static const SourceKinds kinds{
        "planets and elements",
        {
            {Ask::Distance, 1},       {Ask::PlanetCount, 0},       {Ask::PlanetList, 0},
            {Ask::PlanetByOrder, 0},  {Ask::PlanetSuperlative, 0}, {Ask::PlanetOrder, 0},
            {Ask::PlanetYear, 0},     {Ask::PlanetDay, 0},         {Ask::PlanetSize, 0},
            {Ask::PlanetDistance, 0}, {Ask::DistanceFromEarth, 0}, {Ask::PlanetMoons, 0},
            {Ask::IsPlanet, 0},       {Ask::PlanetAbout, 0},       {Ask::ElementSymbol, 0},
            {Ask::ElementNumber, 0},  {Ask::ElementBySymbol, 0},   {Ask::ElementByNumber, 0},
            {Ask::ElementAbout, 0},   {Ask::ElementWeight, 0},     {Ask::ElementMelting, 0},
            {Ask::ElementBoiling, 0},
        },
        {"element",          "element.bynumber", "element.bysymbol", "element.nodata",
         "element.nonumber", "element.number",   "element.symbol",   "element.weight",
         "element.melting",  "element.boiling",  "planet.byorder",   "planet.day",
         "planet.distance",  "planet.order",     "planet.size",      "planet.year",
         "planets.count",    "planets.list",     "planets.nosuch",   "pluto",
         "sentence",         "planet.is",        "planet.moon",      "planet.moons",
         "planet.fromearth", "substance.point",  "substance.none"},
    };
    return kinds;
}

} // namespace answerd
