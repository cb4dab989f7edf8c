// The answer engine on any question bytes: reading them (UTF-8 or GBK), turning the words
// into readings by the table of question forms, asking every source, writing the sentence and
// the GBK page. Checks rules, not only that nothing crashed: every reading's slots are words
// of the question; the answer is valid UTF-8 with no line break; a known answer names its
// source and an unknown one none; the same question gets the same answer; the page ends with
// the fixed tail, holds the back-link item once and no line break outside tags.
#include <cstdint>
#include <ctime>
#include <string>

#include "AnswerPage.h"
#include "FuzzSupport.h"
#include "KnowledgeBase.h"
#include "ServiceFuzzing.h"
#include "core/Codec.h"
#include "core/QaWire.h"
#include "engine/IntentParser.h"
#include "engine/TextCodec.h"
#include "engine/Words.h"

namespace {

bool isWordsOf(const std::string& slot, const std::string& joined) {
    return slot.empty() || (" " + joined + " ").find(" " + slot + " ") != std::string::npos;
}

bool breaksOutsideTags(std::string_view page) {
    bool inTag = false;
    for (char c : page) {
        if (inTag || c == '<') {
            inTag = c != '>';
        } else if (c == '\r' || c == '\n') {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::LoadServiceKnowledge("fuzz_question");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view question = fuzz::AsView(data, size);

    const std::string text = ornex::text::Utf8OrGbkToUtf8(question);
    FUZZ_CHECK(ornex::text::IsValidUtf8(text));
    const std::vector<std::string> words = answerd::QuestionWords(answerd::FoldForMatching(text));
    const std::string joined = answerd::JoinWords(words);
    for (const answerd::Intent& intent : answerd::ReadIntents(words)) {
        FUZZ_CHECK(isWordsOf(intent.a, joined));
        FUZZ_CHECK(isWordsOf(intent.b, joined));
    }

    const std::tm now = fuzz::FixedNow();
    const answerd::Answer answer = answerd::AnswerQuestion(question, now);
    FUZZ_CHECK(!answer.text.empty());
    FUZZ_CHECK(ornex::text::IsValidUtf8(answer.text));
    FUZZ_CHECK(!fuzz::HoldsAny(answer.text, "\r\n"));
    FUZZ_CHECK(answer.known == !answer.source.empty());
    const answerd::Answer again = answerd::AnswerQuestion(question, now);
    FUZZ_CHECK(again.text == answer.text && again.known == answer.known);

    const std::string page =
        answerd::RenderPage(question, answer.text, answer.source,
                            answer.known ? answerd::PageKind::Answer : answerd::PageKind::Unknown);
    const std::string_view tail = answerd::PageTail();
    FUZZ_CHECK(page.size() > tail.size() &&
               page.compare(page.size() - tail.size(), tail.size(), tail) == 0);
    const std::size_t item = page.find(ornex::wire::QA_BACKLINK_ITEM);
    FUZZ_CHECK(item != std::string::npos &&
               page.find(ornex::wire::QA_BACKLINK_ITEM, item + 1) == std::string::npos);
    FUZZ_CHECK(!breaksOutsideTags(page));
    return 0;
}
