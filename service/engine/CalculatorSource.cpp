/*
 * Answers calculations, unit conversions, percentages, number forms and questions about constants,
 * partly with Arithmetic.h and partly with libqalculate. Load has to succeed before Answer gives
 * anything but NotMine; it fills a State with the calculator's options, the constants by name and
 * the words for money. Answer looks in the cache and otherwise calls Compute, which picks a case
 * by intent.ask and returns Answered, Unknown or NotMine. The calculator is one object for the
 * whole process, so Compute holds State::mutex while it uses it; the cache has its own mutex.
 */
#include "CalculatorSource.h"

#include "Arithmetic.h"
#include "NumberText.h"
#include "Words.h"
#include "core/Limits.h"

#include <libqalculate/qalculate.h>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include <unicode/ucurr.h>
#include <unicode/uenum.h>
#include <unicode/unistr.h>

namespace answerd {

namespace {

// Everyday names of constants that the calculator knows under another name.
constexpr std::pair<std::string_view, std::string_view> kConstantNames[] = {
    {"gravitational constant", "G"},
    {"universal gravitational constant", "G"},
    {"newton's gravitational constant", "G"},
    {"speed of light", "c"},
    {"speed of light in vacuum", "c"},
    {"planck constant", "planck"},
    {"planck 's constant", "planck"},
    {"avogadro constant", "avogadro"},
    {"avogadro number", "avogadro"},
    {"avogadro 's number", "avogadro"},
    {"avogadro 's constant", "avogadro"},
    {"boltzmann constant", "k_B"},
    {"boltzmann 's constant", "k_B"},
    {"elementary charge", "e_charge"},
    {"charge of electron", "e_charge"},
    {"mass of electron", "electron_mass"},
    {"electron mass", "electron_mass"},
    {"mass of proton", "proton_mass"},
    {"proton mass", "proton_mass"},
    {"gas constant", "R"},
    {"ideal gas constant", "R"},
    {"pi", "pi"},
    {"e", "e"},
    {"euler 's number", "e"},
    {"number e", "e"},
    {"golden ratio", "golden"},
};

// Word forms of operations, rewritten to the calculator's notation. Applied in order.
struct Rewrite {
    std::string_view words;
    std::string_view before; // put in front of the following operand
    std::string_view after;  // put after it
};

// Capitals do not count, so PlainExpression refuses text that contains one.
bool IsIdentChar(char c) {
    return (c >= 'a' && c <= 'z') || c == '_';
}

// The identifiers an expression may hold: functions and the two mathematical constants.
bool AllowedIdentifier(std::string_view name) {
    static const std::array<std::string_view, 14> allowed = {"sqrt", "cbrt", "sin",  "cos",  "tan",
                                                             "log",  "ln",   "exp",  "abs",  "pi",
                                                             "e",    "mod",  "root", "log10"};
    for (std::string_view a : allowed) {
        if (name == a)
            return true;
    }
    return false;
}

// Spelt-out operations to symbols: "square root of 16" -> "sqrt(16)".
std::string RewriteWords(std::string text) {
    // Small numbers in words: "two plus two".
    static constexpr std::pair<std::string_view, std::string_view> numbers[] = {
        {"zero", "0"},     {"one", "1"},        {"two", "2"},       {"three", "3"},
        {"four", "4"},     {"five", "5"},       {"six", "6"},       {"seven", "7"},
        {"eight", "8"},    {"nine", "9"},       {"ten", "10"},      {"eleven", "11"},
        {"twelve", "12"},  {"thirteen", "13"},  {"fourteen", "14"}, {"fifteen", "15"},
        {"sixteen", "16"}, {"seventeen", "17"}, {"eighteen", "18"}, {"nineteen", "19"},
        {"twenty", "20"},  {"thirty", "30"},    {"forty", "40"},    {"fifty", "50"},
        {"sixty", "60"},   {"seventy", "70"},   {"eighty", "80"},   {"ninety", "90"}};
    std::string spelt;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        std::string word = text.substr(start, end - start);
        // Only whole words are swapped, each by itself. "twenty one" becomes "20 1", which neither
        // EvaluateArithmetic nor PlainExpression accepts, so it is not misread as 201.
        for (const auto& [name, digits] : numbers) {
            if (word == name)
                word = std::string(digits);
        }
        spelt += (spelt.empty() ? "" : " ") + word;
        start = end + 1;
    }
    text = spelt;
    // Goes on behind the inserted text, so a replacement is not searched again. The spaces in the
    // patterns below keep them from matching inside longer words.
    const auto replaceAll = [&](std::string_view from, std::string_view to) {
        for (std::size_t pos = text.find(from); pos != std::string::npos;
             pos = text.find(from, pos + to.size()))
            text.replace(pos, from.size(), to);
    };
    for (std::string_view prefix :
         {"square root of ", "cube root of ", "log of ", "factorial of ", "sine of ", "cosine of ",
          "tangent of ", "absolute value of ", "natural log of ", "logarithm of "}) {
        const std::size_t pos = text.find(prefix);
        if (pos == std::string::npos)
            continue;
        std::string operand = text.substr(pos + prefix.size());
        std::string function = prefix == "square root of "      ? "sqrt"
                               : prefix == "cube root of "      ? "cbrt"
                               : prefix == "factorial of "      ? "!"
                               : prefix == "sine of "           ? "sin"
                               : prefix == "cosine of "         ? "cos"
                               : prefix == "tangent of "        ? "tan"
                               : prefix == "absolute value of " ? "abs"
                               : prefix == "natural log of "    ? "ln"
                                                                : "log10";
        // The factorial sign follows its operand where a function name goes before it: "factorial
        // of 5" becomes "(5)!".
        text = text.substr(0, pos) +
               (function == "!" ? "(" + operand + ")!" : function + "(" + operand + ")");
    }
    // "2 to 10th power" (the article has gone): "2^10".
    for (std::size_t pos = text.find(" to "); pos != std::string::npos;
         pos = text.find(" to ", pos + 1)) {
        std::size_t end = pos + 4;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        // No digits after " to " means that this is not an ordinal power, and the text stays as it
        // is for the replacements further down.
        if (end == pos + 4)
            continue;
        for (std::string_view suffix : {"st power", "nd power", "rd power", "th power"}) {
            if (text.compare(end, suffix.size(), suffix) == 0) {
                text = text.substr(0, pos) + "^" + text.substr(pos + 4, end - pos - 4) +
                       text.substr(end + suffix.size());
                break;
            }
        }
    }
    // "minus 5 plus 3", "negative 4 times 3": a sign in words.
    for (std::string_view sign : {"minus ", "negative "}) {
        // Only a sign word at the very start and directly before a digit becomes "-": "minus 5
        // plus 3" turns into "-5 plus 3". A minus between operands is handled by the replacements
        // below.
        if (text.rfind(sign, 0) == 0 && text.size() > sign.size() && text[sign.size()] >= '0' &&
            text[sign.size()] <= '9')
            text = "-" + text.substr(sign.size());
        for (std::size_t pos = text.find(" negative "); pos != std::string::npos;
             pos = text.find(" negative ", pos + 1))
            text.replace(pos, 10, " -");
    }
    // "half of 10", "twice 7"
    for (const auto& [words, factor] :
         {std::pair<std::string_view, std::string_view>{"half of ", "0.5*"},
          {"quarter of ", "0.25*"},
          {"twice ", "2*"},
          {"double ", "2*"},
          {"triple ", "3*"}}) {
        // These words count only at the start and apply to the operand right behind them: "half of
        // 10 plus 2" becomes "0.5*10+2", which is 7.
        if (text.rfind(words, 0) == 0)
            text = std::string(factor) + text.substr(words.size());
    }
    replaceAll(" to power of ", "^");
    replaceAll(" to the power of ", "^");
    replaceAll(" raised to ", "^");
    replaceAll(" squared", "^2");
    replaceAll(" cubed", "^3");
    replaceAll(" factorial", "!");
    // Has to be spelt out as a product, since a percent sign alone only divides by 100: "20
    // percent of 50" becomes "20/100*50", which is 10.
    replaceAll(" percent of ", "/100*");
    replaceAll("% of ", "/100*");
    // The tokenizer of Arithmetic.cpp knows no "mod", so "17 mod 5" is refused there and goes on
    // to the calculator, where PlainExpression lets the name through.
    replaceAll(" modulo ", " mod ");
    replaceAll(" plus ", "+");
    replaceAll(" minus ", "-");
    replaceAll(" times ", "*");
    replaceAll(" multiplied by ", "*");
    replaceAll(" divided by ", "/");
    replaceAll(" over ", "/");
    return text;
}

// True when the calculator may be trusted with text: numbers, operators and known functions
// only, so that no word is taken for a unit or variable it was never meant to be.
bool PlainExpression(std::string_view text) {
    if (text.empty() || text.size() > ornex::limits::kExpressionChars)
        return false;
    // "1 100" or "2 (3)": the calculator would join or multiply them; a question would not.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ' ' || i == 0)
            continue;
        const std::size_t next = text.find_first_not_of(' ', i);
        const char before = text[i - 1];
        // Looks at the nearest characters on both sides of the gap. Only a number or ")" followed
        // by a number, a point or "(" is refused, so "2 + 3" and "17 mod 5" pass.
        if (next != std::string_view::npos && ((before >= '0' && before <= '9') || before == ')') &&
            ((text[next] >= '0' && text[next] <= '9') || text[next] == '(' || text[next] == '.'))
            return false;
    }
    bool digit = false;
    bool operation = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (IsIdentChar(c)) {
            std::size_t end = i;
            // 0 and 1 may continue a name but not begin one, so that "log10" is read as a whole
            // and a number is not taken for a name.
            while (end < text.size() && (IsIdentChar(text[end]) || (end > i && text[end] == '1') ||
                                         (end > i && text[end] == '0')))
                ++end;
            if (!AllowedIdentifier(text.substr(i, end - i)))
                return false;
            // A function name counts as an operation, while pi and e count as numbers. So
            // "sqrt(pi)" is accepted although it has no digit, and "pi" alone is not, as nothing
            // is to be worked out.
            operation =
                operation || (text.substr(i, end - i) != "pi" && text.substr(i, end - i) != "e");
            digit = digit || text.substr(i, end - i) == "pi" || text.substr(i, end - i) == "e";
            i = end;
            continue;
        }
        if (c >= '0' && c <= '9')
            digit = true;
        else if (std::string_view("+-*/^!%()").find(c) != std::string_view::npos)
            operation = true;
        else if (c != '.' && c != ' ')
            return false; // a comma would make a list of values
        ++i;
    }
    // Both are needed: a lone number is no calculation, and signs without a number have no value.
    return digit && operation;
}

// One number of a quantity with the words of its unit: "5 ft 9 in" is two.
struct QuantityPart {
    std::string number;    // "-10", "2.5"
    std::string unitWords; // "ft", "degrees fahrenheit"; empty when none followed
};

bool IsNumberWord(std::string_view word) {
    // A sign is skipped only when something follows it, so "-" alone is no number word. The last
    // test also turns down words of punctuation only, such as ".".
    std::size_t start = word.size() > 1 && (word[0] == '-' || word[0] == '+') ? 1 : 0;
    return word.size() > start &&
           word.find_first_not_of("0123456789.,/", start) == std::string_view::npos &&
           word.find_first_of("0123456789") != std::string_view::npos;
}

// "50 kilograms", "-10 f", "minus 40 c", "5 ft 9 in", "5 foot 10", "50kg", "a yard". A
// quantity without a number is one of its unit ("how many meters in a yard").
std::vector<QuantityPart> SplitQuantity(const std::string& text) {
    std::vector<std::string> words;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start)
            words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::vector<QuantityPart> parts;
    std::string sign;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string word = words[i];
        // The sign word is taken only directly before a number and is kept for it: "minus 40 c"
        // gives the number "-40" and the unit "c". Elsewhere the word is treated as part of a
        // unit's name.
        if ((word == "minus" || word == "negative") && i + 1 < words.size() &&
            IsNumberWord(words[i + 1])) {
            sign = "-";
            continue;
        }
        // Only at the front do these words mean a number: "a yard" becomes 1 yard. Later on they
        // are kept as unit words.
        if (parts.empty() && (word == "one" || word == "a"))
            word = "1";
        // "50kg": the number and the unit in one word.
        const std::size_t letters = word.find_first_not_of("0123456789.,-+");
        // letters is where the number ends. The part before it must be a number by itself, so
        // "50kg" splits into "50" and "kg", while a word that begins with a letter is left whole.
        if (letters != std::string::npos && letters > 0 && IsNumberWord(word.substr(0, letters))) {
            parts.push_back({sign + word.substr(0, letters), word.substr(letters)});
            sign.clear();
            continue;
        }
        if (IsNumberWord(word)) {
            parts.push_back({sign + word, {}});
            sign.clear();
            continue;
        }
        // Unit words before any number get the number 1, so parts.back() below has something to
        // refer to. Empty text gives no parts at all, which the caller has to check.
        if (parts.empty())
            parts.push_back({"1", {}});
        std::string& unit = parts.back().unitWords;
        unit += (unit.empty() ? "" : " ") + word;
    }
    return parts;
}

// c, f and k stand for the temperature scales where the other unit is a temperature too.
std::string TemperatureScale(std::string_view words) {
    if (words == "c" || words == "degc" || words == "celcius" || words == "centigrade")
        return "celsius";
    if (words == "f" || words == "degf")
        return "fahrenheit";
    if (words == "k")
        return "kelvin";
    return {};
}

} // namespace

// Every current currency's code and the last word of its English name, singular and plural:
// "usd", "dollar", "dollars", "yen".
void AddMoneyWords(std::unordered_set<std::string>& words) {
    UErrorCode status = U_ZERO_ERROR;
    UEnumeration* codes = ucurr_openISOCurrencies(UCURR_COMMON | UCURR_NON_DEPRECATED, &status);
    if (U_FAILURE(status))
        return;
    const auto lowered = [](std::string text) {
        for (char& c : text)
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        return text;
    };
    // Ends at the null that follows the last code. A currency without an English name still has
    // its code in the set, because the code is inserted first.
    while (const char* code = uenum_next(codes, nullptr, &status)) {
        if (U_FAILURE(status))
            break;
        words.insert(lowered(code));
        icu::UnicodeString isoCode(code);
        UBool isChoice = false;
        int32_t length = 0;
        UErrorCode nameStatus = U_ZERO_ERROR;
        const UChar* name = ucurr_getName(isoCode.getTerminatedBuffer(), "en", UCURR_LONG_NAME,
                                          &isChoice, &length, &nameStatus);
        if (U_FAILURE(nameStatus) || !name)
            continue;
        std::string english;
        icu::UnicodeString(name, length).toUTF8String(english);
        // Keeps what follows the last space: "US Dollar" gives "dollar". For a name of one word
        // rfind returns npos, and npos + 1 wraps to 0, so the whole name is kept.
        english = lowered(english.substr(english.rfind(' ') + 1));
        words.insert(english);
        // The plural is formed for each name alike, so "yens" is in the set beside "yen"; the
        // extra words only widen what IsMoney recognises.
        words.insert(english + "s");
    }
    uenum_close(codes);
}

// Filled by Load and then left unchanged, apart from the cache. The two mutexes are not held
// together: Answer lets go of cacheMutex before it calls Compute, so a cached answer need not wait
// for a calculation that is under way.
struct CalculatorSource::State {
    mutable std::mutex mutex; // the calculator is not safe to use from two threads at once
    EvaluationOptions evaluation;
    PrintOptions print;
    // The variables belong to the calculator and are not deleted with the State.
    std::map<std::string, Variable*> constants; // by name key
    // Answers to recent questions. The calculator loses a little memory on every expression it
    // works out, so a service asked the same things again and again must not ask it again.
    std::mutex cacheMutex;
    std::unordered_map<std::string, Finding> cache;
    // Codes and names of the world's currencies ("usd", "yen", "dollars"), from ICU.
    std::unordered_set<std::string> money;

    // True when words name money, whose rates this offline service does not hold.
    bool IsMoney(const std::string& words) const {
        // The last word is enough, so "australian dollars" is found through "dollars".
        const std::size_t space = words.rfind(' ');
        return money.count(words) ||
               (space != std::string::npos && money.count(words.substr(space + 1)));
    }
};

CalculatorSource::CalculatorSource() = default;

CalculatorSource::~CalculatorSource() {
    // The calculator's threads are ended before the State goes. The calculator itself is left in
    // place, as it belongs to the process.
    if (CALCULATOR)
        CALCULATOR->terminateThreads();
    delete m_state;
}

// Takes no lock, so it must be finished before other threads call Answer. When the definitions
// cannot be loaded it returns before m_state is set.
bool CalculatorSource::Load(std::string& error) {
    if (!CALCULATOR)
        new Calculator(true); // registers itself as CALCULATOR for the process
    // Exchange rates are neither loaded nor fetched: money is not converted here.
    if (!CALCULATOR->loadGlobalDefinitions()) {
        error = "cannot load libqalculate's definitions (Debian package libqalculate-data)";
        return false;
    }
    CALCULATOR->useIntervalArithmetic(false);
    // Ten significant digits, the same as Arithmetic.cpp shows for rounded values.
    CALCULATOR->setPrecision(10);
    m_state = new State;
    EvaluationOptions& eo = m_state->evaluation;
    // Keeps a result in the one unit that was asked for, instead of splitting it into a larger and
    // a smaller one.
    eo.mixed_units_conversion = MIXED_UNITS_CONVERSION_NONE;
    eo.interval_calculation = INTERVAL_CALCULATION_NONE;
    // Makes sin, cos and tan read a bare number as radians.
    eo.parse_options.angle_unit = ANGLE_UNIT_RADIANS;
    // An unknown name must not become a symbolic variable, which would give a formula in place of
    // a number.
    eo.parse_options.unknowns_enabled = false;
    eo.approximation = APPROXIMATION_APPROXIMATE;
    PrintOptions& po = m_state->print;
    po.number_fraction_format = FRACTION_DECIMAL;
    po.interval_display = INTERVAL_DISPLAY_SIGNIFICANT_DIGITS;
    po.abbreviate_names = false;
    po.use_unicode_signs = false;
    po.use_unit_prefixes = false;
    // Exponents are written with a capital E, which the search for lower-case letters in Compute
    // does not take for a leftover name.
    po.lower_case_e = false;
    for (Variable* variable : CALCULATOR->variables) {
        if (!variable->isKnown() || !variable->isActive())
            continue;
        const std::string category = variable->category();
        // Compares the beginning only, so subcategories are included.
        if (category.rfind("Physical Constants", 0) != 0)
            continue;
        // emplace keeps the first entry, so of two titles with the same key the earlier variable
        // stays.
        m_state->constants.emplace(NameKey(variable->title()), variable);
    }
    AddMoneyWords(m_state->money);
    // Added after the titles, so an everyday name does not replace a title with the same key.
    // These names do not pass through NameKey and are compared with intent.a as they stand, so a
    // new entry must be written in the form that intent.a has. Names that the calculator does not
    // know are skipped.
    for (const auto& [everyday, name] : kConstantNames) {
        if (Variable* variable = CALCULATOR->getActiveVariable(std::string(name)))
            m_state->constants.emplace(std::string(everyday), variable);
    }
    return true;
}

namespace {

// The calculator's name of a unit the question names, or empty when it names none (or money,
// whose rates this offline service does not have).
std::string UnitName(std::string words) {
    if (words.empty())
        return {};
    for (std::string_view degrees : {"degrees ", "degree "}) {
        if (words.rfind(degrees, 0) == 0 && words.size() > degrees.size())
            words.erase(0, degrees.size());
    }
    std::string power;
    for (std::string_view shape : {"square ", "sq ", "cubic "}) {
        if (words.rfind(shape, 0) == 0) {
            // The power is put back behind the unit's name at the end: "square meters" gives
            // "meters^2".
            power = shape == "cubic " ? "^3" : "^2";
            words.erase(0, shape.size());
        }
    }
    // "km/h" as "km per h"
    if (const std::size_t slash = words.find('/');
        slash != std::string::npos && slash > 0 && words.find('/', slash + 1) == std::string::npos)
        words = words.substr(0, slash) + " per " + words.substr(slash + 1);
    const std::size_t per = words.find(" per ");
    // "grams per cubic meter" becomes "(grams)/(meter^3)", with the power found in the inner call.
    // When the words began with a power the split is skipped, because the result built here has no
    // place for it. If either side is unknown, the words are tried as one name below.
    if (per != std::string::npos && power.empty()) {
        const std::string top = UnitName(words.substr(0, per));
        const std::string bottom = UnitName(words.substr(per + 5));
        if (!top.empty() && !bottom.empty())
            return "(" + top + ")/(" + bottom + ")";
    }
    std::string joined = words;
    for (char& c : joined)
        c = c == ' ' ? '_' : c;
    std::string together = words;
    together.erase(std::remove(together.begin(), together.end(), ' '), together.end());
    // A name of several words may be known with underscores or written as one word, so both forms
    // are tried. For a single word the two are the same.
    for (const std::string& candidate : {joined, together}) {
        if (Unit* unit = CALCULATOR->getActiveUnit(candidate)) {
            // An empty name makes ConvertUnits turn away from the conversion and look whether
            // money was meant.
            if (unit->isCurrency())
                return {};
            return candidate + power;
        }
        // "kilometers", "km", "milligrams": a prefix and a unit.
        for (std::size_t cut = 1; cut < candidate.size(); ++cut) {
            // Tries each split from the shortest prefix on: "milligrams" is found as "milli" and
            // "grams". The undivided name is returned, as the calculator takes prefixes apart by
            // itself. Temperature units are left out, so a scale is not found behind a prefix.
            Prefix* prefix = CALCULATOR->getPrefix(candidate.substr(0, cut));
            Unit* unit = prefix ? CALCULATOR->getActiveUnit(candidate.substr(cut)) : nullptr;
            if (unit && !unit->isCurrency() &&
                unit->category().find("Temperature") == std::string::npos)
                return candidate + power;
        }
    }
    return {};
}

} // namespace

Finding CalculatorSource::Answer(const Intent& intent) const {
    if (!m_state)
        return NotMine();
    std::string key = std::to_string(static_cast<int>(intent.ask));
    // The line breaks keep the fields apart: a "1" with b "23" must not share a key with a "12"
    // and b "3".
    key += '\n';
    key += intent.a;
    key += '\n';
    key += intent.b;
    {
        std::lock_guard<std::mutex> lock(m_state->cacheMutex);
        const auto found = m_state->cache.find(key);
        if (found != m_state->cache.end())
            return found->second;
    }
    // Runs without the cache lock, so a slow calculation does not hold up other questions. Two
    // threads may work out the same question at once; the later emplace then changes nothing.
    Finding finding = Compute(intent);
    std::lock_guard<std::mutex> lock(m_state->cacheMutex);
    // The whole cache is dropped at the limit, which bounds its memory without keeping track of
    // age. Findings of every kind are kept, NotMine and Unknown included.
    if (m_state->cache.size() >= ornex::limits::kCalculatorAnswersKept)
        m_state->cache.clear();
    m_state->cache.emplace(std::move(key), finding);
    return finding;
}

Finding CalculatorSource::Compute(const Intent& intent) const {
    switch (intent.ask) {
    case Ask::Calculate: {
        std::string text = intent.a;
        const CommaNumbers commas = ReadCommaNumbers(text);
        if (commas.ambiguous) {
            // Ask which is meant, when either reading is arithmetic.
            std::string grouped = text;
            // commas.written must occur in text as it stands here, because replace throws when
            // find returns npos.
            grouped.replace(grouped.find(commas.written), commas.written.size(), commas.thousands);
            grouped = RewriteWords(grouped);
            if (EvaluateArithmetic(grouped) || PlainExpression(grouped))
                return Unknown("number.comma", {commas.written, commas.thousands, commas.decimal});
            return NotMine();
        }
        const std::string expression = RewriteWords(text);
        // Tried first: it needs no lock and is exact where it can be. Only what it does not
        // understand, such as functions and "mod", goes on to the calculator.
        if (auto exact = EvaluateArithmetic(expression)) {
            if (!exact->error.empty())
                return Answered("calc.error", {exact->expression, exact->error}, kService);
            return Answered("calc", {exact->expression, exact->value}, kService);
        }
        if (!PlainExpression(expression))
            return NotMine();
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // Messages gather in the shared calculator, so the lock is held from here until they have
        // been read; otherwise another question's error could be counted against this one.
        CALCULATOR->clearMessages();
        std::string parsed;
        bool rounded = false;
        PrintOptions print = m_state->print;
        // Points to a local flag, which is why the options are copied for this call and the shared
        // ones stay untouched.
        print.is_approximate = &rounded;
        std::string result = CALCULATOR->calculateAndPrint(
            expression, static_cast<int>(ornex::limits::kCalculationTime.count()),
            m_state->evaluation, print, &parsed);
        // A result without a digit, or with a lower-case letter other than e and i, still holds a
        // name or a unit and is no plain number. With i left out, a result containing the
        // imaginary unit is accepted.
        bool failed = result.empty() || result.find_first_of("0123456789") == std::string::npos ||
                      result.find_first_of("abcdfghjklmnopqrstuvwxyz") != std::string::npos;
        for (CalculatorMessage* m = CALCULATOR->message(); m; m = CALCULATOR->nextMessage())
            failed = failed || m->type() == MESSAGE_ERROR || m->type() == MESSAGE_WARNING;
        if (failed)
            return Unknown("calc.unknown", {intent.a});
        if (rounded)
            result += " (rounded)";
        return Answered("calc", {parsed.empty() ? expression : parsed, result}, kQalculate);
    }
    case Ask::ConvertUnits:
    case Ask::UnitsPerUnit: {
        // ConvertUnits: a is the quantity, b the unit wanted; UnitsPerUnit the other way.
        std::string quantity = intent.ask == Ask::ConvertUnits ? intent.a : intent.b;
        const std::string& wanted = intent.ask == Ask::ConvertUnits ? intent.b : intent.a;
        const CommaNumbers commas = ReadCommaNumbers(quantity);
        const std::vector<QuantityPart> parts = SplitQuantity(quantity);
        // Held to the end of the case, because UnitName, isTemperature and the calculations all
        // use the shared calculator.
        std::lock_guard<std::mutex> lock(m_state->mutex);
        std::string to = UnitName(wanted);
        const std::string toScale = TemperatureScale(wanted);
        const auto isTemperature = [](const std::string& name) {
            const Unit* unit = name.empty() ? nullptr : CALCULATOR->getActiveUnit(name);
            return unit && unit->category().find("Temperature") != std::string::npos;
        };
        std::vector<std::string> from;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const QuantityPart& part = parts[i];
            std::string unit = UnitName(part.unitWords);
            const std::string scale = TemperatureScale(part.unitWords);
            // A short scale name is believed only when a single quantity is converted and the
            // other side is a temperature: "10 f" to "c" makes the unit "fahrenheit", while "f"
            // beside another kind of unit keeps what UnitName found.
            if (!scale.empty() && parts.size() == 1 && (!toScale.empty() || isTemperature(to)))
                unit = scale;
            // "5 foot 10": the smaller unit goes without saying.
            if (part.unitWords.empty() && i > 0 && i + 1 == parts.size())
                unit = from.back() == "ft" || from.back() == "foot" || from.back() == "feet" ? "in"
                       : from.back() == "lb" || from.back() == "pound" || from.back() == "pounds"
                           ? "oz"
                           : std::string();
            // Leaves from shorter than parts, which the size test below takes as an unknown unit.
            if (unit.empty())
                break;
            from.push_back(unit);
        }
        // The wanted side is settled last, because it depends on the unit found for the quantity:
        // "c" becomes "celsius" only once from[0] is known to be a temperature.
        if (parts.size() == 1 && !toScale.empty() && !from.empty() && isTemperature(from[0]))
            to = toScale;
        // The order matters: from[0] is read only after the sizes are known to be equal and not
        // zero. A unit converted to itself is turned down too.
        if (parts.empty() || from.size() != parts.size() || to.empty() ||
            (parts.size() == 1 && from[0] == to)) {
            // Money is said only of an amount: "100 usd in eur", not "who won ... in 2018".
            const bool amount = IsNumberWord(quantity.substr(0, quantity.find(' ')));
            const bool money = amount && parts.size() == 1 &&
                               (m_state->IsMoney(parts[0].unitWords) || m_state->IsMoney(wanted));
            if (money)
                return Unknown("convert.money", {quantity, wanted});
            return NotMine();
        }
        // Asked only after the units are known, so that a comma in some other kind of question
        // does not lead to this reply.
        if (commas.ambiguous)
            return Unknown("number.comma", {commas.written, commas.thousands, commas.decimal});
        CALCULATOR->clearMessages();
        const int time = static_cast<int>(ornex::limits::kCalculationTime.count());
        // Each unit must measure what the wanted one does: their ratio is a plain number.
        // Two plain units and no number: bounded work, so the untimed call (the timed one
        // waits in steps of 10 ms) is safe.
        for (const std::string& unit : from) {
            const MathStructure ratio =
                CALCULATOR->calculate("(1 " + unit + ")/(1 " + to + ")", m_state->evaluation);
            // Temperatures have offsets, so only one of them converts, never a sum.
            const bool temperature = parts.size() == 1 && isTemperature(unit) && isTemperature(to);
            if (!ratio.isNumber() && !temperature)
                return Unknown("convert.unknown", {quantity, wanted});
        }
        std::string expression;
        std::string shown;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // expression is for the calculator and shown is for the reader. "5 ft 9 in" becomes "5
            // ft + 9 in" and is shown as asked; for "5 foot 10" the unit that was filled in is
            // shown as well, giving "5 foot 10 in".
            expression += (i ? " + " : "") + parts[i].number + " " + from[i];
            shown += (i ? " " : "") + parts[i].number + " " +
                     (parts[i].unitWords.empty() ? from[i] : parts[i].unitWords);
        }
        if (parts.size() > 1)
            expression = "(" + expression + ")";
        bool rounded = false;
        PrintOptions print = m_state->print;
        print.is_approximate = &rounded;
        std::string result = CALCULATOR->calculateAndPrint(expression + " to " + to, time,
                                                           m_state->evaluation, print);
        // Letters are no sign of failure here, since the result carries the name of its unit.
        bool failed = result.empty() || result.find_first_of("0123456789") == std::string::npos;
        for (CalculatorMessage* m = CALCULATOR->message(); m; m = CALCULATOR->nextMessage())
            failed = failed || m->type() == MESSAGE_ERROR;
        if (failed)
            return Unknown("convert.unknown", {quantity, wanted});
        if (rounded)
            result += " (rounded)";
        return Answered("convert", {shown, result}, kQalculate);
    }
    case Ask::PercentOf: {
        std::string part = intent.a;
        std::string whole = intent.b;
        const CommaNumbers partCommas = ReadCommaNumbers(part);
        const CommaNumbers wholeCommas = ReadCommaNumbers(whole);
        // Each side gets parentheses, so that a sum in either stays together: "10+5" of "60" is
        // (10+5)/(60), which is 25%. A whole of zero gives no value from ShowAs and ends in
        // NotMine.
        const auto shown = ShowAs("(" + RewriteWords(part) + ")/(" + RewriteWords(whole) + ")",
                                  NumberShape::Percent);
        if (!shown || part.empty() || whole.empty())
            return NotMine();
        // Checked after the calculation, so the question about the comma is put only when both
        // sides are arithmetic. The part is asked about before the whole.
        for (const CommaNumbers* commas : {&partCommas, &wholeCommas}) {
            if (commas->ambiguous)
                return Unknown("number.comma",
                               {commas->written, commas->thousands, commas->decimal});
        }
        return Answered("percent.of", {part, *shown, whole}, kService);
    }
    case Ask::NumberAs: {
        const std::string& wanted = intent.b;
        const bool decimal =
            wanted == "decimal" || wanted == "decimals" || wanted == "decimal number";
        const bool fraction = wanted == "fraction" || wanted == "fractions";
        const bool percent = wanted == "percent" || wanted == "percentage" || wanted == "%";
        // Tested before the number is read, so a wish for any other form is left to other sources.
        if (!decimal && !fraction && !percent)
            return NotMine();
        std::string text = intent.a;
        const CommaNumbers commas = ReadCommaNumbers(text);
        const auto shown = ShowAs(RewriteWords(text), decimal    ? NumberShape::Decimal
                                                      : fraction ? NumberShape::Fraction
                                                                 : NumberShape::Percent);
        if (!shown)
            return NotMine();
        // As in the other cases, the comma is asked about only once the text has proved to be a
        // number.
        if (commas.ambiguous)
            return Unknown("number.comma", {commas.written, commas.thousands, commas.decimal});
        return Answered("number.as",
                        {text,
                         decimal    ? "decimal"
                         : fraction ? "fraction"
                                    : "percentage",
                         *shown},
                        kService);
    }
    case Ask::Constant: {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // The text must equal a key exactly; there is no search for similar names.
        const auto found = m_state->constants.find(intent.a);
        if (found == m_state->constants.end())
            return NotMine();
        Variable* variable = found->second;
        PrintOptions po = m_state->print;
        // Changed on a copy for this case only: units follow the value as short symbols, while
        // conversions keep the full names.
        po.abbreviate_names = true;
        const std::string value = CALCULATOR->calculateAndPrint(
            variable->preferredInputName(false, false).name,
            static_cast<int>(ornex::limits::kCalculationTime.count()), m_state->evaluation, po);
        if (value.empty())
            return Unknown("calc.unknown", {intent.a});
        std::string title = variable->title();
        if (!title.empty() && title[0] >= 'A' && title[0] <= 'Z')
            title[0] = static_cast<char>(title[0] - 'A' + 'a');
        return Answered("constant", {title, value}, kQalculate);
    }
    default:
        return NotMine();
    }
}

// The asks and the reply names listed here match the cases of Compute and what it passes to
// Answered and Unknown, so a case or reply added there belongs in this list too. The object is
// built at the first call and shared afterwards.
const SourceKinds& CalculatorSource::Kinds() {
    static const SourceKinds kinds{
        "calculator",
        {
            {Ask::Calculate, 0},
            {Ask::ConvertUnits, 0},
            {Ask::UnitsPerUnit, 0},
            {Ask::Constant, 0},
            {Ask::NumberAs, 0},
            {Ask::PercentOf, 0},
        },
        {"calc", "calc.error", "calc.unknown", "constant", "convert", "convert.unknown",
         "convert.money", "number.comma", "number.as", "percent.of"},
    };
    return kinds;
}

} // namespace answerd
