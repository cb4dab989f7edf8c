/*
 * Checks how qa::AnswerExtractor turns the reads of an HTTP response into plain text: what
 * precedes the first tag and the tags themselves are dropped, and line breaks become blanks and
 * commas. The table and the split test go through Extract, which feeds one extractor in order and
 * joins what it returns, so state carried between reads is tested too. The last test feeds random
 * bytes and checks only the size of each result.
 */
#include "qa/core/AnswerExtractor.h"

#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

struct ExtractCase {
    // Also the suffix of the gtest name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    std::vector<std::string> reads;
    std::string answer;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const ExtractCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Extract(const std::vector<std::string>& reads) {
    // One extractor takes all the reads, since an open tag or a pending break must outlive a Feed.
    // With a new one per read, {"<p>Par<b", "r>is</p>"} would give "Par".
    qa::AnswerExtractor extractor;
    std::string answer;
    for (const auto& read : reads) {
        answer += extractor.Feed(read);
    }
    return answer;
}

class AnswerExtractorTest : public testing::TestWithParam<ExtractCase> {};

TEST_P(AnswerExtractorTest, ExtractsTheAnswer) {
    EXPECT_EQ(Extract(GetParam().reads), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnswerExtractorTest,
    testing::Values(
        ExtractCase{"Paris", {"<html><body>Paris</body></html>"}, "Paris"},
        ExtractCase{"LineFeedGivesSpace", {"<p>a\nb</p>"}, "a b"},
        ExtractCase{"CrLfGivesSpaceComma", {"<p>a\r\nb</p>"}, "a ,b"},
        ExtractCase{"TwoCrLfGiveSpaceComma", {"<p>a\r\n\r\nb</p>"}, "a ,b"},
        ExtractCase{"TagInsideBreaksKeepsTheRun", {"<p>a\r\n<br>\r\nb</p>"}, "a ,b"},
        // The blank is output and clears both flags, so the next CR gives a space again.
        ExtractCase{"BlankInsideBreaksStartsANewRun", {"<p>a\r\n \r\nb</p>"}, "a ,  ,b"},
        ExtractCase{"TabDropped", {"<p>a\tb</p>"}, "ab"},
        ExtractCase{"GreaterThanInText", {"<p>x > y</p>"}, "x > y"},
        ExtractCase{"HeaderBeforeFirstTagDropped",
                    {"HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n<b>Answer</b>"},
                    "Answer"},
        ExtractCase{"LessThanInsideTagStaysInTag", {"<a <b>x"}, "x"},
        ExtractCase{"BreakBeforeAnyTextIsOutput", {"<p>\nx"}, " x"},
        ExtractCase{"BreaksAfterTheLastTextAreKept", {"<p>x</p>\r\n"}, "x ,"},
        ExtractCase{"ReferencesAndGbkPassThrough", {"<p>&amp;\xC4\xE3</p>"}, "&amp;\xC4\xE3"},
        ExtractCase{"NoTagAtAllIsEmpty", {"plain text without markup"}, ""},
        ExtractCase{"UnclosedTagIsEmpty", {"<p class=x Paris"}, ""},
        ExtractCase{"TagSplitAcrossReads", {"<p>Par<b", "r>is</p>"}, "Paris"},
        ExtractCase{"FirstTagSplitAcrossReads", {"HTTP/1.1 200 OK\r\n\r\n<ht", "ml>x"}, "x"},
        ExtractCase{"CrAndLfInTwoReads", {"<p>a\r", "\nb</p>"}, "a ,b"},
        ExtractCase{"FlagsCarryOverEmptyReads", {"<p>a\r", "", "\n", "\r\nb"}, "a ,b"},
        ExtractCase{"NulInTextEndsThatRead", {std::string("<p>ab\0cd\ne", 10), "f</p>"}, "abf"},
        ExtractCase{"BytesAfterNulStillMoveTheState", {std::string("<p>a\0<i", 7), ">b</p>"}, "ab"},
        ExtractCase{"NulInTagOrBeforeFirstTagEndsNothing", {std::string("x\0<p\0>ab", 8)}, "ab"}),
    [](const testing::TestParamInfo<ExtractCase>& info) { return info.param.name; });

// The answer of a page does not depend on how the connection split it.
TEST(AnswerExtractorSplitTest, RandomSplitsGiveTheSameAnswer) {
    const std::string page = "HTTP/1.1 200 OK\r\n\r\n<html><body>\r\n<h1>Capital</h1>\r\n"
                             "The capital of France\tis <b>Paris</b>.\r\n\r\n<br>\n \n"
                             "x > y <!-- c -->done\r\n</body></html>";
    const std::string whole = Extract({page});
    std::mt19937 random(99);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> reads;
        for (std::size_t at = 0; at < page.size();) {
            // Pieces of 1 to 12 bytes; substr shortens the last one, and at may then pass the
            // size, which ends the loop.
            const std::size_t n = 1 + random() % 12;
            reads.push_back(page.substr(at, n));
            at += n;
        }
        ASSERT_EQ(Extract(reads), whole) << "round " << round;
    }
    // The tab vanishes, hence "Franceis". After "Paris." the CR LF pairs give " ,", the lone blank
    // is output and starts a new run, and the LF behind it gives one more blank.
    EXPECT_EQ(whole, " ,Capital ,The capital of Franceis Paris. ,  x > y done ,");
}

TEST(AnswerExtractorSplitTest, AReadNeverYieldsMoreThanItHolds) {
    std::mt19937 random(5);
    // Kept for all rounds, so a read starts in whatever state the earlier ones left, such as
    // inside a tag.
    qa::AnswerExtractor extractor;
    for (int round = 0; round < 2000; ++round) {
        std::string read;
        const std::size_t n = random() % 64;
        for (std::size_t i = 0; i < n; ++i) {
            const char choices[] = {'<', '>', '\r', '\n', '\t', ' ', 'a', '\0', '\xC4'};
            read += choices[random() % sizeof(choices)];
        }
        ASSERT_LE(extractor.Feed(read).size(), read.size());
    }
}

} // namespace
