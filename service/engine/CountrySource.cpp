/*
 * Loads what is known of each country and answers questions about capitals, currencies, languages,
 * places and populations. Load joins the ISO names with the program's own table and asks ICU for
 * currency and language, then files each country under its code, names and capital; LoadStates
 * does the same for the US states. The lookup maps hold positions in the vectors, and the finders
 * turn these into pointers or null. Answer picks the finder for the ask and returns a finding with
 * values, an Unknown one that names the subject, or NotMine when the words may belong to another
 * source.
 */
#include "CountrySource.h"

#include "Composer.h"
#include "DataFiles.h"
#include "NumberText.h"
#include "Words.h"

#include <unicode/locid.h>
#include <unicode/ucurr.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

namespace answerd {

namespace {

// The currency ICU's locale data gives the territory, with its English name.
void AddCurrency(Country& country) {
    // Leaves the country untouched when ICU fails or knows no currency, so empty fields mean
    // unknown. Answer relies on that.
    UErrorCode status = U_ZERO_ERROR;
    // Room for a three-letter currency code and its terminating zero.
    UChar code[4] = {};
    const std::string locale = "und_" + country.code;
    ucurr_forLocale(locale.c_str(), code, 4, &status);
    if (U_FAILURE(status) || code[0] == 0)
        return;
    UBool isChoice = false;
    int32_t length = 0;
    // ICU calls do nothing when they are handed a status that already holds a failure, so each
    // call starts from a clean one.
    status = U_ZERO_ERROR;
    const UChar* name = ucurr_getName(code, "en", UCURR_LONG_NAME, &isChoice, &length, &status);
    if (U_FAILURE(status) || !name)
        return;
    // toUTF8String appends to the string it is given. The fields must therefore be empty on entry,
    // as they are in the fresh copy that Load passes.
    icu::UnicodeString(code, 3).toUTF8String(country.currencyCode);
    icu::UnicodeString(name, length).toUTF8String(country.currency);
}

// The most likely language of the territory in ICU's locale data ("und_FR" -> "fr").
void AddLanguage(Country& country) {
    UErrorCode status = U_ZERO_ERROR;
    char likely[ULOC_FULLNAME_CAPACITY] = {};
    const std::string locale = "und_" + country.code;
    // Fills in the likeliest language and script for a bare territory, so "und_FR" becomes
    // "fr_Latn_FR". The language is then cut from the front of that.
    uloc_addLikelySubtags(locale.c_str(), likely, sizeof likely, &status);
    if (U_FAILURE(status))
        return;
    char language[ULOC_LANG_CAPACITY] = {};
    status = U_ZERO_ERROR;
    uloc_getLanguage(likely, language, sizeof language, &status);
    // "und" means undetermined: ICU found no language for the territory, and the field stays
    // empty.
    if (U_FAILURE(status) || language[0] == 0 || std::string_view(language) == "und")
        return;
    icu::UnicodeString display;
    icu::Locale(language).getDisplayLanguage(icu::Locale::getEnglish(), display);
    display.toUTF8String(country.language);
    // ICU hands back the code itself when it has no English name for a language. A bare code is no
    // answer for a reader, so it is treated as unknown.
    if (country.language == language)
        country.language.clear();
}

} // namespace

// Both files must be readable and every row of the table valid. The first problem sets error and
// ends the load, and the countries read before it stay in place, so the source is not to be used
// after a false result.
bool CountrySource::Load(const std::string& isoCodesDir, const std::string& countriesFile,
                         std::string& error) {
    const auto iso = ReadWholeFile(isoCodesDir + "/iso_3166-1.json");
    if (!iso) {
        error = "cannot read " + isoCodesDir + "/iso_3166-1.json (Debian package iso-codes)";
        return false;
    }
    const auto table = ReadWholeFile(countriesFile);
    if (!table) {
        error = "cannot read " + countriesFile;
        return false;
    }
    std::unordered_map<std::string, std::vector<std::string>> isoNames;
    for (const auto& object : ReadFlatJsonObjects(*iso)) {
        const auto code = object.find("alpha_2");
        if (code == object.end())
            continue;
        // All three are kept as ways to ask for the country. The name used in answers comes from
        // the program's own table instead.
        for (const char* field : {"name", "common_name", "official_name"}) {
            const auto name = object.find(field);
            if (name != object.end())
                isoNames[code->second].push_back(name->second);
        }
    }
    for (const auto& row : ReadTable(*table)) {
        // "GB-ENG": a country within a country (ISO 3166-2), under a known one.
        const bool part = row.size() > 3 && row[0].size() > 3 && row[0][2] == '-';
        // The ISO entry a row depends on: "GB" for "GB-ENG", the code itself for a whole country.
        // An empty row gives an empty string and is refused by the field count below.
        const std::string parent = part ? row[0].substr(0, 2) : row.empty() ? "" : row[0];
        if (row.size() < 4 || isoNames.find(parent) == isoNames.end()) {
            error = countriesFile + ": a row with an unknown code or too few fields: " +
                    (row.empty() ? std::string() : row[0]);
            return false;
        }
        Country country;
        country.code = row[0];
        country.name = row[1];
        country.capital = row[2];
        // atoll gives 0 for text that is no number, and Answer reports a population of 0 as
        // unknown.
        country.population = std::atoll(row[3].c_str());
        if (row.size() > 5)
            country.capitalNote = row[5];
        // The currency and language data are kept per territory: a part takes its whole's.
        Country territory = country;
        // The code is changed on a copy, so that ICU is asked about "GB" while the country itself
        // keeps "GB-ENG".
        territory.code = parent;
        AddCurrency(territory);
        AddLanguage(territory);
        country.currency = territory.currency;
        country.currencyCode = territory.currencyCode;
        country.language = territory.language;
        // A language in the table overrides the one from ICU.
        if (row.size() > 6 && !row[6].empty())
            country.language = row[6];
        // A currency in the table overrides ICU as well, written as name, bar, code: "pound
        // sterling|GBP". The two parts are replaced together, so a name never stands beside
        // another currency's code.
        if (row.size() > 7 && !row[7].empty()) {
            const std::size_t bar = row[7].find('|');
            if (bar == std::string::npos) {
                error = countriesFile + ": a currency without its code: " + row[7];
                return false;
            }
            country.currency = row[7].substr(0, bar);
            country.currencyCode = row[7].substr(bar + 1);
        }
        // Taken before the push, so it is the position the country is about to get. Positions stay
        // right when the vector grows and moves its elements, which pointers would not.
        const std::size_t index = m_countries.size();
        m_countries.push_back(country);
        m_byCode[country.code] = index;
        // A part gets no ISO names, because those belong to the whole: "united kingdom" must not
        // lead to England.
        std::vector<std::string> names = part ? std::vector<std::string>() : isoNames[country.code];
        names.push_back(country.name);
        if (row.size() > 4) {
            std::string_view extra = row[4];
            // Splits the further names at semicolons. Without one, find returns npos and substr
            // takes all that is left, which ends the loop. Empty pieces are dropped when the names
            // are filed.
            while (!extra.empty()) {
                const std::size_t semi = extra.find(';');
                names.emplace_back(extra.substr(0, semi));
                extra =
                    semi == std::string_view::npos ? std::string_view() : extra.substr(semi + 1);
            }
        }
        for (const std::string& name : names) {
            if (!name.empty())
                m_byName.emplace(NameKey(name), index);
        }
        if (!country.capital.empty())
            m_byCapital.emplace(NameKey(country.capital), index);
    }
    if (m_countries.empty()) {
        error = countriesFile + " holds no countries";
        return false;
    }
    return true;
}

// The words are looked up as they come, while the map is keyed by NameKey, so the caller must pass
// them in that form already. A trailing " country" is cut off and the rest tried again; the text
// shrinks each time, so this ends. The pointer leads into m_countries and holds only as long as no
// further country is loaded.
const Country* CountrySource::Find(std::string_view words) const {
    // The question asks for a city by that name, so a country of the same name must not answer it.
    if (words.size() > 5 && words.substr(0, 5) == "city ")
        return nullptr;
    const auto found = m_byName.find(std::string(words));
    if (found == m_byName.end()) {
        // "country of france", "republic of france" are not names; "france country" is.
        if (words.size() > 8 && words.substr(words.size() - 8) == " country")
            return Find(words.substr(0, words.size() - 8));
        return nullptr;
    }
    return &m_countries[found->second];
}

bool CountrySource::LoadStates(const std::string& statesFile, std::string& error) {
    const auto text = ReadWholeFile(statesFile);
    if (!text) {
        error = "cannot read " + statesFile;
        return false;
    }
    for (const auto& row : ReadTable(*text)) {
        if (row.size() < 3 || row[2].empty()) {
            error = statesFile + ": a row without its capital: " + (row.empty() ? "" : row[0]);
            return false;
        }
        // The size before the push is the position of the new state, so these two lines must keep
        // their order.
        m_stateByName.emplace(NameKey(row[0]), m_states.size());
        m_states.push_back({row[0], row[1], row[2]});
    }
    return true;
}

// Expects words in the form NameKey gives, like Find, and returns null when no state has that
// name.
const UsState* CountrySource::FindState(std::string_view words) const {
    const auto found = m_stateByName.find(std::string(words));
    return found == m_stateByName.end() ? nullptr : &m_states[found->second];
}

const Country* CountrySource::ByCode(std::string_view code) const {
    const auto found = m_byCode.find(std::string(code));
    return found == m_byCode.end() ? nullptr : &m_countries[found->second];
}

const Country* CountrySource::ByCapital(std::string_view words) const {
    const auto found = m_byCapital.find(std::string(words));
    return found == m_byCapital.end() ? nullptr : &m_countries[found->second];
}

// Takes a copy, so the stored name keeps its small letter for use inside a sentence: "the
// Netherlands" becomes "The Netherlands" only at the start.
std::string CountrySource::SentenceStart(std::string name) {
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

Finding CountrySource::Answer(const Intent& intent) const {
    switch (intent.ask) {
    case Ask::CapitalOf: {
        // "the state of georgia", "the country of georgia": which of the two is meant.
        std::string_view words = intent.a;
        bool stateOnly = false;
        bool countryOnly = false;
        // The longer lead is tried first, and once one has been removed the other is left alone.
        for (std::string_view lead : {"us state of ", "state of "}) {
            if (!stateOnly && words.substr(0, lead.size()) == lead) {
                words.remove_prefix(lead.size());
                stateOnly = true;
            }
        }
        if (words.substr(0, 11) == "country of ") {
            words.remove_prefix(11);
            countryOnly = true;
        }
        // A lead rules out the other kind: after "state of " only states are searched, after
        // "country of " only countries. Without a lead both are, and a name found in both gets an
        // answer that gives both capitals.
        const UsState* state = countryOnly ? nullptr : FindState(words);
        const Country* countryFound = stateOnly ? nullptr : Find(words);
        if (state && !countryFound)
            return Answered("capital.state", {state->capital, state->name}, kStateData);
        if (state && countryFound && !countryFound->capital.empty())
            return Answered(
                "capital.both",
                {countryFound->capital, countryFound->name, state->capital, state->name},
                kCapitalData);
        // Tries the full words again, for a country whose own name begins with "state of " and was
        // cut above. If that fails too, the name is said back as it was asked.
        const Country* country = countryFound ? countryFound : Find(intent.a);
        if (!country)
            return Unknown("capital.unknown", {Titled(intent.a)});
        if (country->capital.empty())
            return Unknown("capital.unknown", {country->name});
        if (!country->capitalNote.empty())
            return Answered("capital.note", {country->capital, country->name, country->capitalNote},
                            kCapitalData);
        return Answered("capital", {country->capital, country->name}, kCapitalData);
    }
    case Ask::CountryOfCapital: {
        const Country* country = ByCapital(intent.a);
        // An unknown capital is passed on and not reported as Unknown. If no source answers,
        // ComposeNotUnderstood has a sentence for this ask.
        if (!country)
            return NotMine();
        return Answered("capital", {country->capital, country->name}, kCapitalData);
    }
    case Ask::CurrencyOf: {
        const Country* country = Find(intent.a);
        if (!country)
            return Unknown("currency.unknown", {Titled(intent.a)});
        if (country->currency.empty())
            return Unknown("currency.unknown", {country->name});
        return Answered("currency", {country->name, country->currency, country->currencyCode},
                        kCountryData);
    }
    case Ask::LanguageOf: {
        const Country* country = Find(intent.a);
        if (!country)
            return Unknown("language.unknown", {Titled(intent.a)});
        if (country->language.empty())
            return Unknown("language.unknown", {country->name});
        return Answered("language", {country->name, country->language}, kCountryData);
    }
    case Ask::WhereIs: {
        const Country* country = Find(intent.a);
        // Without a capital there is nothing to say about where the country is, so the question is
        // left to others.
        if (!country || country->capital.empty())
            return NotMine();
        if (const UsState* state = FindState(intent.a))
            return Answered("country.where.state",
                            {country->name, country->capital, state->capital}, kCapitalData);
        return Answered("country.where", {country->name, country->capital}, kCapitalData);
    }
    case Ask::PopulationOf: {
        const Country* country = Find(intent.a);
        if (!country)
            return NotMine(); // perhaps a city
        // The country is known but its number is not, so this is Unknown and not NotMine: no other
        // source should answer for a city of the same name.
        if (country->population <= 0)
            return Unknown("population.unknown", {country->name});
        // A US state shares the name, so the sentence has to say that the number is the country's.
        if (FindState(intent.a))
            return Answered("population.country.state",
                            {country->name, RoundedCount(country->population)}, kPopulationData);
        return Answered("population.country", {country->name, RoundedCount(country->population)},
                        kPopulationData);
    }
    case Ask::CountryArea:
    case Ask::CountrySuperlative:
        return AreaAnswer(intent);
    default:
        return NotMine();
    }
}

const SourceKinds& CountrySource::Kinds() {
    // Built once, on the first call, and kept for the rest of the run, so the returned reference
    // stays valid. A form that Answer or AreaAnswer uses has to match an entry of the sentence
    // table letter for letter.
    static const SourceKinds kinds{
        "countries",
        {
            {Ask::CapitalOf, 0},
            {Ask::CountryOfCapital, 0},
            {Ask::CurrencyOf, 0},
            {Ask::LanguageOf, 0},
            {Ask::PopulationOf, 0},
            {Ask::WhereIs, 1},
            {Ask::CountryArea, 0},
            {Ask::CountrySuperlative, 0},
        },
        {"capital", "capital.note", "capital.unknown", "country.where", "currency",
         "currency.unknown", "language", "language.unknown", "population.country",
         "population.unknown", "country.area", "country.superlative", "country.superlative.spans"},
    };
    return kinds;
}

} // namespace answerd
