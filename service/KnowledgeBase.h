// The answer service's own small knowledge base: capitals, planets, chemical elements, simple
// arithmetic and the date, asked in English.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace answerd {

struct Answer {
    bool known = false; // false: the polite "I don't know" answer
    std::string text;   // plain text, one or a few sentences, not yet escaped for HTML
};

// question: the decoded query, raw bytes; now: the local time that date questions are
// answered from. Any bytes are accepted.
Answer answerQuestion(std::string_view question, const std::tm& now);

} // namespace answerd
