// Turns the words of a question into every reading the table of question forms allows.
#pragma once

#include "Intent.h"

#include <string>
#include <vector>

namespace answerd {

// A question form: words to match in order. "{a}" and "{b}" take one or more words each;
// "x|y" takes either word, "x+y" two words in a row ("time+zone|timezone"); a word ending in
// "?" may be left out. A word of the form also
// matches its plural in the question ("capital" matches "capitals").
struct QuestionForm {
    Ask ask;
    std::string_view pattern;
};

// The table of question forms, most specific first.
const std::vector<QuestionForm>& QuestionForms();

// Every reading of words, in table order; a form that allows several splits of its slots
// gives each of them, shortest first slot first.
std::vector<Intent> ReadIntents(const std::vector<std::string>& words);

} // namespace answerd
