#include "KnowledgeBase.h"

#include "core/Codec.h"
#include "service/engine/CalculatorSource.h"
#include "service/engine/CitySource.h"
#include "service/engine/Composer.h"
#include "service/engine/CountrySource.h"
#include "service/engine/GlossFacts.h"
#include "service/engine/IntentParser.h"
#include "service/engine/SkySource.h"
#include "service/engine/SourceRoutes.h"
#include "service/engine/Speller.h"
#include "service/engine/TextCodec.h"
#include "service/engine/TimeSource.h"
#include "service/engine/WordNetSource.h"
#include "service/engine/Words.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace answerd {

namespace {

struct Knowledge {
    CountrySource countries;
    CitySource cities;
    WordNetSource words;
    GlossFacts glosses;
    Speller speller;
    CalculatorSource calculator;
    TimeSource time;
    SkySource sky;
};

Knowledge* g_knowledge = nullptr; // set once by LoadKnowledge, read-only afterwards
SourceRoutes g_routes;            // likewise

Finding ServiceAnswer(const Intent& intent) {
    switch (intent.ask) {
    case Ask::Greeting:
        return Answered("greeting", {}, kService);
    case Ask::Help:
        return Answered("help", {}, kService);
    case Ask::AboutService:
        return Answered("about", {}, kService);
    case Ask::Thanks:
        return Answered("thanks", {}, kService);
    default:
        return NotMine();
    }
}

// The moment a local time stands for, from its own offset (tm_gmtoff, which localtime_r
// fills in) rather than mktime, whose time zone state is shared by all threads.
std::time_t MomentOf(const std::tm& local) {
    const CivilDate date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    return static_cast<std::time_t>(DaysFromCivil(date) * 86400 + local.tm_hour * 3600 +
                                    local.tm_min * 60 + local.tm_sec - local.tm_gmtoff);
}

const SourceKinds& ServiceKinds() {
    static const SourceKinds kinds{
        "the service itself",
        {{Ask::Greeting}, {Ask::Help}, {Ask::AboutService}, {Ask::Thanks}},
        {"greeting", "help", "about", "thanks"},
    };
    return kinds;
}

// Every source with what it lists and how it is asked.
struct Registered {
    const SourceKinds* kinds;
    Finding (*answer)(const Knowledge&, const Intent&, const std::tm& now);
};

const std::vector<Registered>& Sources() {
    static const std::vector<Registered> sources = {
        {&ServiceKinds(), [](const Knowledge&, const Intent& intent,
                             const std::tm&) { return ServiceAnswer(intent); }},
        {&CountrySource::Kinds(), [](const Knowledge& k, const Intent& intent,
                                     const std::tm&) { return k.countries.Answer(intent); }},
        {&CitySource::Kinds(), [](const Knowledge& k, const Intent& intent,
                                  const std::tm&) { return k.cities.Answer(intent); }},
        {&WordNetSource::Kinds(), [](const Knowledge& k, const Intent& intent,
                                     const std::tm&) { return k.words.Answer(intent); }},
        {&GlossFacts::Kinds(), [](const Knowledge& k, const Intent& intent,
                                  const std::tm&) { return k.glosses.Answer(intent); }},
        {&CalculatorSource::Kinds(), [](const Knowledge& k, const Intent& intent,
                                        const std::tm&) { return k.calculator.Answer(intent); }},
        {&TimeSource::Kinds(),
         [](const Knowledge& k, const Intent& intent, const std::tm& now) {
             return k.time.Answer(intent, MomentOf(now), now);
         }},
        {&SkySource::Kinds(), [](const Knowledge& k, const Intent& intent,
                                 const std::tm&) { return k.sky.Answer(intent); }},
    };
    return sources;
}

// What the spelling tolerance reads a misspelt word as: the words of the question forms
// first, then the names of countries, then cities by their people and the dictionary's
// words by how often they were seen in WordNet's tagged texts.
void ListKnownWords(Knowledge& k) {
    constexpr std::uint64_t kFormWord = 1'000'000'000'000;
    constexpr std::uint64_t kCountryName = 10'000'000'000;
    constexpr std::uint64_t kTaggedSense = 100'000;
    for (const QuestionForm& form : QuestionForms()) {
        std::string words(form.pattern);
        for (char& c : words)
            c = (c == '|' || c == '+' || c == '?') ? ' ' : c;
        std::string_view rest = words;
        while (!rest.empty()) {
            const std::size_t space = std::min(rest.find(' '), rest.size());
            const std::string_view word = rest.substr(0, space);
            if (!word.empty() && word.front() != '{')
                k.speller.AddQuestionWord(word, kFormWord);
            rest.remove_prefix(std::min(space + 1, rest.size()));
        }
    }
    k.countries.ForEachName(
        [&](const std::string& name) { k.speller.AddWords(name, kCountryName); });
    k.cities.ForEachName([&](const std::string& name, long long people) {
        k.speller.AddWords(name, static_cast<std::uint64_t>(std::max(people, 1LL)));
    });
    k.words.ForEachLemma([&](const std::string& lemma, int tagged) {
        k.speller.AddWords(lemma, 1 + kTaggedSense * static_cast<std::uint64_t>(tagged));
    });
    k.speller.Index();
}

// The sources that need nothing but their own files, while the index of the glosses and the
// spelling list (which need the words and places loaded before) are built beside them: the
// two take about as long, so start to first answer is hardly longer for the second. The
// thread ends before this returns.
bool LoadTheRest(Knowledge& k, const KnowledgeOptions& options, std::string& why) {
    std::string spellingError;
    bool spelling = false;
    std::thread indexing([&] {
        k.glosses.Load(k.words);
        spelling = k.speller.Load(options.spellingDictionary, spellingError);
        if (spelling)
            ListKnownWords(k);
    });
    const bool rest = k.calculator.Load(why) && k.time.Load(k.cities, why) &&
                      k.sky.Load(options.dataDir + "/planets.tsv", options.elementsFile, why) &&
                      k.sky.LoadSubstances(options.dataDir + "/substances.tsv", why);
    indexing.join();
    if (rest && !spelling)
        why = spellingError;
    return rest && spelling;
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// What the sources said to the readings of one question: the first answer, else the first
// "I don't know" a source gave for a reading that was its own.
struct Attempt {
    std::vector<Intent> readings;
    bool answered = false;
    bool unknown = false;
    Finding finding;
};

Attempt AskSources(const std::vector<std::string>& words, const std::tm& now) {
    Attempt attempt;
    attempt.readings = ReadIntents(words);
    for (const Intent& intent : attempt.readings) {
        for (std::size_t source : g_routes.For(intent.ask)) {
            Finding finding = Sources()[source].answer(*g_knowledge, intent, now);
            if (finding.outcome == Outcome::Answered) {
                attempt.answered = true;
                attempt.finding = std::move(finding);
                return attempt;
            }
            if (finding.outcome == Outcome::Unknown) {
                if (!attempt.unknown) {
                    attempt.unknown = true;
                    attempt.finding = std::move(finding);
                }
                // The reading was this source's: a later source must not answer it another
                // way ("where is cambridge" is an unsure city, not the university).
                break;
            }
        }
    }
    return attempt;
}

} // namespace

bool LoadKnowledge(const KnowledgeOptions& options, std::string& error) {
    static std::once_flag once;
    static bool loaded = false;
    static std::string firstError;
    std::call_once(once, [&] {
        auto k = std::make_unique<Knowledge>();
        std::string why;
        // Before any data is read: a kind of question no source takes, or a sentence with no
        // words, is a fault of the program, said at once rather than as "I don't know" later.
        std::vector<const SourceKinds*> kinds;
        for (const Registered& source : Sources())
            kinds.push_back(source.kinds);
        why = g_routes.Build(kinds);
        if (!why.empty())
            why = "the answer engine is inconsistent:\n" + why;
        else if (!IsDirectory(options.dataDir))
            why = "no data folder at \"" + options.dataDir + "\"";
        else if (k->countries.Load(options.isoCodesDir, options.dataDir + "/countries.tsv", why) &&
                 k->countries.LoadAreas(options.dataDir + "/country-areas.tsv", why) &&
                 k->countries.LoadStates(options.dataDir + "/us-states.tsv", why) &&
                 k->cities.Load(k->countries, why) && k->words.Load(options.wordNetDir, why) &&
                 LoadTheRest(*k, options, why)) {
            g_knowledge = k.release(); // lives until the process ends
            loaded = true;
            return;
        }
        firstError = why;
    });
    if (!loaded)
        error = firstError;
    return loaded;
}

Answer AnswerQuestion(std::string_view question, const std::tm& now) {
    const std::string text = ornex::text::Utf8OrGbkToUtf8(question);
    if (HoldsChinese(text))
        return {false, "请用英文提问", {}};
    const std::vector<std::string> words = QuestionWords(FoldForMatching(text));
    if (words.empty())
        return {false,
                "Please type a question in English, for example: What is the capital of "
                "France?",
                {}};
    if (!g_knowledge)
        return {false, "I don't know: the answer service has not loaded its knowledge.", {}};

    const Attempt asked = AskSources(words, now);
    if (asked.answered)
        return {true, Compose(asked.finding), std::string(asked.finding.source)};
    // A word neither English nor a name the sources know: the question read with the nearest
    // known words, and the answer says what it read.
    // Two readings as likely that both answer: which was meant is not sure.
    std::vector<std::pair<const Speller::Reading*, Attempt>> answered;
    const std::vector<Speller::Reading> spelt = g_knowledge->speller.Readings(words);
    for (const Speller::Reading& reading : spelt) {
        Attempt corrected = AskSources(reading.words, now);
        if (corrected.answered)
            answered.emplace_back(&reading, std::move(corrected));
    }
    if (answered.size() == 1)
        return {true,
                Compose(answered.front().second.finding) + " " +
                    Speller::ReadAsNote(*answered.front().first),
                std::string(answered.front().second.finding.source)};
    if (answered.size() > 1)
        return {false,
                "I don't know which you mean: " + Speller::ReadAsNote(*answered[0].first) + " or " +
                    Speller::ReadAsNote(*answered[1].first) + ".",
                {}};
    const std::vector<Intent>& readings = asked.readings;
    if (asked.unknown)
        return {false, Compose(asked.finding), {}};
    // Say what the most specific reading understood: the one whose form matched most words.
    const Intent* best = nullptr;
    std::size_t bestFixed = 0;
    for (const Intent& intent : readings) {
        // Catch-all forms ("what is {a}", "{a} in {b}") understood nothing in particular.
        const bool catchAll = intent.ask == Ask::Calculate || intent.ask == Ask::Constant ||
                              intent.ask == Ask::ConvertUnits || intent.ask == Ask::UnitsPerUnit ||
                              intent.ask == Ask::IsKindOf || intent.ask == Ask::GlossSuperlative ||
                              (intent.ask == Ask::Define &&
                               (intent.form == "what is|are {a}" || intent.form == "{a}" ||
                                intent.form == "tell me about {a}"));
        if (catchAll)
            continue;
        const auto wordsOf = [](const std::string& slot) {
            return slot.empty()
                       ? 0
                       : 1 + static_cast<std::size_t>(std::count(slot.begin(), slot.end(), ' '));
        };
        const std::size_t fixed = words.size() - wordsOf(intent.a) - wordsOf(intent.b);
        if (!best || fixed > bestFixed) {
            best = &intent;
            bestFixed = fixed;
        }
    }
    if (!best && !readings.empty())
        return {false, "I don't know the answer to that question.", {}};
    return {false, ComposeNotUnderstood(best), {}};
}

} // namespace answerd
