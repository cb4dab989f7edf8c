// The answer engine: knowledge loaded once at start from the data of Debian packages and of
// the repository's data/ folder, then questions answered from it, offline.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace answerd {

struct Answer {
    bool known = false; // false: "I don't know" (with what was understood), or no question
    std::string text;   // one sentence or a few, UTF-8 plain text, not yet escaped for HTML
    std::string source; // the data the answer comes from; empty when there is none
};

struct KnowledgeOptions {
    std::string dataDir; // the repository's data/ (countries.tsv, planets.tsv)
    std::string wordNetDir = "/usr/share/wordnet";
    std::string isoCodesDir = "/usr/share/iso-codes/json";
    std::string elementsFile = "/usr/share/qalculate/elements.xml";
    // hunspell's English dictionary, without its extension (Debian's hunspell-en-us)
    std::string spellingDictionary = "/usr/share/hunspell/en_US";
};

// Loads every source; false with a sentence in error when one is missing. Call once, before
// the first question; later calls do nothing and return the first result.
bool LoadKnowledge(const KnowledgeOptions& options, std::string& error);

// question: the decoded query, raw bytes (UTF-8 when valid, else GBK); now: the service's
// local time, that date questions are answered from, with its tm_gmtoff (as localtime_r
// gives it) for questions about other time zones. Any bytes are accepted. Safe to call
// from many threads at once once the knowledge is loaded.
Answer AnswerQuestion(std::string_view question, const std::tm& now);

} // namespace answerd
