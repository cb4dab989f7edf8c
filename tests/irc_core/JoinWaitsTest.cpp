// Joins waiting for their reply: which read ends which wait, whatever else the reads hold.
#include "JoinWaits.h"
#include "RowName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using irc::CaseMapping;
using irc::JoinWaits;
using O = JoinWaits::Ended::Outcome;

// Registers joins with JoinWaits::Expect, then hands it lines one at a time through takeRead and
// checks which waits each read ends, by which line and how. The waits live on from read to read,
// so a later read can only end what earlier ones left. The time is an argument of both Expect and
// Take, so the tests pick it freely and do not sleep. The table stands still in time; the give-up
// after this patience and the reset by Clear have tests of their own.
constexpr auto kPatience = std::chrono::seconds(180);

// The arguments of one Expect call, less the time. The channel may be written as in a join window,
// with a space in front and a key behind.
struct Wait {
    JoinWaits::Id id;
    std::string channel;
};

struct End {
    O outcome;
    JoinWaits::Id id;
    // Counted from 0 within its own read, not over all reads of the row.
    std::size_t line;
    std::string forwardedTo = {};
    // EXPECT_EQ on two vectors of End compares their elements with this, so order counts as well
    // as content.
    bool operator==(const End& other) const {
        return outcome == other.outcome && id == other.id && line == other.line &&
               forwardedTo == other.forwardedTo;
    }
};

// Lets a failed comparison print the ends readably; the outcome shows as its number in the enum.
std::ostream& operator<<(std::ostream& os, const End& end) {
    return os << "{" << static_cast<int>(end.outcome) << ", " << end.id << ", " << end.line << ", "
              << end.forwardedTo << "}";
}

// The lines of one read, each taken as the connection takes it; line is the index of the line
// that ended the wait (0 for one given up).
std::vector<End> takeRead(JoinWaits& waits, const std::vector<std::string>& lines,
                          std::string_view ownNick, CaseMapping mapping,
                          JoinWaits::Clock::time_point now) {
    std::vector<End> ended;
    // An empty read still goes round once, with index 0, so that Take is called and sees the time
    // even when no line came.
    for (std::size_t index = 0; index < lines.size() || (lines.empty() && index == 0); ++index) {
        // Both branches give a view, and the one on lines[index] points into the caller's vector,
        // so the text stays valid while Take reads the message.
        const irc::IrcMessage message =
            irc::SplitIrcMessage(lines.empty() ? std::string_view() : lines[index]);
        for (const JoinWaits::Ended& end : waits.Take(message, ownNick, mapping, now))
            ended.push_back({end.outcome, end.id, end.outcome == O::GaveUp ? std::size_t{0} : index,
                             end.forwardedTo});
        if (lines.empty())
            break;
    }
    return ended;
}

struct WaitRow {
    std::string name;
    std::vector<Wait> waits; // expected in this order
    std::vector<std::vector<std::string>> reads;
    // Runs parallel to reads: entry i lists what read i must end, and an empty entry means that it
    // ends nothing.
    std::vector<std::vector<End>> ended; // per read
    std::size_t left;                    // waits still due after the reads
    CaseMapping mapping = CaseMapping::Rfc1459;
};
PRINT_ROW_AS_NAME(WaitRow)

class JoinWaitsTable : public testing::TestWithParam<WaitRow> {};

TEST_P(JoinWaitsTable, ReadsEndTheirWaits) {
    const WaitRow& row = GetParam();
    // Expect and Take get this same time, so no wait grows older and none can be given up in the
    // table.
    const JoinWaits::Clock::time_point now{};
    JoinWaits waits(kPatience);
    for (const Wait& wait : row.waits)
        waits.Expect(wait.id, wait.channel, now);
    // An assertion that stops the test, because the loop below uses one index for both vectors.
    ASSERT_EQ(row.reads.size(), row.ended.size());
    for (std::size_t i = 0; i < row.reads.size(); ++i) {
        std::vector<End> ended;
        for (const End& end : takeRead(waits, row.reads[i], "me", row.mapping, now))
            ended.push_back(end);
        EXPECT_EQ(ended, row.ended[i]) << "read " << i;
    }
    EXPECT_EQ(waits.Size(), row.left);
    EXPECT_EQ(waits.Empty(), row.left == 0);
}

// The own nick in these tests is "me", so these three are its own joins and can end a wait.
// kNamesA and kEndA only tell about a channel and must leave its wait alone.
const std::string kJoinA = ":me!u@h JOIN :#a\r\n";
const std::string kJoinB = ":me!u@h JOIN :#b\r\n";
const std::string kJoinC = ":me!u@h JOIN :#c\r\n";
const std::string kNamesA = ":srv 353 me = #a :me @bob\r\n";
const std::string kEndA = ":srv 366 me #a :End of NAMES list\r\n";

INSTANTIATE_TEST_SUITE_P(
    Reads, JoinWaitsTable,
    testing::Values(
        WaitRow{"ThreeAnsweredInOneRead",
                {{1, "#a"}, {2, "#b"}, {3, "#c"}},
                {{kJoinA, kNamesA, kEndA, kJoinB, ":srv 332 me #b :topic\r\n", kJoinC}},
                {{{O::Joined, 1, 0}, {O::Joined, 2, 3}, {O::Joined, 3, 5}}},
                0},
        WaitRow{"OtherTrafficFirstThenOutOfOrder",
                {{1, "#a"}, {2, "#b"}, {3, "#c"}},
                {{":bob!u@h PRIVMSG #x :hi\r\n", "PING :tok\r\n"},
                 {":bob!u@h JOIN :#a\r\n", kJoinB},
                 {kJoinA}},
                {{}, {{O::Joined, 2, 1}}, {{O::Joined, 1, 0}}},
                1},
        WaitRow{"RefusalsEndTheirWaits",
                {{1, "#a"}, {2, "#shut"}, {3, "#nope"}},
                {{kJoinA, ":srv 473 me #shut :Cannot join channel (+i)\r\n",
                  ":srv 403 me #nope :No such channel\r\n"}},
                {{{O::Joined, 1, 0}, {O::Refused, 2, 1}, {O::Refused, 3, 2}}},
                0},
        WaitRow{"ForwardWaitsOnForTheOtherChannel",
                {{1, " #a key"}, {2, "#b"}},
                {{":srv 470 me #a ##a :Forwarding to another channel\r\n", kJoinA},
                 {":me!u@h JOIN :##A\r\n"}},
                {{{O::Forwarded, 1, 0, "##a"}}, {{O::Joined, 1, 0}}},
                1},
        WaitRow{"TopicAndNamesAloneEndNothing",
                {{1, "#a"}},
                {{":srv 332 me #a :topic\r\n", kNamesA, kEndA, ":srv 331 me #a :No topic\r\n"}},
                {{}},
                1},
        WaitRow{"WindowSpellingAndServerCase",
                {{1, " #Chan key"}, {2, "#a[b]"}},
                {{":me!u@h JOIN :#chan\r\n", ":me!u@h JOIN :#A{B}\r\n"}},
                {{{O::Joined, 1, 0}, {O::Joined, 2, 1}}},
                0},
        WaitRow{"AsciiCaseKeepsBracketsApart",
                {{1, "#a[b]"}},
                {{":me!u@h JOIN :#A{B}\r\n"}, {":me!u@h JOIN :#A[B]\r\n"}},
                {{}, {{O::Joined, 1, 0}}},
                0,
                CaseMapping::Ascii},
        WaitRow{"OneJoinEndsTheOldestWaitOfItsChannel",
                {{1, "#a"}, {2, "#a"}},
                {{kJoinA}},
                {{{O::Joined, 1, 0}}},
                1},
        WaitRow{"ExpectingAgainReplacesTheWait",
                {{1, "#a"}, {1, "#b"}},
                {{kJoinA, kJoinB}},
                {{{O::Joined, 1, 1}}},
                0},
        WaitRow{"OtherNicksJoinEndsNothing",
                {{1, "#a"}},
                {{":bob!u@h JOIN :#a\r\n", ":srv 473 me #b :Cannot join channel (+i)\r\n"}},
                {{}},
                1}),
    RowName{});

TEST(JoinWaits, UnansweredJoinIsGivenUpAfterThePatience) {
    const JoinWaits::Clock::time_point start{};
    JoinWaits waits(kPatience);
    waits.Expect(1, "#a", start);
    // Starts 100 s after the first, so it is due only at 280 s and must outlast the first one's
    // end.
    waits.Expect(2, "#b", start + std::chrono::seconds(100));
    // At 179 s, one second short of the patience, nothing may be given up yet.
    EXPECT_TRUE(takeRead(waits, {":bob!u@h PRIVMSG #x :hi\r\n"}, "me", CaseMapping::Rfc1459,
                         start + kPatience - std::chrono::seconds(1))
                    .empty());
    // Exactly 180 s is already too late: although this read holds the very JOIN that wait 1 is
    // for, it must end as GaveUp and not as Joined.
    const std::vector<End> ended =
        takeRead(waits, {kJoinA}, "me", CaseMapping::Rfc1459, start + kPatience);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].outcome, O::GaveUp);
    EXPECT_EQ(ended[0].id, 1u);
    // The later join still waits, and its reply still ends it.
    ASSERT_EQ(waits.Size(), 1u);
    // Same moment as before, but wait 2 is only 80 s old here.
    const std::vector<End> late =
        takeRead(waits, {kJoinB}, "me", CaseMapping::Rfc1459, start + kPatience);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].outcome, O::Joined);
    EXPECT_EQ(late[0].id, 2u);
    EXPECT_TRUE(waits.Empty());
}

TEST(JoinWaits, NewConnectionOwesNoReply) {
    JoinWaits waits(kPatience);
    waits.Expect(1, "#a", {});
    waits.Clear();
    // The JOIN would have ended wait 1; after Clear it must find nothing to end.
    EXPECT_TRUE(takeRead(waits, {kJoinA}, "me", CaseMapping::Rfc1459, {}).empty());
}

} // namespace
