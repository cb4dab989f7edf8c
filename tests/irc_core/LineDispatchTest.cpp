// DecideLine: where each received line goes, what is sent back, and which questions are answered.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "IrcTexts.h"
#include "LineDispatch.h"
#include "RowName.h"

using namespace irc;

namespace {

// Two channel windows are open: 1 for " #a", 2 for " #b" (as "/join #a" and "/join #b" left them).
constexpr int kWindowA = 1;
// The ids tie the rows to the window list built in the test body. A row expects kWindowA or
// kWindowB as the target, and the names stored beside these ids carry a leading space that the
// channel names in the received lines lack.
constexpr int kWindowB = 2;
// The view that is active while a line is decided. Server is expressed by leaving burstChannelView
// unset, so it needs no window of its own.
enum class Active { Server, WindowA, WindowB };

// One received line with the state it arrives in and the decision expected for it. The defaults
// describe a line that shows nothing in a channel window and asks nothing, so the builder
// functions below set only what differs. windowId counts only when place is ChannelWindow, and
// replyTarget only when question is set.
struct DispatchRow {
    std::string name;
    std::string line;
    Active burstView;
    LineDecision::Kind kind;
    LineDecision::Place place = LineDecision::ServerWindow;
    int windowId = 0;
    std::string display;
    std::optional<std::string> question; // nullopt: no answer worker
    std::string replyTarget;
    bool answerQuestions = true;
};
PRINT_ROW_AS_NAME(DispatchRow)

class DecideLineTable : public testing::TestWithParam<DispatchRow> {};

// Builds a fresh context for each row, so no row depends on another. The nick is "me" throughout,
// which is why the questions in the table begin with "me".
TEST_P(DecideLineTable, Decision) {
    const DispatchRow& row = GetParam();
    DispatchContext context;
    context.ownNick = "me";
    context.channelWindows = {{kWindowA, " #a"}, {kWindowB, " #b"}};
    // The indexes follow the order of the list just above: entry 0 is window 1 and entry 1 is
    // window 2. Reordering that list would silently swap the active view of the rows.
    if (row.burstView == Active::WindowA) {
        context.burstChannelView = context.channelWindows[0];
    } else if (row.burstView == Active::WindowB) {
        context.burstChannelView = context.channelWindows[1];
    }
    // BotOff rows turn this off; the others keep the row's default of true.
    context.answerQuestions = row.answerQuestions;

    const LineDecision decision = DecideLine(row.line, context);
    EXPECT_EQ(decision.kind, row.kind);
    // Place and text mean something only for a shown line. Ping, NamesReply and Ignore rows are
    // compared by kind and by the answer check further down, so their display field may stay
    // empty.
    if (row.kind == LineDecision::Show) {
        EXPECT_EQ(decision.place, row.place);
        // A line for the server window has no expected id, so a row leaves windowId at 0 and it is
        // not compared.
        if (row.place == LineDecision::ChannelWindow) {
            EXPECT_EQ(decision.windowId, row.windowId);
        }
        EXPECT_EQ(decision.display, row.display);
    }
    // This has to be an ASSERT: it leaves the test when only one side holds a question, and
    // otherwise the lines below would dereference an empty optional in the row.
    ASSERT_EQ(decision.answer.has_value(), row.question.has_value());
    if (decision.answer) {
        EXPECT_EQ(decision.answer->question, *row.question);
        EXPECT_EQ(decision.answer->replyTarget, row.replyTarget);
    }
}

using K = LineDecision;
// Held as std::string so that the rows can build the expected text with +, as in "bob" + kJoined +
// "#b\r\n".
const std::string kJoined = kJoinedText;
// The QUIT row ends with this text and adds no line end, unlike the JOIN rows, which append the
// channel and "\r\n" themselves.
const std::string kQuit = kQuitNoticeText;

// Base of the other builders. Used directly it suits lines that show nothing: place stays
// ServerWindow, display stays empty and no question is expected.
DispatchRow Row(std::string name, std::string line, Active v, LineDecision::Kind kind) {
    DispatchRow row;
    row.name = std::move(name);
    row.line = std::move(line);
    row.burstView = v;
    row.kind = kind;
    return row;
}
// Expects the line to be shown in a channel window. v is the active view and window the expected
// target, and the two may differ: "PRIVMSG #b" with window 1 active is expected in window 2.
DispatchRow InChannel(std::string name, std::string line, Active v, int window, std::string shown) {
    DispatchRow row = Row(std::move(name), std::move(line), v, K::Show);
    row.place = K::ChannelWindow;
    row.windowId = window;
    row.display = std::move(shown);
    return row;
}
// Expects the server window to show the line exactly as received, prefix and line end included.
// The line is copied into the row first and moved into display afterwards; moving it in the first
// call would leave nothing to display.
DispatchRow Raw(std::string name, std::string line, Active v) {
    DispatchRow row = Row(std::move(name), line, v, K::Show);
    row.display = std::move(line);
    return row;
}
// Adds an expected answer to a row made by another builder. The question is what follows the nick,
// with separator and line end kept: ":me,what is x?\r\n" gives ",what is x?\r\n". The reply target
// is the channel, or the sender's nick for a private message.
DispatchRow Answered(DispatchRow row, std::string question, std::string replyTarget) {
    row.question = std::move(question);
    row.replyTarget = std::move(replyTarget);
    return row;
}
// Leaves question unset, so an addressed line such as "me,x" must still be shown but must start no
// answer.
DispatchRow BotOff(DispatchRow row) {
    row.answerQuestions = false;
    return row;
}

// A channel message goes to the window of its channel whatever is active. Without such a window it
// goes to the active channel window, and with the server view active it is shown raw there and not
// answered. The nick counts as addressed before a comma, colon or space, but not in "memory" or
// "me!". The shown nick is cut, so 40 letters appear as 31 while the reply target keeps all 40.
// Lines that only the server view shows, such as PART or 001, are ignored when a channel window is
// active.
INSTANTIATE_TEST_SUITE_P(
    Lines, DecideLineTable,
    testing::Values(
        // PINGs were answered where they were framed: nothing more to do, whatever is active.
        Row("PingServerActive", "PING :abc\r\n", Active::Server, K::Ping),
        Row("PingChannelActive", "PING :abc\r\n", Active::WindowA, K::Ping),
        Row("LowerCasePing", "ping :abc\r\n", Active::WindowA, K::Ping),
        Row("PingWithPrefix", ":irc.example PING :abc\r\n", Active::WindowA, K::Ping),
        Row("PingerIsNoPing", "PINGER abc\r\n", Active::WindowA, K::Ignore),
        InChannel("MessageToOwnWindowServerActive", ":bob!u@h PRIVMSG #a :hi\r\n", Active::Server,
                  kWindowA, " <bob>>> hi\r\n"),
        InChannel("MessageToOtherWindowThanActive", ":bob!u@h PRIVMSG #b :hi\r\n", Active::WindowA,
                  kWindowB, " <bob>>> hi\r\n"),
        InChannel("ChannelMatchedInIrcCase", ":bob!u@h PRIVMSG #A :hi\r\n", Active::WindowB,
                  kWindowA, " <bob>>> hi\r\n"),
        InChannel("MessageWithBang", ":bob!u@h PRIVMSG #a :wow! really\r\n", Active::Server,
                  kWindowA, " <bob>>> wow! really\r\n"),
        InChannel("MessageHoldingNamesShown", ":bob!u@h PRIVMSG #a :list the NAMES\r\n",
                  Active::WindowB, kWindowA, " <bob>>> list the NAMES\r\n"),
        InChannel("ChannelWithoutWindowGoesToActive", ":bob!u@h PRIVMSG #z :hi\r\n",
                  Active::WindowB, kWindowB, " <bob>>> hi\r\n"),
        Raw("ChannelWithoutWindowServerActive", ":bob!u@h PRIVMSG #z :hi\r\n", Active::Server),
        InChannel("PrivateMessageToActive", ":bob!u@h PRIVMSG me :hello\r\n", Active::WindowA,
                  kWindowA, " <bob>>> hello\r\n"),
        Raw("PrivateMessageServerActive", ":bob!u@h PRIVMSG me :hello\r\n", Active::Server),
        Answered(InChannel("QuestionInChannel", ":bob!u@h PRIVMSG #b :me,what is x?\r\n",
                           Active::Server, kWindowB, " <bob>>> me,what is x?\r\n"),
                 ",what is x?\r\n", "#b"),
        Answered(InChannel("QuestionInOtherChannelThanActive", ":bob!u@h PRIVMSG #a :me: x\r\n",
                           Active::WindowB, kWindowA, " <bob>>> me: x\r\n"),
                 ": x\r\n", "#a"),
        Answered(InChannel("PrivateQuestionAnsweredToSender", ":bob!u@h PRIVMSG me :me hi\r\n",
                           Active::WindowA, kWindowA, " <bob>>> me hi\r\n"),
                 " hi\r\n", "bob"),
        Raw("PrivateQuestionServerActiveNotAnswered", ":bob!u@h PRIVMSG me :me hi\r\n",
            Active::Server),
        Answered(InChannel("QuestionToChannelWithoutWindow", ":bob!u@h PRIVMSG #z :me,x\r\n",
                           Active::WindowA, kWindowA, " <bob>>> me,x\r\n"),
                 ",x\r\n", "#z"),
        // Names longer than the shown fields: the answer goes to the whole name, never to
        // the cut one, which would be another channel or person.
        Answered(InChannel("LongChannelAnsweredWhole",
                           ":bob!u@h PRIVMSG #" + std::string(70, 'c') + " :me,x\r\n",
                           Active::WindowA, kWindowA, " <bob>>> me,x\r\n"),
                 ",x\r\n", "#" + std::string(70, 'c')),
        Answered(InChannel("LongNickAnsweredWhole",
                           ":" + std::string(40, 'n') + "!u@h PRIVMSG me :me x\r\n",
                           Active::WindowA, kWindowA, " <" + std::string(31, 'n') + ">>> me x\r\n"),
                 " x\r\n", std::string(40, 'n')),
        Raw("QuestionToChannelWithoutWindowServerActive", ":bob!u@h PRIVMSG #z :me,x\r\n",
            Active::Server),
        BotOff(InChannel("QuestionWithBotOff", ":bob!u@h PRIVMSG #a :me,x\r\n", Active::WindowA,
                         kWindowA, " <bob>>> me,x\r\n")),
        InChannel("NickPrefixOnlyNotAddressed", ":bob!u@h PRIVMSG #a :memory\r\n", Active::WindowA,
                  kWindowA, " <bob>>> memory\r\n"),
        Answered(InChannel("OtherCaseAddressed", ":bob!u@h PRIVMSG #a :Me hi\r\n", Active::WindowA,
                           kWindowA, " <bob>>> Me hi\r\n"),
                 " hi\r\n", "#a"),
        InChannel("ColoursStrippedFromShownText",
                  ":bob!u@h PRIVMSG #a :\x03"
                  "12blue\x02 bold\x02\r\n",
                  Active::WindowA, kWindowA, " <bob>>> blue bold\r\n"),
        InChannel("NickThenBangNotAddressed", ":bob!u@h PRIVMSG #a :me!\r\n", Active::WindowA,
                  kWindowA, " <bob>>> me!\r\n"),
        Row("NamesLine", ":srv 353 me = #a :me @X\r\n", Active::WindowA, K::NamesReply),
        Row("EndOfNamesServerActive", ":srv 366 me #a :End of NAMES list.\r\n", Active::Server,
            K::NamesReply),
        InChannel("JoinToItsWindow", ":bob!u@h JOIN :#b\r\n", Active::WindowA, kWindowB,
                  "bob" + kJoined + "#b\r\n"),
        InChannel("JoinWithoutColonServerActive", ":bob!u@h JOIN #a\r\n", Active::Server, kWindowA,
                  "bob" + kJoined + "#a\r\n"),
        InChannel("JoinWithoutWindowGoesToActive", ":bob!u@h JOIN :#z\r\n", Active::WindowA,
                  kWindowA, "bob" + kJoined + "#z\r\n"),
        Raw("JoinWithoutWindowServerActive", ":bob!u@h JOIN :#z\r\n", Active::Server),
        InChannel("QuitToActive", ":bob!u@h QUIT :bye\r\n", Active::WindowB, kWindowB,
                  "bob" + kQuit),
        Raw("QuitServerActive", ":bob!u@h QUIT :bye\r\n", Active::Server),
        Row("PartShowsNothingInChannel", ":bob!u@h PART #a\r\n", Active::WindowA, K::Ignore),
        Raw("PartServerActive", ":bob!u@h PART #a\r\n", Active::Server),
        Raw("WelcomeServerActive", ":srv 001 me :Welcome\r\n", Active::Server),
        Row("NumericShowsNothingInChannel", ":srv 001 me :Welcome\r\n", Active::WindowA, K::Ignore),
        Row("LowerCasePrivmsgShowsNothing", ":bob!u@h privmsg #a :hi\r\n", Active::WindowA,
            K::Ignore),
        Row("MalformedPrivmsgInChannel", ":bob!u@h PRIVMSG #a\r\n", Active::WindowA, K::Ignore),
        Raw("MalformedPrivmsgServerActive", ":bob!u@h PRIVMSG #a\r\n", Active::Server),
        Row("NoticeWithoutPrefixIgnored", "NOTICE AUTH :x\r\n", Active::Server, K::Ignore),
        Row("EmptyLineIgnored", "\r\n", Active::WindowA, K::Ignore),
        Row("NothingIgnored", "", Active::Server, K::Ignore)),
    RowName{});

// The line is for #a, which no longer has a window, and burstChannelView is unset, so neither the
// channel nor the active view offers a channel window.
TEST(DecideLine, ClosedBurstViewSendsEverythingElseToTheServerWindow) {
    DispatchContext context;
    context.ownNick = "me";
    context.channelWindows = {{kWindowB, " #b"}}; // V was window 1 and has closed
    const LineDecision decision = DecideLine(":bob!u@h PRIVMSG #a :me,x\r\n", context);
    EXPECT_EQ(decision.kind, LineDecision::Show);
    EXPECT_EQ(decision.place, LineDecision::ServerWindow);
    // "me,x" is addressed to the own nick, and the table expects an answer for the same text when
    // a channel window is active. Here the line falls to the server window, so no answer may
    // start.
    EXPECT_FALSE(decision.answer);
}

// An empty nick is a prefix of every text, and here the text even starts with the comma that would
// follow a nick. ownNick is left unset to check that such a match does not count.
TEST(DecideLine, EmptyOwnNickAnswersNothing) {
    DispatchContext context;
    context.channelWindows = {{kWindowA, " #a"}};
    EXPECT_FALSE(DecideLine(":bob!u@h PRIVMSG #a :,x\r\n", context).answer);
}

// "{ME}" equals "[me]" only if both the letters and the brackets fold. The first check sets no
// mapping, so it also fixes rfc1459 as the default of a new context.
TEST(DecideLine, AddressedUnderTheServersCaseRules) {
    DispatchContext context;
    context.ownNick = "[me]";
    context.channelWindows = {{kWindowA, " #a"}};
    const std::string line = ":bob!u@h PRIVMSG #a :{ME}, x\r\n";
    EXPECT_TRUE(DecideLine(line, context).answer); // rfc1459: "{" is the lower case of "["
    // Ascii still folds "ME" to "me", so the brackets alone make the second result differ.
    context.caseMapping = CaseMapping::Ascii;
    EXPECT_FALSE(DecideLine(line, context).answer);
}

// " #c" and " #C" name one channel once case is folded, and the earlier entry wins, giving 7 and
// not 8. The search name has no leading space although the stored names do. An unknown channel
// gives nullopt rather than a number that could be taken for an id.
TEST(FindChannelWindow, FirstOfTwoWindowsOfOneChannel) {
    const std::vector<ChannelWindowRef> windows = {{7, " #c"}, {8, " #C"}};
    EXPECT_EQ(FindChannelWindow("#c", windows), 7);
    EXPECT_EQ(FindChannelWindow("#d", windows), std::nullopt);
}

} // namespace
