#include "KnowledgeBase.h"

#include "Arithmetic.h"
#include "Facts.h"
#include "QuestionText.h"

#include <array>
#include <cstdio>
#include <functional>
#include <optional>

namespace answerd {

namespace {

using Topic = std::function<std::optional<Answer>(std::string_view text, std::string_view subject,
                                                  const std::tm& now)>;

constexpr std::string_view kTopics =
    "the capitals of countries, the planets of the solar system, chemical elements, simple "
    "arithmetic and today's date";

Answer said(std::string text) {
    return {true, std::move(text)};
}
Answer unsure(std::string text) {
    return {false, std::move(text)};
}

bool isAnyOf(std::string_view text, std::initializer_list<std::string_view> phrases) {
    for (std::string_view phrase : phrases) {
        if (text == phrase)
            return true;
    }
    return false;
}

bool containsAny(std::string_view text, std::initializer_list<std::string_view> words) {
    for (std::string_view word : words) {
        if (containsWord(text, word))
            return true;
    }
    return false;
}

std::string toString(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

// 139820 -> "139,820"
std::string withThousands(int value) {
    std::string digits = toString(value);
    for (int pos = static_cast<int>(digits.size()) - 3; pos > 0; pos -= 3)
        digits.insert(static_cast<std::size_t>(pos), ",");
    return digits;
}

// --- Greetings and what the service is --------------------------------------------------

std::optional<Answer> aboutTheService(std::string_view text, std::string_view subject,
                                      const std::tm&) {
    if (isAnyOf(text, {"hello", "hi", "hey", "hello there", "good morning", "good afternoon",
                       "good evening", "greetings"}))
        return said(
            "Hello! Ask me a question in English, for example: What is the capital of France?");
    if (isAnyOf(text, {"help", "what can you do", "what do you know", "what can i ask",
                       "what can i ask you"}))
        return said(std::string("I can answer questions about ") + std::string(kTopics) +
                    ". Try: What is the atomic number of iron?");
    if (isAnyOf(subject, {"you", "your name", "ornex", "this"}) ||
        isAnyOf(text, {"who are you", "what are you"}))
        return said("I am the ORNEX answer service, a small question-answering service that runs "
                    "on this computer.");
    if (isAnyOf(text, {"thank you", "thanks", "thanks a lot", "thank you very much"}))
        return said("You are welcome!");
    return std::nullopt;
}

// --- Date and time -----------------------------------------------------------------------

std::optional<Answer> dateAndTime(std::string_view text, std::string_view subject,
                                  const std::tm& now) {
    static constexpr std::array<std::string_view, 7> days = {
        "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static constexpr std::array<std::string_view, 12> months = {
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    const auto day = days[static_cast<std::size_t>(((now.tm_wday % 7) + 7) % 7)];
    const auto month = months[static_cast<std::size_t>(((now.tm_mon % 12) + 12) % 12)];
    const int year = now.tm_year + 1900;

    const bool asksDate =
        isAnyOf(subject, {"today's date", "the date", "the date today", "today", "the day today",
                          "the current date", "the date of today", "date", "current date",
                          "the day", "today's day"}) ||
        isAnyOf(text, {"what date is it", "what date is it today", "what date is today",
                       "what day is it", "what day is it today", "what day is today",
                       "which day is it", "which day is it today", "which day is today",
                       "what day of the week is it", "what day of the week is it today",
                       "what day of the week is today", "what's the date"});
    if (asksDate) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "Today is %.*s, %d %.*s %d.",
                      static_cast<int>(day.size()), day.data(), now.tm_mday,
                      static_cast<int>(month.size()), month.data(), year);
        return said(std::string(buffer));
    }
    if (isAnyOf(text, {"what year is it", "what year is it now", "which year is it"}) ||
        isAnyOf(subject, {"the year", "the current year", "this year"}))
        return said("It is the year " + toString(year) + ".");
    if (isAnyOf(text, {"what month is it", "what month is it now", "which month is it"}) ||
        isAnyOf(subject, {"the month", "the current month", "this month"}))
        return said("It is " + std::string(month) + " " + toString(year) + ".");
    if (isAnyOf(text, {"what time is it", "what time is it now"}) ||
        isAnyOf(subject, {"the time", "the time now", "the current time", "time"})) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "It is %02d:%02d here.", now.tm_hour, now.tm_min);
        return said(std::string(buffer));
    }
    return std::nullopt;
}

// --- Arithmetic --------------------------------------------------------------------------

std::optional<Answer> arithmetic(std::string_view, std::string_view subject, const std::tm&) {
    const auto result = evaluateArithmetic(subject);
    if (!result)
        return std::nullopt;
    if (!result->error.empty())
        return said(result->error);
    return said(result->expression + " = " + result->value);
}

// --- Capitals ----------------------------------------------------------------------------

const Country* findCountry(std::string_view name) {
    consumePrefix(name, "the ");
    for (const Country& country : countries()) {
        for (std::string_view spelling : country.spellings) {
            if (name == spelling)
                return &country;
        }
    }
    return nullptr;
}

std::string capitalSentence(const Country& country) {
    std::string name(country.name);
    if (name.substr(0, 4) == "the ")
        name = "the " + name.substr(4);
    return "The capital of " + name + " is " + std::string(country.capital) + ".";
}

std::optional<Answer> capitals(std::string_view text, std::string_view subject, const std::tm&) {
    if (!containsWord(text, "capital") && !containsWord(text, "capitals"))
        return std::nullopt;

    // "paris is the capital of which country", "which country has the capital paris"
    if (containsAny(text, {"which country", "what country", "which nation", "what nation"})) {
        for (const Country& country : countries()) {
            std::string capital(country.capital);
            for (char& c : capital)
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            if (containsWord(text, capital))
                return said(std::string(country.capital) + " is the capital of " +
                            std::string(country.name) + ".");
        }
    }

    // "the capital of france", "the capital city of france", "france's capital"
    for (std::string_view marker : {"capital city of ", "capital of "}) {
        const std::size_t pos = subject.find(marker);
        if (pos == std::string_view::npos)
            continue;
        if (const Country* country = findCountry(subject.substr(pos + marker.size())))
            return said(capitalSentence(*country));
        return unsure("Sorry, I do not know the capital of that country.");
    }
    for (std::string_view marker : {"'s capital city", "'s capital"}) {
        const std::size_t pos = subject.find(marker);
        if (pos == std::string_view::npos)
            continue;
        std::string_view name = subject.substr(0, pos);
        const std::size_t space = name.rfind(" is ");
        if (space != std::string_view::npos)
            name.remove_prefix(space + 4);
        if (const Country* country = findCountry(name))
            return said(capitalSentence(*country));
        return unsure("Sorry, I do not know the capital of that country.");
    }
    return std::nullopt;
}

// --- Planets -----------------------------------------------------------------------------

const Planet* mentionedPlanet(std::string_view text) {
    for (const Planet& planet : planets()) {
        std::string name(planet.name);
        name[0] = static_cast<char>(name[0] - 'A' + 'a');
        if (containsWord(text, name))
            return &planet;
    }
    return nullptr;
}

std::string planetList() {
    std::string list;
    for (const Planet& planet : planets()) {
        if (!list.empty())
            list += planet.order == 8 ? " and " : ", ";
        list += planet.name;
    }
    return list;
}

int mentionedOrdinal(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> ordinals = {{
        {"first", "1st"},
        {"second", "2nd"},
        {"third", "3rd"},
        {"fourth", "4th"},
        {"fifth", "5th"},
        {"sixth", "6th"},
        {"seventh", "7th"},
        {"eighth", "8th"},
        {"ninth", "9th"},
    }};
    for (std::size_t i = 0; i < ordinals.size(); ++i) {
        if (containsWord(text, ordinals[i].first) || containsWord(text, ordinals[i].second))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

std::string_view ordinalWord(int order) {
    static constexpr std::array<std::string_view, 8> words = {
        "first", "second", "third", "fourth", "fifth", "sixth", "seventh", "eighth"};
    return words[static_cast<std::size_t>(order - 1)];
}

std::string orderSentence(const Planet& planet) {
    return std::string(planet.name) + " is the " + std::string(ordinalWord(planet.order)) +
           " planet from the Sun.";
}

// Questions about the planets in general: "how many planets", "the largest planet".
std::optional<Answer> planetsInGeneral(std::string_view text, std::string_view subject) {
    const auto& all = planets();
    if (text.find("how many planets") != std::string_view::npos)
        return said("There are 8 planets in the solar system: " + planetList() + ".");
    if (containsAny(text, {"order", "list", "name", "names", "all"}) ||
        isAnyOf(subject, {"the planets", "planets", "the planets of the solar system"}))
        return said("In order from the Sun, the 8 planets are " + planetList() + ".");
    if (containsAny(text, {"largest", "biggest"}))
        return said(std::string("Jupiter is the largest planet: 139,820 km across."));
    if (containsWord(text, "smallest"))
        return said(std::string("Mercury is the smallest planet: 4,879 km across."));
    if (containsWord(text, "hottest"))
        return said(std::string(all[1].portrait));
    if (containsAny(text, {"coldest"}))
        return said(std::string("Uranus has the coldest atmosphere of the planets, although "
                                "Neptune lies farther from the Sun."));
    if (containsWord(text, "red"))
        return said(std::string(all[3].portrait));
    if (containsAny(text, {"rings", "ringed"}))
        return said(std::string(all[5].portrait) +
                    " Jupiter, Uranus and Neptune have fainter rings too.");
    if (containsAny(text, {"closest", "nearest"}) && containsWord(text, "earth"))
        return said(std::string("Venus comes closest to Earth of all the planets."));
    if (containsAny(text, {"closest", "nearest"}))
        return said(std::string("Mercury is the planet closest to the Sun."));
    if (containsAny(text, {"farthest", "furthest", "most distant", "outermost", "last"}))
        return said(std::string("Neptune is the planet farthest from the Sun."));
    if (const int ordinal = mentionedOrdinal(text)) {
        if (ordinal > 8)
            return said(std::string("There is no such planet: the solar system has 8 planets, "
                                    "and Neptune is the eighth."));
        const Planet& found = all[static_cast<std::size_t>(ordinal - 1)];
        return said("The " + std::string(ordinalWord(ordinal)) + " planet from the Sun is " +
                    std::string(found.name) + ".");
    }
    return std::nullopt;
}

std::optional<Answer> planetFacts(std::string_view text, std::string_view subject, const std::tm&) {
    if (containsWord(text, "pluto"))
        return said(std::string("Pluto is not one of the planets: since 2006 it counts as a dwarf "
                                "planet. The solar system has 8 planets."));

    const Planet* planet = mentionedPlanet(text);
    const bool aboutPlanets = containsAny(text, {"planet", "planets"});
    if (!planet && !aboutPlanets)
        return std::nullopt;

    // "what planet is closest to earth" names Earth but asks about the planets in general.
    if (!planet || containsAny(text, {"which planet", "what planet", "the planet"})) {
        if (auto answer = planetsInGeneral(text, subject))
            return answer;
    }
    if (!planet)
        return std::nullopt;

    if (containsAny(text, {"big", "large", "size", "diameter", "wide"}))
        return said(std::string(planet->name) + " is " + withThousands(planet->diameterKm) +
                    " km across.");
    if (containsAny(text, {"far", "distance"})) {
        char buffer[160];
        std::snprintf(buffer, sizeof buffer,
                      "%.*s lies on average %.2f astronomical units (about %d million km) from "
                      "the Sun.",
                      static_cast<int>(planet->name.size()), planet->name.data(),
                      planet->distanceAu, static_cast<int>(planet->distanceAu * 149.6 + 0.5));
        return said(std::string(buffer));
    }
    if (containsAny(text, {"year", "orbit", "around"}))
        return said("One orbit of " + std::string(planet->name) + " around the Sun takes " +
                    std::string(planet->year) + ".");
    if (containsAny(text, {"which planet", "what planet", "order", "position", "number",
                           "from the sun", "where"}))
        return said(orderSentence(*planet));
    return said(std::string(planet->portrait) + " " + orderSentence(*planet));
}

// --- Chemical elements -------------------------------------------------------------------

const Element* mentionedElement(std::string_view text) {
    for (const Element& element : elements()) {
        for (std::string_view spelling : element.spellings) {
            if (containsWord(text, spelling))
                return &element;
        }
    }
    return nullptr;
}

const Element* elementWithSymbol(std::string_view symbol) {
    for (const Element& element : elements()) {
        if (symbol.size() != element.symbol.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < symbol.size(); ++i) {
            const char c = element.symbol[i];
            same = same && symbol[i] == (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        if (same)
            return &element;
    }
    return nullptr;
}

const Element* elementWithNumber(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9' || (i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9'))
            continue;
        int number = 0;
        std::size_t end = i;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9' && number < 1000)
            number = number * 10 + (text[end++] - '0');
        for (const Element& element : elements()) {
            if (element.atomicNumber == number)
                return &element;
        }
        return nullptr;
    }
    return nullptr;
}

// The name inside a sentence: "iron".
std::string lowerName(const Element& element) {
    std::string name(element.name);
    name[0] = static_cast<char>(name[0] - 'A' + 'a');
    return name;
}

std::string elementSentence(const Element& element) {
    return std::string(element.name) + " is a chemical element with the symbol " +
           std::string(element.symbol) + " and the atomic number " +
           toString(element.atomicNumber) + ".";
}

// The word after "symbol": "which element has the symbol fe" -> "fe".
std::string_view wordAfter(std::string_view text, std::string_view marker) {
    const std::size_t pos = text.find(marker);
    if (pos == std::string_view::npos)
        return {};
    std::string_view rest = text.substr(pos + marker.size());
    consumePrefix(rest, " ");
    consumePrefix(rest, "is ");
    return rest.substr(0, rest.find(' '));
}

std::optional<Answer> elementQuestions(std::string_view text, std::string_view subject,
                                       const std::tm&) {
    const bool asksSymbol = containsWord(text, "symbol");
    const bool asksNumber = text.find("atomic number") != std::string_view::npos ||
                            text.find("proton") != std::string_view::npos;
    const bool asksElement = containsAny(text, {"element", "elements"});
    if (!asksSymbol && !asksNumber && !asksElement &&
        text.find("stand for") == std::string_view::npos)
        return std::nullopt;

    const Element* named = mentionedElement(text);
    if (named && asksSymbol && !asksNumber)
        return said("The chemical symbol of " + lowerName(*named) + " is " +
                    std::string(named->symbol) + ".");
    if (named && asksNumber)
        return said("The atomic number of " + lowerName(*named) + " is " +
                    toString(named->atomicNumber) + ".");

    // "which element has the symbol fe", "what does fe stand for", "what element is fe"
    for (std::string_view symbol : {wordAfter(text, "symbol"), wordAfter(text, "element"),
                                    subject.substr(0, subject.find(" stand for"))}) {
        if (const Element* element = elementWithSymbol(symbol))
            return said(std::string(element->symbol) + " is the symbol of " + lowerName(*element) +
                        ", atomic number " + toString(element->atomicNumber) + ".");
    }
    // "which element has the atomic number 26", "what is element 26"
    if (const Element* element = elementWithNumber(text))
        return said("Element number " + toString(element->atomicNumber) + " is " +
                    lowerName(*element) + " (" + std::string(element->symbol) + ").");
    if (named)
        return said(elementSentence(*named));
    if (asksNumber || asksSymbol)
        return unsure(std::string("Sorry, I do not know that element."));
    return std::nullopt;
}

// "what is gold", "gold", "what is fe"; Mercury is both a planet and an element.
std::optional<Answer> elementByName(std::string_view, std::string_view subject, const std::tm&) {
    std::string_view name = subject;
    consumePrefix(name, "the element ");
    if (const Element* element = elementWithSymbol(name); element && name.size() == 2)
        return said(elementSentence(*element));
    for (const Element& element : elements()) {
        for (std::string_view spelling : element.spellings) {
            if (name == spelling)
                return said(elementSentence(element));
        }
    }
    return std::nullopt;
}

std::optional<Answer> mercury(std::string_view, std::string_view subject, const std::tm&) {
    if (subject != "mercury")
        return std::nullopt;
    return said(
        std::string("Mercury is the planet closest to the Sun; mercury is also the chemical "
                    "element with the symbol Hg and the atomic number 80."));
}

} // namespace

Answer answerQuestion(std::string_view question, const std::tm& now) {
    const std::string text = normalizeQuestion(question);
    if (text.empty())
        return {false, "Please type a question in English, for example: What is the capital of "
                       "France?"};
    if (!isAscii(text))
        return {false, "Sorry, I only understand questions in English so far. Try: What is the "
                       "capital of France?"};

    const std::string_view subject = questionSubject(text);
    // Order matters: "what is the atomic number of mercury" is about the element, "what is
    // mercury" about both, and arithmetic comes before words such as "x".
    static const Topic topics[] = {aboutTheService,  dateAndTime, arithmetic,  capitals,
                                   elementQuestions, mercury,     planetFacts, elementByName};
    for (const Topic& topic : topics) {
        if (auto answer = topic(text, subject, now))
            return std::move(*answer);
    }
    return {false, std::string("I am sorry, I do not know the answer to that question. I can "
                               "answer questions about ") +
                       std::string(kTopics) + "."};
}

} // namespace answerd
