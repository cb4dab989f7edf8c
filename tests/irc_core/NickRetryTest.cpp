// Nicknames tried when the server refuses one, and the nickname in use afterwards.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "IrcMessage.h"
#include "NickRetry.h"
#include "RowName.h"

using namespace irc;

namespace {

struct CandidateRow {
    std::string name;
    std::string wanted;
    std::size_t nickLen;
    std::vector<std::string> expected; // every candidate, in order; then there is none
};
PRINT_ROW_AS_NAME(CandidateRow)

class NickCandidates : public testing::TestWithParam<CandidateRow> {};

// Attempt 0 is the wanted nick itself, attempt 1 adds an underscore, and attempts 2 to 5 add the
// digits 1 to 4; from then on there is no candidate. Comparing the whole list checks both the
// order and the place where it stops.
TEST_P(NickCandidates, InOrderThenNone) {
    const CandidateRow& row = GetParam();
    std::vector<std::string> got;
    // The bound of 20 only keeps the loop finite. It lies well above the six candidates of the
    // longest row, so a surplus candidate shows up as a mismatch.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::optional<std::string> nick = NickCandidate(row.wanted, attempt, row.nickLen);
        if (!nick) {
            break;
        }
        got.push_back(*nick);
    }
    EXPECT_EQ(got, row.expected);
}

const std::string kGbkNick = "\xC4\xE3\xBA\xC3"; // two characters, four bytes

// A limit of 0 means unknown, and nothing is cut. The wanted nick goes out uncut even when it is
// too long; the later ones are cut to leave one byte for the suffix, so at limit 9 "abcdefghijk"
// becomes "abcdefgh_". The GBK row has room for 3 bytes before the suffix, but the third is half a
// character, so the cut falls back to 2. Its literals are split because "\xE31" would read as one
// escape. An empty nick has no candidates, not even a bare suffix.
INSTANTIATE_TEST_SUITE_P(
    Names, NickCandidates,
    testing::Values(
        CandidateRow{
            "LimitUnknown", "nick", 0, {"nick", "nick_", "nick1", "nick2", "nick3", "nick4"}},
        CandidateRow{"BelowLimit",
                     "abcdefgh",
                     9,
                     {"abcdefgh", "abcdefgh_", "abcdefgh1", "abcdefgh2", "abcdefgh3", "abcdefgh4"}},
        CandidateRow{
            "AtLimit",
            "abcdefghi",
            9,
            {"abcdefghi", "abcdefgh_", "abcdefgh1", "abcdefgh2", "abcdefgh3", "abcdefgh4"}},
        CandidateRow{
            "OverLimit",
            "abcdefghijk",
            9,
            {"abcdefghijk", "abcdefgh_", "abcdefgh1", "abcdefgh2", "abcdefgh3", "abcdefgh4"}},
        CandidateRow{"LimitOfOne", "ab", 1, {"ab", "_", "1", "2", "3", "4"}},
        CandidateRow{"GbkCutBetweenCharacters",
                     kGbkNick,
                     4,
                     {kGbkNick, "\xC4\xE3_",
                      "\xC4\xE3"
                      "1",
                      "\xC4\xE3"
                      "2",
                      "\xC4\xE3"
                      "3",
                      "\xC4\xE3"
                      "4"}},
        CandidateRow{"Empty", "", 9, {}}),
    RowName());

// One line from the server and what the tracker makes of it.
struct Step {
    std::string line;
    NickEvent::Kind kind;
    std::string nick; // the event's nick ("" for None)
};

struct TrackerRow {
    std::string name;
    std::string wanted;
    std::size_t nickLen;
    std::vector<Step> steps;
    std::string current; // the nickname in use at the end
    bool registered;
};
PRINT_ROW_AS_NAME(TrackerRow)

class Tracker : public testing::TestWithParam<TrackerRow> {};

// One tracker lives through all steps, so each expected event depends on the lines before it. The
// nickname in use and the registered flag are checked once, after the last step.
TEST_P(Tracker, FollowsTheServer) {
    const TrackerRow& row = GetParam();
    NickTracker tracker(row.wanted, row.nickLen);
    for (const Step& step : row.steps) {
        const NickEvent event = tracker.onMessage(SplitIrcMessage(step.line));
        EXPECT_EQ(event.kind, step.kind) << step.line;
        EXPECT_EQ(event.nick, step.nick) << step.line;
    }
    EXPECT_EQ(tracker.current(), row.current);
    EXPECT_EQ(tracker.registered(), row.registered);
}

// All three refusals name "nick", even when the tracker has since moved on to "nick_" or "nick1".
// A refusal therefore advances the tracker by one candidate whatever nickname the line quotes.
const std::string k433 = ":irc.test 433 * nick :Nickname already in use\r\n";
const std::string k432 = ":irc.test 432 * nick :Erroneous nickname\r\n";
const std::string k436 = ":irc.test 436 * nick :Nickname collision\r\n";

// GaveUp is reported once; further refusals give None and the last nick tried stays current. A 001
// still registers after that, and its target becomes the current nick, as with "Nick" for a wanted
// "nick". Later NICK lines count only when their prefix is the current nick: once "me" has become
// "you", a line from "me" is ignored. After registration a 433 no longer starts a retry. A NICK
// line without a prefix, or without a new name, changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, Tracker,
    testing::Values(
        TrackerRow{"TakenTwiceThenWelcome",
                   "nick",
                   0,
                   {{k433, NickEvent::Retry, "nick_"},
                    {k433, NickEvent::Retry, "nick1"},
                    {":irc.test 001 nick1 :Welcome\r\n", NickEvent::Registered, "nick1"}},
                   "nick1",
                   true},
        TrackerRow{"EveryRefusalCounts",
                   "nick",
                   0,
                   {{k433, NickEvent::Retry, "nick_"},
                    {k432, NickEvent::Retry, "nick1"},
                    {k436, NickEvent::Retry, "nick2"}},
                   "nick2",
                   false},
        TrackerRow{"AllTakenGivesUpOnce",
                   "nick",
                   0,
                   {{k433, NickEvent::Retry, "nick_"},
                    {k433, NickEvent::Retry, "nick1"},
                    {k433, NickEvent::Retry, "nick2"},
                    {k433, NickEvent::Retry, "nick3"},
                    {k433, NickEvent::Retry, "nick4"},
                    {k433, NickEvent::GaveUp, "nick4"},
                    {k433, NickEvent::None, ""},
                    {k433, NickEvent::None, ""}},
                   "nick4",
                   false},
        TrackerRow{"UserPicksAnotherAfterGivingUp",
                   "nick",
                   0,
                   {{k433, NickEvent::Retry, "nick_"},
                    {k433, NickEvent::Retry, "nick1"},
                    {k433, NickEvent::Retry, "nick2"},
                    {k433, NickEvent::Retry, "nick3"},
                    {k433, NickEvent::Retry, "nick4"},
                    {k433, NickEvent::GaveUp, "nick4"},
                    {":irc.test 001 other :Welcome\r\n", NickEvent::Registered, "other"}},
                   "other",
                   true},
        TrackerRow{"NickLenFromTheServer",
                   "abcdefghi",
                   9,
                   {{k433, NickEvent::Retry, "abcdefgh_"}, {k433, NickEvent::Retry, "abcdefgh1"}},
                   "abcdefgh1",
                   false},
        TrackerRow{"WelcomeTargetIsTheNickInUse",
                   "nick",
                   0,
                   {{":irc.test 001 Nick :Welcome\r\n", NickEvent::Registered, "Nick"}},
                   "Nick",
                   true},
        TrackerRow{"OwnNickChangesFollowed",
                   "me",
                   0,
                   {{":irc.test 001 me :Welcome\r\n", NickEvent::Registered, "me"},
                    {":other!u@h NICK :stranger\r\n", NickEvent::None, ""},
                    {":me!u@h NICK :you\r\n", NickEvent::Changed, "you"},
                    {":me!u@h NICK :late\r\n", NickEvent::None, ""},
                    {":you!u@h NICK them\r\n", NickEvent::Changed, "them"}},
                   "them",
                   true},
        TrackerRow{"RefusalAfterRegistrationIsTheUsersOwn",
                   "me",
                   0,
                   {{":irc.test 001 me :Welcome\r\n", NickEvent::Registered, "me"},
                    {":irc.test 433 me taken :Nickname already in use\r\n", NickEvent::None, ""}},
                   "me",
                   true},
        TrackerRow{"MalformedLinesChangeNothing",
                   "me",
                   0,
                   {{":me!u@h NICK\r\n", NickEvent::None, ""},
                    {":me!u@h NICK :\r\n", NickEvent::None, ""},
                    {"NICK :x\r\n", NickEvent::None, ""}},
                   "me",
                   false}),
    RowName());

// The order of the retries: the nickname the last connection settled on first (a reconnect
// keeps it while the wanted one is taken), then the user's alternates, then the numbered
// retries of the wanted nick; nothing is tried twice.
struct OrderRow {
    std::string name;
    std::string settled;
    std::vector<std::string> alternates;
    std::vector<std::string> tried; // after each refusal, "gave up" once none is left
};
PRINT_ROW_AS_NAME(OrderRow)

class RetryOrder : public testing::TestWithParam<OrderRow> {};

// Alternates and the settled nick are set before the first refusal, since that refusal already
// picks from them. The number of refusals sent equals the length of the expected list, so a row
// may stop early and says nothing about what would follow.
TEST_P(RetryOrder, EachOnceInTurn) {
    const OrderRow& row = GetParam();
    NickTracker tracker("nick");
    tracker.setAlternates(row.alternates);
    tracker.setSettled(row.settled);
    std::vector<std::string> tried;
    for (std::size_t i = 0; i < row.tried.size(); ++i) {
        const NickEvent event = tracker.onMessage(SplitIrcMessage(k433));
        // Anything but a Retry is written as "gave up", so a second "gave up" in a row stands for
        // the None that follows GaveUp.
        tried.push_back(event.kind == NickEvent::Retry ? event.nick : "gave up");
    }
    EXPECT_EQ(tried, row.tried);
}

// A settled nick jumps the queue and is then skipped in its usual place: with "nick1" settled the
// order is nick1, nick_, nick2. It need not be an alternate or a numbered form, as "renamed"
// shows. When it equals the wanted nick, which has just been refused, it is passed over and the
// numbered retries start at once.
INSTANTIATE_TEST_SUITE_P(
    Rows, RetryOrder,
    testing::Values(
        // The wanted nick and empty entries are not tried as alternates.
        OrderRow{
            "AlternatesBeforeTheNumbered",
            "",
            {"other", "", "nick", "third"},
            {"other", "third", "nick_", "nick1", "nick2", "nick3", "nick4", "gave up", "gave up"}},
        OrderRow{"SettledNumberedOneNotTriedAgain",
                 "nick1",
                 {},
                 {"nick1", "nick_", "nick2", "nick3", "nick4", "gave up"}},
        OrderRow{"SettledAlternateBeforeTheOthers",
                 "third",
                 {"other", "third"},
                 {"third", "other", "nick_", "nick1"}},
        OrderRow{"SettledOnTheWantedOneIsNoRetry", "nick", {}, {"nick_", "nick1"}},
        OrderRow{"SettledAfterAUsersOwnChange", "renamed", {}, {"renamed", "nick_"}}),
    RowName());

} // namespace
