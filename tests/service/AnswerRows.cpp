/*
 * Fixed moments and one shared check for the question tables, so that answers about dates do not
 * depend on the day the tests run.
 */
#include "AnswerRows.h"

namespace answerd {

std::tm tuesdayMorning() {
    std::tm now{};
    // tm_year counts from 1900 and tm_mon from 0: 124 and 4 mean May 2024.
    now.tm_year = 124;
    now.tm_mon = 4;
    now.tm_mday = 14;
    now.tm_wday = 2;
    now.tm_hour = 9;
    now.tm_min = 5;
    return now;
}

std::tm newYear2024() {
    std::tm now{};
    now.tm_year = 124;
    now.tm_mday = 1;
    return now;
}

Answer expectAnswer(const AnswerCase& row, const std::tm& now) {
    const Answer answer = AnswerQuestion(row.question, now);
    EXPECT_NE(answer.text.find(row.expected), std::string::npos) << answer.text;
    EXPECT_EQ(answer.known, row.known) << answer.text;
    return answer;
}

std::string rowName(const testing::TestParamInfo<AnswerCase>& info) {
    return info.param.name;
}

} // namespace answerd
