// Member lists kept from the names reply, JOIN, PART, QUIT, KICK, NICK and MODE.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "IrcMessage.h"
#include "MemberLists.h"
#include "RowName.h"
#include "ServerSupport.h"

using namespace irc;

namespace {

using Names = std::vector<std::string>;

// Every row starts joined to #c as "me" with bob (op), carl (voice) and dave in it.
const std::vector<std::string> kJoined = {
    ":me!u@h JOIN #c\r\n",
    ":srv 353 me = #c :me @bob +carl dave\r\n",
    ":srv 366 me #c :End of NAMES list\r\n",
};

// A row that gives only name, lines and names expects its last line to report "#c" as changed.
// Rows whose last line must change nothing say so with an explicit {} in the fourth place.
struct MemberRow {
    std::string name;
    std::vector<std::string> lines;            // after kJoined
    Names names;                               // of #c afterwards
    std::vector<std::string> changed = {"#c"}; // what the last line changed
    std::vector<std::string> tokens = {};      // 005 tokens taken in first
};
PRINT_ROW_AS_NAME(MemberRow)

class MemberListChanges : public testing::TestWithParam<MemberRow> {};

TEST_P(MemberListChanges, ListAfterwards) {
    const MemberRow& row = GetParam();
    ServerSupport support;
    // Tokens come before any other line, because PREFIX decides which characters in the names
    // reply are prefixes and CASEMAPPING decides which nicks are the same.
    for (const std::string& token : row.tokens) {
        support.ApplyToken(token);
    }
    MemberLists lists;
    std::string ownNick = "me";
    std::vector<std::string> changed;
    // The own JOIN opens the channel, 353 gathers names and 366 puts them in force. Only then do
    // the row's lines meet the full list.
    std::vector<std::string> lines = kJoined;
    lines.insert(lines.end(), row.lines.begin(), row.lines.end());
    for (const std::string& line : lines) {
        const IrcMessage message = SplitIrcMessage(line);
        // changed is overwritten on each pass, so the check below sees the result of the last line
        // alone. With no row lines that is the 366 of kJoined.
        changed = lists.Apply(message, ownNick, support);
        // The caller follows its own renames.
        if (message.command == "NICK" &&
            support.Same(message.prefix.substr(0, message.prefix.find('!')), ownNick) &&
            !message.params.empty()) {
            // Done after Apply, which has to see the old nick that the NICK line carries in its
            // prefix. Later lines must be compared with the new one, or the own PART and KICK
            // would no longer be recognised.
            ownNick = std::string(message.params[0]);
        }
    }
    // Names gives the shown form: one prefix per nick, ordered by rank and then by nick. It also
    // holds an "@X" entry that no line put there, and for a channel that was left it is empty,
    // without that entry.
    EXPECT_EQ(lists.Names("#c", support), row.names);
    EXPECT_EQ(changed, row.changed);
}

// Mode letters take their arguments from left to right. "+ov-v me dave carl" ops me, voices dave
// and takes voice from carl. In "+kbv key *!*@x dave" k and b use up one argument each, so v
// reaches dave, while "-l" uses none. In "+oo dave" the second o finds no argument and does
// nothing. Op and voice are kept side by side: carl shows "@" while he has both and "+" again
// after "-o". Under rfc1459 "[z]" sorts after "me", because "[" folds to "{", which follows the
// letters; under ascii "[x]" sorts before "dave".
INSTANTIATE_TEST_SUITE_P(
    Events, MemberListChanges,
    testing::Values(
        MemberRow{"NamesReplySortedOpsVoicesRest", {}, {"@bob", "@X", "+carl", "dave", "me"}},
        MemberRow{
            "JoinAdds", {":eve!u@h JOIN :#c\r\n"}, {"@bob", "@X", "+carl", "dave", "eve", "me"}},
        MemberRow{"JoinOfOtherChannelIgnored",
                  {":eve!u@h JOIN #other\r\n"},
                  {"@bob", "@X", "+carl", "dave", "me"},
                  {}},
        MemberRow{"PartRemoves", {":dave!u@h PART #c :bye\r\n"}, {"@bob", "@X", "+carl", "me"}},
        MemberRow{"PartInOtherCase", {":DAVE!u@h PART #C\r\n"}, {"@bob", "@X", "+carl", "me"}},
        MemberRow{"QuitRemoves", {":carl!u@h QUIT :gone\r\n"}, {"@bob", "@X", "dave", "me"}},
        MemberRow{"QuitOfStrangerChangesNothing",
                  {":zed!u@h QUIT :gone\r\n"},
                  {"@bob", "@X", "+carl", "dave", "me"},
                  {}},
        MemberRow{"KickRemoves", {":bob!u@h KICK #c dave :out\r\n"}, {"@bob", "@X", "+carl", "me"}},
        MemberRow{"NickKeepsPrefix",
                  {":bob!u@h NICK :alice\r\n"},
                  {"@alice", "@X", "+carl", "dave", "me"}},
        MemberRow{
            "NickCaseChange", {":dave!u@h NICK Dave\r\n"}, {"@bob", "@X", "+carl", "Dave", "me"}},
        MemberRow{"OwnNick", {":me!u@h NICK :zz\r\n"}, {"@bob", "@X", "+carl", "dave", "zz"}},
        MemberRow{
            "OpGiven", {":bob!u@h MODE #c +o dave\r\n"}, {"@bob", "@dave", "@X", "+carl", "me"}},
        MemberRow{"OpTaken", {":bob!u@h MODE #c -o bob\r\n"}, {"@X", "+carl", "bob", "dave", "me"}},
        MemberRow{"SeveralModesOneLine",
                  {":bob!u@h MODE #c +ov-v me dave carl\r\n"},
                  {"@bob", "@me", "@X", "+dave", "carl"}},
        MemberRow{"ModeArgumentsOfOtherModesSkipped",
                  {":bob!u@h MODE #c +kbv key *!*@x dave\r\n"},
                  {"@bob", "@X", "+carl", "+dave", "me"}},
        MemberRow{"LimitTakesArgumentOnlyWhenSet",
                  {":bob!u@h MODE #c -l+v dave\r\n"},
                  {"@bob", "@X", "+carl", "+dave", "me"}},
        MemberRow{"ModeWithoutPrefixChangeChangesNothing",
                  {":bob!u@h MODE #c +m\r\n"},
                  {"@bob", "@X", "+carl", "dave", "me"},
                  {}},
        MemberRow{"OpAndVoiceShowsOp",
                  {":bob!u@h MODE #c +o carl\r\n"},
                  {"@bob", "@carl", "@X", "dave", "me"}},
        MemberRow{"VoiceKeptAfterOpTaken",
                  {":bob!u@h MODE #c +o carl\r\n", ":bob!u@h MODE #c -o carl\r\n"},
                  {"@bob", "@X", "+carl", "dave", "me"}},
        MemberRow{"ModeArgumentMissing",
                  {":bob!u@h MODE #c +oo dave\r\n"},
                  {"@bob", "@dave", "@X", "+carl", "me"}},
        MemberRow{"NamesReplyReplaces",
                  {":srv 353 me = #c :me @eve\r\n", ":srv 366 me #c :End\r\n"},
                  {"@eve", "@X", "me"}},
        MemberRow{
            "NamesReplyInSeveralLines",
            {":srv 353 me = #c :me\r\n", ":srv 353 me = #c :+zed\r\n", ":srv 366 me #c :End\r\n"},
            {"@X", "+zed", "me"}},
        MemberRow{"NamesBeingGatheredLeaveTheListAsItWas",
                  {":srv 353 me = #c :me\r\n"},
                  {"@bob", "@X", "+carl", "dave", "me"},
                  {}},
        MemberRow{"MemberNamedXShownOnce",
                  {":X!u@h JOIN #c\r\n", ":bob!u@h MODE #c +o X\r\n"},
                  {"@bob", "@X", "+carl", "dave", "me"}},
        MemberRow{"PlainMemberXBesideEntry",
                  {":X!u@h JOIN #c\r\n"},
                  {"@bob", "@X", "+carl", "dave", "me", "X"}},
        MemberRow{"NickThatReadsAsPrefixIgnored",
                  {":dave!u@h NICK :@dave\r\n"},
                  {"@bob", "@X", "+carl", "dave", "me"},
                  {}},
        MemberRow{"OwnJoinOfNoChannelIgnored",
                  {":me!u@h JOIN :bob x\r\n"},
                  {"@bob", "@X", "+carl", "dave", "me"},
                  {}},
        MemberRow{"OwnPartForgetsChannel", {":me!u@h PART #c\r\n"}, {}},
        MemberRow{"OwnKickForgetsChannel", {":bob!u@h KICK #c me :out\r\n"}, {}},
        MemberRow{"RejoinStartsOver", {":me!u@h JOIN #c\r\n"}, {"@X", "me"}},
        MemberRow{"HalfOpsBetweenOpsAndVoices",
                  {":srv 353 me = #c :me @bob %hal +carl\r\n", ":srv 366 me #c :End\r\n"},
                  {"@bob", "@X", "%hal", "+carl", "me"},
                  {"#c"},
                  {"PREFIX=(ohv)@%+"}},
        MemberRow{"MultiPrefixAndUserHostNames",
                  {":srv 353 me = #c :me @+bob +carl!c@h\r\n", ":srv 366 me #c :End\r\n",
                   ":bob!u@h MODE #c -o bob\r\n"},
                  {"@X", "+bob", "+carl", "me"}},
        MemberRow{"SortedUnderCaseRules",
                  {":srv 353 me = #c :me Bob alice [z] Carl\r\n", ":srv 366 me #c :End\r\n"},
                  {"@X", "alice", "Bob", "Carl", "me", "[z]"}},
        MemberRow{"RfcCaseMappingFoldsBrackets",
                  {":[x]!u@h JOIN #c\r\n", ":{X}!u@h PART #c\r\n"},
                  {"@bob", "@X", "+carl", "dave", "me"}},
        MemberRow{"AsciiCaseMappingKeepsBrackets",
                  {":[x]!u@h JOIN #c\r\n", ":{X}!u@h PART #c\r\n"},
                  {"@bob", "@X", "+carl", "[x]", "dave", "me"},
                  {"#c"},
                  {"CASEMAPPING=ascii"}}),
    RowName{});

// QUIT and NICK name no channel, so the lists themselves must find the channels the nick is in.
TEST(MemberLists, QuitAndNickReachEveryChannelOfTheNick) {
    ServerSupport support;
    MemberLists lists;
    // bob joins "#a" and "#C" but not "#b". The channel was opened as "#c", and that spelling is
    // the one reported from then on.
    for (const std::string line :
         {":me!u@h JOIN #a\r\n", ":me!u@h JOIN #b\r\n", ":me!u@h JOIN #c\r\n",
          ":bob!u@h JOIN #a\r\n", ":bob!u@h JOIN #C\r\n"}) {
        lists.Apply(SplitIrcMessage(line), "me", support);
    }
    EXPECT_EQ(lists.ChannelsOf("BOB", support), (std::vector<std::string>{"#a", "#c"}));
    // The result names the channels whose lists changed; #b is absent because bob was never in it.
    EXPECT_EQ(lists.Apply(SplitIrcMessage(":bob!u@h NICK robert\r\n"), "me", support),
              (std::vector<std::string>{"#a", "#c"}));
    EXPECT_TRUE(lists.ChannelsOf("bob", support).empty());
    // Nicks gives bare names, without prefixes and without the "@X" entry that Names adds.
    EXPECT_EQ(lists.Nicks("#a", support), (std::vector<std::string>{"me", "robert"}));
    // The QUIT comes from the new nick, so it reaches both channels only if the rename was stored
    // in each of them.
    EXPECT_EQ(lists.Apply(SplitIrcMessage(":robert!u@h QUIT :bye\r\n"), "me", support),
              (std::vector<std::string>{"#a", "#c"}));
    // The own membership must outlast the other nick's QUIT, in #b as well as in the two shared
    // channels.
    EXPECT_EQ(lists.ChannelsOf("me", support), (std::vector<std::string>{"#a", "#b", "#c"}));
    EXPECT_TRUE(lists.IsJoined(" #B", support)); // a window's name with its leading space
    // Clear drops the channels themselves, not just their members.
    lists.Clear();
    EXPECT_TRUE(lists.Channels().empty());
}

// The limit is in the member lists: the names go to Apply directly, in one line far longer than a
// framed line could be.
TEST(MemberLists, HugeNamesReplyIsBounded) {
    ServerSupport support;
    MemberLists lists;
    lists.Apply(SplitIrcMessage(":me!u@h JOIN #c\r\n"), "me", support);
    std::string names;
    for (int i = 0; i < 70000; ++i) {
        // Each name is different, so the 70000 cannot shrink by being the same nick twice.
        names += "n" + std::to_string(i) + " ";
    }
    lists.Apply(SplitIrcMessage(":srv 353 me = #c :" + names + "\r\n"), "me", support);
    // Gathered names replace the list only at 366. Without this line the list would still hold
    // just "me" from the JOIN.
    lists.Apply(SplitIrcMessage(":srv 366 me #c :End\r\n"), "me", support);
    // 65536 of the 70000 names are kept and the remaining 4464 are dropped.
    EXPECT_EQ(lists.Nicks("#c", support).size(), 65536u);
}

} // namespace
