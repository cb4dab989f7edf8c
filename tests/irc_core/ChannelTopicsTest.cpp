// A channel's topic and its member counts as the chat state keeps them from what the server
// sends.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChatState.h"
#include "IrcMessage.h"
#include "RowName.h"

using namespace irc;

namespace {

// Every row starts joined to #c as "me": the server's PREFIX, the join, its topic, its names.
const std::vector<std::string> kJoined = {
    ":srv 005 me PREFIX=(qaohv)~&@%+ CHANTYPES=# :are supported\r\n",
    ":me!u@h JOIN #c\r\n",
    ":srv 332 me #c :welcome to c\r\n",
    ":srv 353 me = #c :me ~owner &admin @bob %half +carl dave\r\n",
    ":srv 366 me #c :End of NAMES list\r\n",
};

// The lines played after kJoined and what must hold then. A row without lines checks the state
// right after the join.
struct TopicRow {
    std::string name;
    std::vector<std::string> lines;   // after kJoined
    std::string topic;                // of #c afterwards
    // Channels spelled as in the line itself, so a TOPIC for #C reports "#C" although the topic is
    // kept for #c.
    std::vector<std::string> changed; // what the last line changed
};
PRINT_ROW_AS_NAME(TopicRow)

class ChannelTopic : public testing::TestWithParam<TopicRow> {};

TEST_P(ChannelTopic, TopicAfterwards) {
    const TopicRow& row = GetParam();
    ChatState chat;
    // A copy, because kJoined is shared by all rows.
    std::vector<std::string> lines = kJoined;
    lines.insert(lines.end(), row.lines.begin(), row.lines.end());
    std::vector<std::string> changed;
    // Overwritten for each line, so just the last one counts. With no lines of its own a row sees
    // the result of the 366 reply, which changes no topic.
    for (const std::string& line : lines)
        changed = chat.Take(SplitIrcMessage(line), "me").topicsChanged;
    EXPECT_EQ(chat.Topic("#c"), row.topic);
    EXPECT_EQ(chat.Topic("#C"), row.topic); // under the server's case rules
    EXPECT_EQ(changed, row.changed);
}

// A change is reported only where the text differs: the same 332 again gives nothing. Parting or
// being kicked drops the topic without reporting it, so the JOIN after a PART has nothing to
// clear, whereas a JOIN while still joined clears "welcome to c" and does report #c. Lines about a
// channel that was not joined leave no trace. PART and KICK of somebody else must not be taken for
// one's own.
INSTANTIATE_TEST_SUITE_P(
    Lines, ChannelTopic,
    testing::Values(
        TopicRow{"TopicOfTheJoin", {}, "welcome to c", {}},
        TopicRow{"ChangedByAPeer",
                 {":bob!u@h TOPIC #c :a new topic: see #other\r\n"},
                 "a new topic: see #other",
                 {"#c"}},
        TopicRow{"ChangedInOtherCase", {":bob!u@h TOPIC #C :shouted\r\n"}, "shouted", {"#C"}},
        TopicRow{"ClearedByAnEmptyTopic", {":bob!u@h TOPIC #c :\r\n"}, "", {"#c"}},
        TopicRow{"ClearedWithoutText", {":bob!u@h TOPIC #c\r\n"}, "", {"#c"}},
        TopicRow{"SameTopicAgainChangesNothing",
                 {":srv 332 me #c :welcome to c\r\n"},
                 "welcome to c",
                 {}},
        TopicRow{"ACarriageReturnInsideIsLeftOut",
                 {":bob!u@h TOPIC #c :one\rtwo\r\n"},
                 "onetwo",
                 {"#c"}},
        TopicRow{"NoTopicReply", {":srv 331 me #c :No topic is set\r\n"}, "", {"#c"}},
        TopicRow{"OtherChannelNotKept",
                 {":srv 332 me #other :not joined\r\n", ":x!u@h TOPIC #other :no\r\n"},
                 "welcome to c",
                 {}},
        TopicRow{"ForgottenWhenParted", {":me!u@h PART #c\r\n"}, "", {}},
        TopicRow{"ForgottenWhenKicked", {":bob!u@h KICK #c me :out\r\n"}, "", {}},
        TopicRow{"AnotherLeavingKeepsIt",
                 {":dave!u@h PART #c\r\n", ":bob!u@h KICK #c carl\r\n"},
                 "welcome to c",
                 {}},
        TopicRow{
            "JoinedAgainStartsWithout", {":me!u@h PART #c\r\n", ":me!u@h JOIN #c\r\n"}, "", {}},
        TopicRow{"JoinedAgainTakesTheNewTopic",
                 {":me!u@h PART #c\r\n", ":me!u@h JOIN #c\r\n", ":srv 332 me #c :again\r\n"},
                 "again",
                 {"#c"}},
        TopicRow{"AJoinWhileJoinedClearsUntilToldAgain", {":me!u@h JOIN #c\r\n"}, "", {"#c"}},
        TopicRow{"KeptOverACaseRulesChange",
                 {":srv 005 me CASEMAPPING=ascii :are supported\r\n"},
                 "welcome to c",
                 {}}),
    RowName());

TEST(ChannelTopic, ForgottenWithTheConnection) {
    ChatState chat;
    for (const std::string& line : kJoined)
        chat.Take(SplitIrcMessage(line), "me");
    // No PART arrives when a connection is lost, so the topics have to be dropped by this call.
    chat.Reset();
    // Topic gives the empty string both for a channel without a topic and for one that is not
    // known.
    EXPECT_EQ(chat.Topic("#c"), "");
}

// The member list seen through its two totals. Expected values include the seven of kJoined, so a
// row with one JOIN expects 8 and not 1.
struct CountRow {
    std::string name;
    std::vector<std::string> lines; // after kJoined
    std::size_t members;
    // Members of op rank or higher, who are also part of members. Someone holding several ranks is
    // judged by the highest left: "-o owner" takes nothing away from "~", so the count stays 3.
    std::size_t ops;
};
PRINT_ROW_AS_NAME(CountRow)

class MemberCount : public testing::TestWithParam<CountRow> {};

// A new NAMES reply must replace the old list and not add to it: "me @a b" leaves 3 members and 1
// op, not a mixture with the earlier seven. After one's own PART both totals are 0, so asking for
// a channel that was left is allowed.
TEST_P(MemberCount, CountsAfterwards) {
    const CountRow& row = GetParam();
    ChatState chat;
    std::vector<std::string> lines = kJoined;
    lines.insert(lines.end(), row.lines.begin(), row.lines.end());
    for (const std::string& line : lines)
        chat.Take(SplitIrcMessage(line), "me");
    // Counted with the support that this same chat read from the 005 line at the start of kJoined,
    // where PREFIX gives the order of the ranks.
    const MemberCounts counts = chat.Lists().Counts("#c", chat.Support());
    EXPECT_EQ(counts.members, row.members);
    EXPECT_EQ(counts.ops, row.ops);
}

// Of the seven joined: ~owner, &admin and @bob hold op rank or higher; %half is below it.
INSTANTIATE_TEST_SUITE_P(
    Lines, MemberCount,
    testing::Values(
        CountRow{"NamesReply", {}, 7, 3}, CountRow{"JoinAdds", {":eve!u@h JOIN #c\r\n"}, 8, 3},
        CountRow{"PartOfAnOpRemoves", {":bob!u@h PART #c\r\n"}, 6, 2},
        CountRow{"QuitRemoves", {":carl!u@h QUIT :bye\r\n"}, 6, 3},
        CountRow{"KickRemoves", {":bob!u@h KICK #c dave\r\n"}, 6, 3},
        CountRow{"OpGiven", {":bob!u@h MODE #c +o dave\r\n"}, 7, 4},
        CountRow{"OpTaken", {":bob!u@h MODE #c -o bob\r\n"}, 7, 2},
        CountRow{"VoiceIsNoOp", {":bob!u@h MODE #c +v dave\r\n"}, 7, 3},
        CountRow{"HalfOpIsNoOp", {":bob!u@h MODE #c +h dave\r\n"}, 7, 3},
        CountRow{"OwnerLosingOpStaysOwner", {":x!u@h MODE #c -o owner\r\n"}, 7, 3},
        CountRow{"RenameKeepsRank", {":bob!u@h NICK :robert\r\n"}, 7, 3},
        CountRow{"AMemberNamedXCounts", {":X!u@h JOIN #c\r\n", ":bob!u@h MODE #c +o X\r\n"}, 8, 4},
        CountRow{"NamesReplyReplacesAll",
                 {":srv 353 me = #c :me @a b\r\n", ":srv 366 me #c :End\r\n"},
                 3,
                 1},
        CountRow{"LeftChannelHasNone", {":me!u@h PART #c\r\n"}, 0, 0}),
    RowName());

} // namespace
