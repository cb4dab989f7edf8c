// Tables of questions and the answers the service gives them: one row's form, the moments the
// tables ask at, and the check every such row makes.
#pragma once

#include "KnowledgeBase.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace answerd {

struct AnswerCase {
    const char* name;
    std::string question;
    std::string expected; // part of the answer
    bool known;
};

// Tuesday, 14 May 2024, 09:05 UTC.
std::tm tuesdayMorning();
// 1 January 2024, midnight UTC.
std::tm newYear2024();

// Asks the row's question at now: the answer holds the expected text and is known, or not, as
// the row says. Returns the answer for further checks.
Answer expectAnswer(const AnswerCase& row, const std::tm& now);

// A row's test is named after the row.
std::string rowName(const testing::TestParamInfo<AnswerCase>& info);

} // namespace answerd
