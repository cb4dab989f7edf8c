// Typed lines: the commands, their argument checks, the lines sent and the texts shown.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChatCommand.h"
#include "ChatLines.h"
#include "RowName.h"
#include "ServerSupport.h"

using namespace irc;

namespace {

using K = ChatCommand::Kind;
using O = CommandOutput::Place;
using Lines = std::vector<std::string>;

// A copy of the three compared fields of a CommandOutput, with the equality and printing that
// EXPECT_EQ needs to compare whole vectors and show the difference.
struct Out {
    O place;
    // Empty for ThisWindow. The nick or channel is filled in only where the text goes to another
    // window.
    std::string window;
    std::string text;
    // A field added to Out has to be added here as well, or the table would no longer notice when
    // it is wrong.
    bool operator==(const Out& other) const {
        return place == other.place && window == other.window && text == other.text;
    }
};

// Lives in the same namespace as Out, which is where gtest's printer finds it. The place is shown
// as its number.
std::ostream& operator<<(std::ostream& os, const Out& out) {
    return os << "{" << static_cast<int>(out.place) << ", " << out.window << ", " << out.text
              << "}";
}

// Put together from two strings because a hex escape takes every hex digit that follows: written
// as one literal, the 1 and the 2 would become part of the \x03 escape.
const std::string kColour = std::string("\x03") + "12";

// One typed line, the window it was typed in, and everything that must come of it. The last two
// fields default to empty, so a row without them demands that nothing is shown and no window
// opened.
struct CommandRow {
    std::string name;
    std::string line;
    // Decides what a line without a target means: plain text goes to this channel or nick and is
    // refused in the server window, and /part takes its channel from here only if this is a
    // channel.
    std::string window; // the window typed in: channel, nick or "" (server window)
    K kind;
    // Complete lines with their CR LF. Refused, unknown and blank input must leave this empty, so
    // that nothing reaches the server.
    Lines lines;
    std::vector<Out> shown = {};
    // One entry per channel of a /join, in the order typed, even where the names are spread over
    // several JOIN lines.
    Lines openWindows = {};
};
PRINT_ROW_AS_NAME(CommandRow)

class ChatCommandTable : public testing::TestWithParam<CommandRow> {};

TEST_P(ChatCommandTable, LinesAndTexts) {
    const CommandRow& row = GetParam();
    ServerSupport support;
    // Gives the row NickOverServerLimit its limit: "abcdefghij" has ten characters and is refused
    // with a text that names the 9.
    support.ApplyToken("NICKLEN=9");
    const ChatCommand command =
        ParseChatCommand(row.line, {"me", row.window, support, TextEncoding::Utf8});
    EXPECT_EQ(command.kind, row.kind);
    EXPECT_EQ(command.lines, row.lines);
    // The outputs are copied into Out so that they can be compared as one vector, which checks
    // their number and order too.
    std::vector<Out> shown;
    for (const CommandOutput& output : command.shown) {
        shown.push_back({output.place, output.window, output.text});
    }
    EXPECT_EQ(shown, row.shown);
    EXPECT_EQ(command.openWindows, row.openWindows);
}

const O Here = O::ThisWindow;

// Text that begins with a digit gets two \x02 codes, bold on and off again, between the colour
// number and itself, so that its digits are not read as part of the colour; the shown text has
// neither code. A /msg to the nick of the current window shows its text here, and BOB matches bob
// although the sent line keeps the typed case. One bad name refuses a whole /join: "#a,b" does not
// join #a. In QuoteTooLong 511 characters and the CR LF make 513 bytes, one more than an IRC line
// may have.
INSTANTIATE_TEST_SUITE_P(
    Lines, ChatCommandTable,
    testing::Values(
        CommandRow{"PlainText",
                   "hello",
                   "#c",
                   K::Message,
                   {"PRIVMSG #c :" + kColour + "hello\r\n"},
                   {{Here, "", "<me>>> hello"}}},
        CommandRow{"PlainTextInPrivateWindow",
                   "hi bob",
                   "bob",
                   K::Message,
                   {"PRIVMSG bob :" + kColour + "hi bob\r\n"},
                   {{Here, "", "<me>>> hi bob"}}},
        CommandRow{"PlainTextStartingWithDigits",
                   "42 is it",
                   "#c",
                   K::Message,
                   {"PRIVMSG #c :" + kColour +
                    "\x02\x02"
                    "42 is it\r\n"},
                   {{Here, "", "<me>>> 42 is it"}}},
        CommandRow{"EmptyLineSendsNothing", "", "#c", K::Blank, {}},
        CommandRow{"BlanksOnlySendNothing", "  \t ", "#c", K::Blank, {}},
        CommandRow{"BlanksInServerWindowSayNothing", "   ", "", K::Blank, {}},
        CommandRow{"TextAfterBlanksIsSent",
                   "  hi",
                   "#c",
                   K::Message,
                   {"PRIVMSG #c :" + kColour + "  hi\r\n"},
                   {{Here, "", "<me>>>   hi"}}},
        CommandRow{"PlainTextInServerWindow",
                   "hello",
                   "",
                   K::Refused,
                   {},
                   {{Here, "", "消息未发送：请先用 /join 加入频道，或用 /msg 发送私聊。"}}},
        CommandRow{"Join", "/join #a", "", K::Join, {"JOIN #a\r\n"}, {}, {"#a"}},
        CommandRow{"JoinUpperCaseWord", "/JOIN #a", "#c", K::Join, {"JOIN #a\r\n"}, {}, {"#a"}},
        CommandRow{"JoinSeveral", "/join #a,#b", "", K::Join, {"JOIN #a,#b\r\n"}, {}, {"#a", "#b"}},
        CommandRow{"JoinWithKeys",
                   "/join #a,#b,#c k1,k2",
                   "",
                   K::Join,
                   {"JOIN #a,#b,#c k1,k2\r\n"},
                   {},
                   {"#a", "#b", "#c"}},
        CommandRow{
            "JoinManySplitOverLines",
            "/join #aaaaaaaaaa,#bbbbbbbbbb,#cccccccccc,#dddddddddd,#eeeeeeeeee",
            "",
            K::Join,
            {"JOIN #aaaaaaaaaa,#bbbbbbbbbb,#cccccccccc\r\n", "JOIN #dddddddddd,#eeeeeeeeee\r\n"},
            {},
            {"#aaaaaaaaaa", "#bbbbbbbbbb", "#cccccccccc", "#dddddddddd", "#eeeeeeeeee"}},
        CommandRow{"JoinMissingChannel",
                   "/join",
                   "#c",
                   K::Refused,
                   {},
                   {{Here, "", "缺少频道名。用法：/join #频道[,#频道...] [密码[,密码...]]"}}},
        CommandRow{
            "JoinNotAChannel", "/join #a,b", "", K::Refused, {}, {{Here, "", "不是频道名：b"}}},
        CommandRow{"JoinEmptyNameInList",
                   "/join #a,,#b",
                   "",
                   K::Refused,
                   {},
                   {{Here, "", "不是频道名："}}},
        CommandRow{"JoinChannelTooLongForALine",
                   "/join #" + std::string(50, 'x'),
                   "",
                   K::Refused,
                   {},
                   {{Here, "", "太长，无法发送：#" + std::string(50, 'x')}}},
        CommandRow{"PartWindowChannel", "/part", "#c", K::Part, {"PART #c\r\n"}},
        CommandRow{"PartWithReason", "/part see you", "#c", K::Part, {"PART #c :see you\r\n"}},
        CommandRow{"PartNamedChannel", "/part #d bye now", "#c", K::Part, {"PART #d :bye now\r\n"}},
        CommandRow{"PartInServerWindow",
                   "/part",
                   "",
                   K::Refused,
                   {},
                   {{Here, "", "缺少频道名。用法：/part [#频道] [原因]"}}},
        CommandRow{"PartInPrivateWindow",
                   "/part",
                   "bob",
                   K::Refused,
                   {},
                   {{Here, "", "缺少频道名。用法：/part [#频道] [原因]"}}},
        CommandRow{"MsgNick",
                   "/msg bob hi there",
                   "#c",
                   K::PrivateMessage,
                   {"PRIVMSG bob :" + kColour + "hi there\r\n"},
                   {{O::PrivateWindow, "bob", "<me>>> hi there"}}},
        CommandRow{"MsgChannel",
                   "/msg #d hi",
                   "",
                   K::PrivateMessage,
                   {"PRIVMSG #d :" + kColour + "hi\r\n"},
                   {{O::ChannelWindow, "#d", "<me>>> hi"}}},
        CommandRow{"MsgToThisWindow",
                   "/msg BOB hi",
                   "bob",
                   K::PrivateMessage,
                   {"PRIVMSG BOB :" + kColour + "hi\r\n"},
                   {{Here, "", "<me>>> hi"}}},
        CommandRow{"MsgMissingNick",
                   "/msg",
                   "#c",
                   K::Refused,
                   {},
                   {{Here, "", "缺少昵称。用法：/msg 昵称 文本"}}},
        CommandRow{"MsgMissingText",
                   "/msg bob",
                   "#c",
                   K::Refused,
                   {},
                   {{Here, "", "缺少消息文本。用法：/msg 昵称 文本"}}},
        CommandRow{"Me",
                   "/me waves",
                   "#c",
                   K::Action,
                   {"PRIVMSG #c :\x01"
                    "ACTION waves\x01\r\n"},
                   {{Here, "", "* me waves"}}},
        CommandRow{"MeMissingAction",
                   "/me",
                   "#c",
                   K::Refused,
                   {},
                   {{Here, "", "缺少动作文本。用法：/me 动作"}}},
        CommandRow{"MeInServerWindow",
                   "/me waves",
                   "",
                   K::Refused,
                   {},
                   {{Here, "", "/me 只能在频道或私聊窗口中使用。"}}},
        CommandRow{"Nick", "/nick newme", "", K::Nick, {"NICK :newme\r\n"}},
        CommandRow{"NickMissing",
                   "/nick",
                   "",
                   K::Refused,
                   {},
                   {{Here, "", "缺少昵称。用法：/nick 新昵称"}}},
        CommandRow{"NickInvalidStart",
                   "/nick 9lives",
                   "",
                   K::Refused,
                   {},
                   {{Here, "", "昵称无效：9lives"}}},
        CommandRow{
            "NickInvalidByte", "/nick a.b", "", K::Refused, {}, {{Here, "", "昵称无效：a.b"}}},
        CommandRow{"NickOverServerLimit",
                   "/nick abcdefghij",
                   "",
                   K::Refused,
                   {},
                   {{Here, "", "昵称太长，服务器最多允许 9 个字符：abcdefghij"}}},
        CommandRow{"Quit", "/quit", "", K::Quit, {"QUIT\r\n"}},
        CommandRow{"QuitWithReason", "/quit off to bed", "#c", K::Quit, {"QUIT :off to bed\r\n"}},
        CommandRow{"TopicAsk", "/topic", "#c", K::Topic, {"TOPIC #c\r\n"}},
        CommandRow{"TopicSet", "/topic New topic", "#c", K::Topic, {"TOPIC #c :New topic\r\n"}},
        CommandRow{"TopicOfNamedChannel", "/topic #d x y", "", K::Topic, {"TOPIC #d :x y\r\n"}},
        CommandRow{"TopicInServerWindow",
                   "/topic x",
                   "",
                   K::Refused,
                   {},
                   {{Here, "", "/topic 只能在频道窗口中使用。"}}},
        CommandRow{"Whois", "/whois bob", "", K::Whois, {"WHOIS bob\r\n"}},
        CommandRow{"WhoisMissing",
                   "/whois",
                   "",
                   K::Refused,
                   {},
                   {{Here, "", "缺少昵称。用法：/whois 昵称"}}},
        CommandRow{"NamesWindowChannel", "/names", "#c", K::Names, {"NAMES #c\r\n"}},
        CommandRow{"NamesNamedChannel", "/names #d", "", K::Names, {"NAMES #d\r\n"}},
        CommandRow{"NamesMissing",
                   "/names",
                   "",
                   K::Refused,
                   {},
                   {{Here, "", "缺少频道名。用法：/names [#频道]"}}},
        CommandRow{
            "NamesNotAChannel", "/names bob", "", K::Refused, {}, {{Here, "", "不是频道名：bob"}}},
        CommandRow{"Quote", "/quote MODE #c +m", "#c", K::Quote, {"MODE #c +m\r\n"}},
        CommandRow{"QuoteMissing",
                   "/quote",
                   "",
                   K::Refused,
                   {},
                   {{Here, "", "缺少要发送的内容。用法：/quote 原始命令"}}},
        CommandRow{"QuoteTooLong",
                   "/quote " + std::string(511, 'x'),
                   "",
                   K::Refused,
                   {},
                   {{Here, "", "太长，无法发送：" + std::string(511, 'x')}}},
        CommandRow{"Unknown",
                   "/frobnicate x",
                   "#c",
                   K::Unknown,
                   {},
                   {{Here, "", "未知命令：/frobnicate"}}},
        CommandRow{"SlashAlone", "/", "#c", K::Unknown, {}, {{Here, "", "未知命令：/"}}},
        CommandRow{
            "SpaceAfterSlash", "/ join #a", "#c", K::Unknown, {}, {{Here, "", "未知命令：/"}}}),
    RowName{});

// The list of commands below is kept by hand: a new command has to be added to it, or its missing
// help text goes unnoticed.
TEST(ChatCommand, HelpListsEveryCommand) {
    ServerSupport support;
    const ChatCommand help = ParseChatCommand("/help", {"me", "#c", support, TextEncoding::Utf8});
    EXPECT_EQ(help.kind, K::Help);
    // Help is answered on the spot and costs no line to the server.
    EXPECT_TRUE(help.lines.empty());
    std::string all;
    for (const CommandOutput& output : help.shown) {
        EXPECT_EQ(output.place, O::ThisWindow);
        // The line break keeps a command at the end of one text from matching together with a
        // space that begins the next.
        all += output.text + "\n";
    }
    for (const char* command : {"/join", "/part", "/msg", "/me", "/nick", "/quit", "/topic",
                                "/whois", "/names", "/quote", "/help"}) {
        // The space after the name stops a longer word from counting: "/nickname" does not satisfy
        // "/nick ". It also means that each command, /help included, needs something after its
        // name in the text.
        EXPECT_NE(all.find(std::string(command) + " "), std::string::npos) << command;
    }
}

// Texts made by the client have to use the window's encoding as well, not just those that are
// sent. The typed "/x" is ASCII and comes out with the same bytes in both.
TEST(ChatCommand, GbkWindowGetsGbkTexts) {
    ServerSupport support;
    const ChatCommand command = ParseChatCommand("/x", {"me", "#c", support, TextEncoding::Gbk});
    // ASSERT, because the next check reads shown[0].
    ASSERT_EQ(command.shown.size(), 1u);
    // "未知命令：/x" in GBK.
    EXPECT_EQ(command.shown[0].text, "\xCE\xB4\xD6\xAA\xC3\xFC\xC1\xEE\xA3\xBA/x");
}

// The limits work out as follows: the head has 20 bytes and the tail 3, so a line of 400 has room
// for 377, which is 125 whole characters or 375 bytes. 900 bytes therefore need at least three
// lines.
TEST(ChatCommand, LongActionSplitBetweenCharacters) {
    ServerSupport support;
    std::string action;
    for (int i = 0; i < 300; ++i)
        action += "\xE4\xBD\xA0"; // 900 bytes of UTF-8
    const ChatCommand command =
        ParseChatCommand("/me " + action, {"me", "#c", support, TextEncoding::Utf8});
    ASSERT_EQ(command.kind, K::Action);
    ASSERT_GE(command.lines.size(), 3u);
    std::string joined;
    // Two literals, because A and C are hex digits: "\x01ACTION" in one piece would take them into
    // the escape.
    const std::string head = "PRIVMSG #c :\x01"
                             "ACTION ";
    for (const std::string& line : command.lines) {
        // Less than the 512 bytes an IRC line may have, which leaves room for the sender's prefix
        // that the server puts in front when it passes the line on.
        EXPECT_LE(line.size(), 400u);
        // Every line has to carry the complete head, since each one arrives as a message of its
        // own. A line shorter than the head simply compares unequal; once this has passed, size()
        // - 3 below cannot wrap.
        ASSERT_EQ(line.substr(0, head.size()), head);
        // The closing \x01 belongs to each line too. If it were only on the last one, the others
        // would be left open.
        ASSERT_EQ(line.substr(line.size() - 3), "\x01\r\n");
        const std::string piece = line.substr(head.size(), line.size() - head.size() - 3);
        // Each character here has three bytes, so a remainder means that a cut fell inside one.
        EXPECT_EQ(piece.size() % 3, 0u) << "a character cut in two";
        joined += piece;
    }
    // The pieces must give back the text exactly, with nothing lost, repeated or added at the
    // cuts.
    EXPECT_EQ(joined, action);
}

// A reason may lose its end and still be useful, but a shortened name would mean somebody else or
// another channel, so an overlong name gives no line at all.
TEST(ChatLines, ReasonsAreCutBetweenCharactersNamesNever) {
    std::string reason;
    // 300 characters of two bytes each, 600 bytes, which cannot fit into one line and force a cut.
    for (int i = 0; i < 300; ++i)
        reason += "\xC4\xE3";
    const std::optional<std::string> part = BuildPartLine("#c", reason, TextEncoding::Gbk);
    // ASSERT, because the optional is dereferenced in the checks that follow.
    ASSERT_TRUE(part);
    EXPECT_LE(part->size(), 512u);
    // The fixed part has 11 bytes, which leaves 501 of 512 for the reason. That is an odd number,
    // so a cut made at the limit alone would split a character; whole characters end at 500.
    EXPECT_EQ((part->size() - std::string("PART #c :\r\n").size()) % 2, 0u);
    EXPECT_FALSE(BuildWhoisLine(std::string(600, 'n')));
    // A CR LF inside a name would end the line there and make "QUIT" a command of its own, so no
    // line is built.
    EXPECT_FALSE(BuildPartLine("#c\r\nQUIT", "", TextEncoding::Gbk));
    // The same holds for a raw line, which is otherwise sent as typed: one call may give only one
    // line.
    EXPECT_FALSE(BuildRawLine("PRIVMSG #c :a\r\nQUIT"));
    // The target alone uses up the 400 bytes of a message line and leaves no room for text, so the
    // result is an empty list and not a line with a shortened target.
    EXPECT_TRUE(BuildActionLines(std::string(400, 't'), "x", TextEncoding::Gbk).empty());
    // A keyed channel never follows a keyless one in a line: keys pair by position.
    EXPECT_EQ(BuildJoinLines({{"#a", ""}, {"#b", "k"}}),
              (std::vector<std::string>{"JOIN #a\r\n", "JOIN #b k\r\n"}));
}

} // namespace
