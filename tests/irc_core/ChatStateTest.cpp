// ChatState: what a connection decides for one received message besides its words: the bot's
// question and where its answer goes, a names reply, a rename, the member lists that changed.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChatState.h"
#include "RowName.h"

using namespace irc;

namespace {

struct DecideRow {
    std::string name;
    std::string line;
    std::string ownNick = "me";
    std::optional<std::string> question = std::nullopt; // nullopt: nothing for the bot
    std::string replyTarget = {};
    bool namesReply = false;
    std::vector<std::string> before = {}; // lines taken first (005, joins)
};
PRINT_ROW_AS_NAME(DecideRow)

DecideRow Asked(DecideRow row, std::string question, std::string target) {
    row.question = std::move(question);
    row.replyTarget = std::move(target);
    return row;
}

class ChatStateDecides : public testing::TestWithParam<DecideRow> {};

TEST_P(ChatStateDecides, QuestionAndNamesReply) {
    const DecideRow& row = GetParam();
    ChatState state;
    for (const std::string& line : row.before)
        state.Take(SplitIrcMessage(line), row.ownNick);
    const TakenLine taken = state.Take(SplitIrcMessage(row.line), row.ownNick);
    ASSERT_EQ(taken.question.has_value(), row.question.has_value());
    if (taken.question) {
        EXPECT_EQ(taken.question->question, *row.question);
        EXPECT_EQ(taken.question->replyTarget, row.replyTarget);
    }
    EXPECT_EQ(taken.namesReply, row.namesReply);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ChatStateDecides,
    testing::Values(
        // Addressed: the text begins with the own nick and an address end; the question is
        // the rest, line end included, and goes back to the channel or to the sender.
        Asked({"QuestionInChannel", ":bob!u@h PRIVMSG #b :me,what is x?\r\n"}, ",what is x?\r\n",
              "#b"),
        Asked({"ColonAfterNick", ":bob!u@h PRIVMSG #a :me: x\r\n"}, ": x\r\n", "#a"),
        Asked({"PrivateQuestionToSender", ":bob!u@h PRIVMSG me :me hi\r\n"}, " hi\r\n", "bob"),
        Asked({"ChannelWithoutWindow", ":bob!u@h PRIVMSG #z :me,x\r\n"}, ",x\r\n", "#z"),
        Asked({"OtherCaseAddressed", ":bob!u@h PRIVMSG #a :Me hi\r\n"}, " hi\r\n", "#a"),
        // Long names go back whole, never cut to another channel or person.
        Asked({"LongChannelWhole", ":bob!u@h PRIVMSG #" + std::string(70, 'c') + " :me,x\r\n"},
              ",x\r\n", "#" + std::string(70, 'c')),
        Asked({"LongNickWhole", ":" + std::string(40, 'n') + "!u@h PRIVMSG me :me x\r\n"}, " x\r\n",
              std::string(40, 'n')),
        Asked({"RenamedOwnNickAddressed", ":bob!u@h PRIVMSG #a :dick,x\r\n", "dick"}, ",x\r\n",
              "#a"),
        // Under the server's case rules: "{" is the lower case of "[" in rfc1459 only.
        Asked({"Rfc1459Braces", ":bob!u@h PRIVMSG #a :{ME}, x\r\n", "[me]"}, ", x\r\n", "#a"),
        DecideRow{"AsciiBracesDiffer",
                  ":bob!u@h PRIVMSG #a :{ME}, x\r\n",
                  "[me]",
                  std::nullopt,
                  {},
                  false,
                  {":srv 005 [me] CASEMAPPING=ascii :are supported\r\n"}},
        // Not addressed.
        DecideRow{"NickPrefixOnly", ":bob!u@h PRIVMSG #a :memory\r\n"},
        DecideRow{"NickThenBang", ":bob!u@h PRIVMSG #a :me!\r\n"},
        DecideRow{"NickAlone", ":bob!u@h PRIVMSG #a :me\r\n"},
        DecideRow{"NickNotAtStart", ":bob!u@h PRIVMSG #a :hi me,x\r\n"},
        DecideRow{"EmptyOwnNick", ":bob!u@h PRIVMSG #a :,x\r\n", ""},
        DecideRow{"NoticeNeverAsks", ":bob!u@h NOTICE #a :me,x\r\n"},
        DecideRow{"LowerCasePrivmsg", ":bob!u@h privmsg #a :me,x\r\n"},
        DecideRow{"WithoutSender", "PRIVMSG #a :me,x\r\n"},
        DecideRow{"WithoutText", ":bob!u@h PRIVMSG #a\r\n"}, DecideRow{"Ping", "PING :me,x\r\n"},
        // Names replies: answers to a request, whatever they hold; a message that merely
        // holds the word is none.
        DecideRow{"NamesLine", ":srv 353 me = #a :me @X\r\n", "me", std::nullopt, {}, true},
        DecideRow{
            "EndOfNames", ":srv 366 me #a :End of NAMES list.\r\n", "me", std::nullopt, {}, true},
        DecideRow{"MessageHoldingNames", ":bob!u@h PRIVMSG #a :list the NAMES\r\n"},
        DecideRow{"NamesWithoutPrefix", "353 me = #a :me\r\n"}),
    RowName{});

TEST(ChatState, RenameOfAnyoneIsReported) {
    ChatState state;
    const TakenLine taken = state.Take(SplitIrcMessage(":bob!u@h NICK :rob\r\n"), "me");
    ASSERT_TRUE(taken.renamed);
    EXPECT_EQ(taken.renamed->from, "bob");
    EXPECT_EQ(taken.renamed->to, "rob");
    EXPECT_FALSE(state.Take(SplitIrcMessage(":bob!u@h NICK\r\n"), "me").renamed);
}

TEST(ChatState, JoinsAndNamesChangeTheirChannelsList) {
    ChatState state;
    EXPECT_EQ(state.Take(SplitIrcMessage(":me!u@h JOIN :#a\r\n"), "me").listsChanged,
              std::vector<std::string>{"#a"});
    EXPECT_TRUE(state.Lists().IsJoined("#A", state.Support()));
    state.Take(SplitIrcMessage(":srv 353 me = #a :me @bob\r\n"), "me");
    const TakenLine end = state.Take(SplitIrcMessage(":srv 366 me #a :End\r\n"), "me");
    EXPECT_EQ(end.listsChanged, std::vector<std::string>{"#a"});
    EXPECT_EQ(state.Lists().Names("#a", state.Support()),
              (std::vector<std::string>{"@bob", "@X", "me"}));
    // A new connection: nothing is joined any more.
    state.Reset();
    EXPECT_FALSE(state.Lists().IsJoined("#a", state.Support()));
}

TEST(ChatState, AskedNamesAreListedInWordsOnce) {
    ChatState state;
    state.Take(SplitIrcMessage(":me!u@h JOIN :#a\r\n"), "me");
    state.AskedForNames("#A");
    state.Take(SplitIrcMessage(":srv 353 me = #a :me bob\r\n"), "me");
    const TakenLine end = state.Take(SplitIrcMessage(":srv 366 me #a :End\r\n"), "me");
    ASSERT_EQ(end.shown.size(), 1u);
    EXPECT_EQ(end.shown[0].place, ShownEvent::ChannelWindow);
    EXPECT_EQ(end.shown[0].window, "#a");
    // The next reply (the one after a join, say) is not listed again.
    EXPECT_TRUE(state.Take(SplitIrcMessage(":srv 366 me #a :End\r\n"), "me").shown.empty());
}

} // namespace
