/*
 * Turns a finding into the sentence the user reads. Compose looks up the finding's form in the
 * constant table kSentences and hands the text to Fill, which puts in the finding's values and
 * tidies the result. A finding and its sentence are tied only by the form string and the order of
 * the values, so a change to either has to be made on both sides. ComposeNotUnderstood goes round
 * the table and Fill, and builds its sentence straight from the words of an intent. Nothing here
 * keeps state between calls.
 */
#include "Composer.h"

#include <array>

namespace answerd {

namespace {

// One row of the table: the key a finding carries and the text for it. The views point at string
// literals, so a row owns nothing and stays valid for the whole run. Rows are searched from the
// top and the first match wins, so a second row with the same form would never be reached.
struct Sentence {
    std::string_view form;
    // The number in braces is the position in the finding's values, not the order in the sentence:
    // "largest" says {1} before {0}. A value may be used twice, as {0} is in
    // "country.where.state", or be an optional tail, as {3} is at the end of "kind.no".
    std::string_view text; // {0}..{9}: the finding's values
};

// Every sentence the service says. A sentence names what it answers, so a misreading shows.
constexpr Sentence kSentences[] = {
    {"greeting",
     "Hello! Ask me a question in English, for example: What is the capital of France?"},
    {"help", "I can answer questions about words and people, countries and cities, time and dates, "
             "numbers, units and constants, the planets and the chemical elements. Try: What is "
             "the capital of Chile?"},
    {"about",
     "I am the ORNEX answer service, a question-answering service that runs on this computer."},
    {"thanks", "You are welcome!"},
    {"define", "{0} ({1}): {2}."},
    {"person", "{0}: {1}."},
    {"person.which", "I don't know which {0} you mean: WordNet knows {1}."},
    {"born", "{0} was born in {1}."},
    {"born.unknown", "I don't know when {0} was born."},
    {"died", "{0} died in {1}."},
    {"died.none", "WordNet records no death for {0}, born in {1}."},
    {"died.unknown", "I don't know when {0} died."},
    {"kind.yes", "Yes: WordNet lists {0} as a kind of {1}."},
    {"kind.yes.sense", "Yes: WordNet lists {0} ({2}) as a kind of {1}."},
    {"kind.no", "I don't know: WordNet lists {0} as a kind of {2}, not as a kind of {1}.{3}"},
    {"kind.not", "No: WordNet lists {0} as a kind of {2}, which is not a kind of {1}: both are "
                 "kinds of {3}.{4}"},
    {"kind.not.apart", "No: WordNet lists {0} and {1} as separate kinds of {2}.{3}"},
    {"lifespan", "{0} lived from {1} to {2}."},
    {"age.death", "{0} died at the age of {1} or {2}: WordNet gives the years {3} to {4}, not "
                  "the days."},
    {"age.living", "I don't know {0}'s age: WordNet gives the birth year {1} and no death."},
    {"gloss.superlative", "{0} (WordNet: \"{1}\")."},
    {"gloss.superlative.which", "I don't know which one you mean: WordNet says it of {0}."},
    {"height", "{0} is {1} high (WordNet: \"{2}\")."},
    {"height.unknown", "I don't know the height of {0}: WordNet's entry gives none."},
    {"event.span", "{0} lasted from {1} to {2} (WordNet: \"{3}\")."},
    {"event.start", "{0} began in {1} (WordNet: \"{2}\")."},
    {"event.end", "{0} ended in {1} (WordNet: \"{2}\")."},
    {"event.year", "{0} took place in {1} (WordNet: \"{2}\")."},
    {"maker", "{0} {1} {2} (WordNet: {3})."},
    {"maker.which", "I don't know who {0} {1}: WordNet names {2}."},
    {"capital", "{0} is the capital of {1}."},
    {"capital.note", "{0} is the capital of {1} ({2})."},
    {"capital.unknown", "I don't know the capital of {0}."},
    {"country.where", "{0} is a country; its capital is {1}."},
    {"country.where.state", "{0} is a country; its capital is {1}. {0} is also a state of the "
                            "United States, whose capital is {2}."},
    {"capital.state", "{0} is the capital of the US state of {1}."},
    {"capital.both", "{0} is the capital of {1}, the country; {2} is the capital of the US state "
                     "of {3}."},
    {"population.country.state", "The population of {0}, the country, is {1}. (The US state of "
                                 "{0} is another place, whose population I do not hold.)"},
    {"place.both", "I don't know whether you mean {0} the country or the US state: ask about a "
                   "city, such as {1} or {2}."},
    {"currency", "The currency of {0} is the {1} ({2})."},
    {"currency.unknown", "I don't know the currency of {0}."},
    {"language", "The main language of {0} is {1}."},
    {"language.unknown", "I don't know the language of {0}."},
    {"population.country", "The population of {0} is {1}."},
    {"population.city", "The population of {0} is {1} ({2})."},
    {"country.area", "{0} has an area of {1} km\xC2\xB2 ({2} square miles)."},
    {"country.superlative", "{0} is the {1} country{2}: {3}."},
    {"country.superlative.spans",
     "{0} is the {1} country{2}, which it spans with {4}: {3}. The {1} wholly in {5} is {6} "
     "({7})."},
    {"population.unknown", "I don't know the population of {0}."},
    {"city.where", "{0} is in {1}."},
    {"city.which", "I don't know which {0} you mean: {1}."},
    {"city.zone", "{0} is in the {1} time zone."},
    {"largest", "The largest city of {1} is {0}, with {2} people ({3})."},
    {"largest.unknown", "I don't know the largest city of {0}."},
    {"distance", "The distance from {0} to {1} is about {2} km ({3} miles) as the crow flies."},
    {"zone", "{0} is in the {1} time zone, now {2}."},
    {"zone.unknown", "I don't know the time zone of {0}."},
    {"today", "Today is {0}, {1}."},
    {"year", "It is the year {0}."},
    {"month", "It is {0} {1}."},
    {"time.here", "It is {0} here."},
    {"time.there", "In {0} it is {1} on {2}, {3} ({4})."},
    {"date.there", "In {0} it is {1}, {2}."},
    {"days", "There are {0} days between {1} and {2}."},
    {"days.until", "{1} is {0} days from today, {2}."},
    {"days.today", "{1} is today."},
    {"holiday.past", "{0} was on {1}, {2}."},
    {"holiday.today", "{0} is today, {1}, {2}."},
    {"holiday.future", "{0} is on {1}, {2}."},
    {"month.days", "{0} has {1} days."},
    {"month.days.february", "February has 28 days, and 29 in a leap year."},
    {"year.days", "{0} has {1} days."},
    {"date.there.tomorrow", "Tomorrow in {0} is {1}, {2}."},
    {"date.there.yesterday", "Yesterday in {0} was {1}, {2}."},
    {"leap.yes", "Yes, {0} is a leap year: it has 366 days."},
    {"leap.no", "No, {0} is not a leap year: it has 365 days."},
    {"weekday.past", "{0} was a {1}."},
    {"weekday.today", "{0} is a {1}."},
    {"weekday.future", "{0} will be a {1}."},
    {"sunrise", "In {0} the sun rises at {1} local time on {2} ({3})."},
    {"sunset", "In {0} the sun sets at {1} local time on {2} ({3})."},
    {"sun.up", "In {0} the sun stays above the horizon all day on {1} (midnight sun)."},
    {"sun.down", "In {0} the sun stays below the horizon all day on {1} (polar night)."},
    {"calc", "{0} = {1}"},
    {"calc.error", "{0}: {1}"},
    {"calc.unknown", "I don't know how to work out {0}."},
    {"convert", "{0} = {1}"},
    {"convert.unknown", "I don't know how to convert {0} to {1}."},
    {"constant", "{0} = {1}"},
    {"number.comma", "I don't know whether {0} means {1} or {2}: please write it as one of them."},
    {"convert.money", "I don't know: no exchange rates are held here, so I cannot convert {0} "
                      "to {1}."},
    {"number.as", "{0} as a {1} is {2}."},
    {"percent.of", "{0} is {1} of {2}."},
    {"planets.count", "There are 8 planets in the solar system: {0}."},
    {"planets.list", "In order from the Sun, the 8 planets are {0}."},
    {"planets.nosuch",
     "There is no such planet: the solar system has 8 planets, and Neptune is the eighth."},
    {"planet.byorder", "The {0} planet from the Sun is {1}."},
    {"planet.order", "{0} is the {1} planet from the Sun."},
    {"planet.is", "Yes, {0} is a planet, the {1} from the Sun."},
    {"pluto", "Pluto is not one of the planets: since 2006 it counts as a dwarf planet. The solar "
              "system has 8 planets."},
    {"planet.year", "A year on {0} lasts {1}."},
    {"planet.day", "A day on {0} lasts {1}."},
    {"planet.size", "{0} is {1} km across at its equator."},
    {"planet.distance", "{0} is on average {1} million km from the Sun."},
    {"planet.moon", "{0} has {1} moon."},
    {"planet.moons", "{0} has {1} known moons."},
    {"planet.fromearth", "I don't know one distance from Earth to {0}: it changes as both go round "
                         "the Sun. On average {0} is {1} million km from the Sun, and Earth {2} "
                         "million km."},
    {"sentence", "{0}"},
    {"element", "{0} is a chemical element with the symbol {1} and the atomic number {2}."},
    {"element.symbol", "The chemical symbol of {0} is {1}."},
    {"element.number", "The atomic number of {0} is {1}."},
    {"element.bysymbol", "{0} is the symbol of {1}, atomic number {2}."},
    {"element.bynumber", "Element number {0} is {1} ({2})."},
    {"element.weight", "The standard atomic weight of {0} is {1}."},
    {"element.melting", "The melting point of {0} is {1}."},
    {"element.boiling", "The boiling point of {0} is {1}."},
    {"substance.point", "The {0} of {1} is {2} at normal atmospheric pressure."},
    {"substance.none", "{1} has no {0} at normal atmospheric pressure: it {2}."},
    {"element.nodata", "I don't know that about {0}."},
    {"element.nonumber", "I don't know of an element with the atomic number {0}."},
}; // namespace

} // namespace

// A name as the question gave it, for a sentence.
std::string Titled(std::string words) {
    // True at the first letter of a word. It starts out true so that the first word gets its
    // capital as well.
    bool start = true;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The joining words keep their small letters: "isle of man" becomes "Isle of Man". The
        // space is part of the comparison, so "offenbach" is not taken for "of". Near the end
        // compare() looks only at the characters that are left, so it cannot run past the string.
        // Bytes of accented letters lie outside a to z and pass unchanged.
        if (start && words[i] >= 'a' && words[i] <= 'z' && words.compare(i, 3, "of ") != 0 &&
            words.compare(i, 4, "and ") != 0)
            words[i] = static_cast<char>(words[i] - 'a' + 'A');
        // Only a space begins a new word. After a hyphen or an apostrophe the letter stays as it
        // is: "port-au-prince" becomes "Port-au-prince".
        start = words[i] == ' ';
    }
    return words;
}

namespace {

// Copies the text once from left to right and swaps each placeholder for its value. Values go
// straight to the output and are not scanned again, so braces inside a value come out as they are.
// With the text "{0} = {1}" and the values "2+2" and "4" the result is "2+2 = 4".
std::string Fill(std::string_view form, std::string_view text,
                 const std::vector<std::string>& values) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A placeholder is exactly three characters: brace, one digit, brace. The length test
        // comes before the two reads ahead, so a brace near the end of the text is copied like any
        // other character. One digit limits a sentence to ten different values.
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '0' &&
            text[i + 1] <= '9') {
            const std::size_t index = static_cast<std::size_t>(text[i + 1] - '0');
            // A placeholder without a value leaves nothing behind, and values that no placeholder
            // names are dropped. Neither is reported, so a finding with too few values gives a
            // sentence with a gap.
            if (index < values.size())
                out += values[index];
            // Together with the loop's own step this moves past all three characters of the
            // placeholder.
            i += 2;
            continue;
        }
        out += text[i];
    }
    // A name at the start of a sentence: "the United States" -> "The United States".
    const bool expression = form.rfind("calc", 0) == 0 || form.rfind("convert", 0) == 0;
    // Expressions and conversions keep their first letter because case can carry meaning there:
    // "km" must not turn into "Km". The test is on the beginning of the form, so it also covers
    // "calc.error" and "convert.money". Only a plain a to z is raised; a sentence that opens with
    // a digit or an accented letter stays as it is.
    if (!expression && !out.empty() && out[0] >= 'a' && out[0] <= 'z')
        out[0] = static_cast<char>(out[0] - 'a' + 'A');
    // Values that end in a period already ("Washington, D.C.") do not take another.
    for (std::size_t pos; (pos = out.find("..")) != std::string::npos;)
        out.erase(pos, 1);
    // By now a run of periods has shrunk to one, wherever it stood, since the search starts again
    // from the front after each removal. An ellipsis in a value therefore also comes out as a
    // single period.
    return out;
}

} // namespace

// The comparison is exact and case-sensitive, the same one Compose makes, so a form accepted here
// is sure to find its sentence there.
bool HasSentence(std::string_view form) {
    for (const Sentence& s : kSentences) {
        if (s.form == form)
            return true;
    }
    return false;
}

// A plain walk through the table. The finding is only read, and the answer is a new string that
// does not depend on it afterwards.
std::string Compose(const Finding& finding) {
    for (const Sentence& s : kSentences) {
        if (s.form == finding.form)
            return Fill(s.form, s.text, finding.values);
    }
    // Reached when the table lacks the form. The user still gets an honest sentence, but one that
    // does not show what was understood.
    return "I don't know.";
}

// Says back the words of the first reading, so that the user can see how the question was taken.
// The pointer may be null, which means there was no reading at all. The sentences are joined here
// by hand, so Fill's changes to the first letter and to periods do not apply.
std::string ComposeNotUnderstood(const Intent* first) {
    if (!first)
        return "I don't know: I could not read that question. Try: What is the capital of France?";
    // Names of people and places go through Titled, while words, dates and units are repeated as
    // the intent holds them. An ask that gets its own sentence needs a case here, or it falls to
    // the general one at the end.
    switch (first->ask) {
    case Ask::Define:
        return "I don't know what \"" + first->a + "\" means.";
    case Ask::WhoIs:
        return "I don't know who " + Titled(first->a) + " is.";
    case Ask::CountryOfCapital:
        return "I don't know of a country whose capital is " + Titled(first->a) + ".";
    case Ask::WhereIs:
        return "I don't know where " + Titled(first->a) + " is.";
    case Ask::PopulationOf:
        return "I don't know the population of " + Titled(first->a) + ".";
    case Ask::Distance:
        return "I don't know the distance between " + Titled(first->a) + " and " +
               Titled(first->b) + ".";
    // These five asks all carry a place in their first value, so one sentence about the place
    // serves them all.
    case Ask::LocalTime:
    case Ask::LocalDate:
    case Ask::TimeZoneOf:
    case Ask::Sunrise:
    case Ask::Sunset:
        return "I don't know the place \"" + Titled(first->a) + "\".";
    case Ask::DaysBetween:
        return "I don't know the dates \"" + first->a + "\" and \"" + first->b + "\".";
    case Ask::WeekdayOf:
        return "I don't know the date \"" + first->a + "\".";
    case Ask::ConvertUnits:
        // Units are not passed through Titled, which would turn "km" into "Km".
        return "I don't know how to convert " + first->a + " to " + first->b + ".";
    case Ask::UnitsPerUnit:
        return "I don't know how many " + first->a + " are in " + first->b + ".";
    case Ask::IsKindOf:
        return "I don't know whether " + first->a + " is " + first->b + ".";
    // Asks without a case of their own end here. The sentence repeats none of the words, so it
    // holds whatever the intent carries.
    default:
        return "I don't know the answer to that question.";
    }
}

} // namespace answerd
