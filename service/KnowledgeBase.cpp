#include "KnowledgeBase.h"

#include "core/Codec.h"
#include "service/engine/CalculatorSource.h"
#include "service/engine/CitySource.h"
#include "service/engine/Composer.h"
#include "service/engine/CountrySource.h"
#include "service/engine/IntentParser.h"
#include "service/engine/SkySource.h"
#include "service/engine/SourceRoutes.h"
#include "service/engine/TextCodec.h"
#include "service/engine/TimeSource.h"
#include "service/engine/WordNetSource.h"
#include "service/engine/Words.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace answerd {

namespace {

struct Knowledge {
    CountrySource countries;
    CitySource cities;
    WordNetSource words;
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

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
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
                 k->cities.Load(k->countries, why) && k->words.Load(options.wordNetDir, why) &&
                 k->calculator.Load(why) && k->time.Load(k->cities, why) &&
                 k->sky.Load(options.dataDir + "/planets.tsv", options.elementsFile, why)) {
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

    const std::vector<Intent> readings = ReadIntents(words);
    const Finding* firstUnknown = nullptr;
    Finding unknownFinding;
    for (const Intent& intent : readings) {
        for (std::size_t source : g_routes.For(intent.ask)) {
            Finding finding = Sources()[source].answer(*g_knowledge, intent, now);
            if (finding.outcome == Outcome::Answered)
                return {true, Compose(finding), std::string(finding.source)};
            if (finding.outcome == Outcome::Unknown) {
                if (!firstUnknown) {
                    unknownFinding = std::move(finding);
                    firstUnknown = &unknownFinding;
                }
                // The reading was this source's: a later source must not answer it another
                // way ("where is cambridge" is an unsure city, not the university).
                break;
            }
        }
    }
    if (firstUnknown)
        return {false, Compose(*firstUnknown), {}};
    // Say what the most specific reading understood: the one whose form matched most words.
    const Intent* best = nullptr;
    std::size_t bestFixed = 0;
    for (const Intent& intent : readings) {
        // Catch-all forms ("what is {a}", "{a} in {b}") understood nothing in particular.
        const bool catchAll = intent.ask == Ask::Calculate || intent.ask == Ask::Constant ||
                              intent.ask == Ask::ConvertUnits || intent.ask == Ask::UnitsPerUnit ||
                              intent.ask == Ask::IsKindOf ||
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
