// Typed lines in the bytes they go out in: on a GBK connection a line with text GBK lacks goes
// in UTF-8 when the names in it are ASCII, else in GBK as before; a UTF-8 connection sends
// every line as typed. What the window shows reads right either way.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChatCommand.h"
#include "OutgoingLines.h"
#include "RowName.h"
#include "ServerSupport.h"
#include "TypedLine.h"
#include "core/Codec.h"

using namespace irc;

namespace {

using K = ChatCommand::Kind;
using O = CommandOutput::Place;
using E = TextEncoding;
using Lines = std::vector<std::string>;

// Runs ParseTypedLine on lines as a user types them and compares the encoding, the command kind,
// the exact bytes to send and what the windows show. Two tables, one for each connection encoding,
// feed the same parameterized test. Two further tests use long input to check that splitting and
// cutting count bytes in the encoding really sent. Expected GBK is written as hex escapes and
// expected UTF-8 as plain text, so this source has to be compiled as UTF-8.
const std::string kColour = std::string("\x03") + "12";
// The control byte has a literal of its own, as in kColour, because a hex escape takes in every
// hex digit that follows: "\x01ACTION" would swallow the A and the C, and "\x0312" the 12.
const std::string kAction = std::string("\x01") + "ACTION ";
// GBK bytes of "#频道", "小明", "去北京", "再见".
const std::string kChannelGbk = "#\xC6\xB5\xB5\xC0";
const std::string kXiaomingGbk = "\xD0\xA1\xC3\xF7";
const std::string kGoToBeijingGbk = "\xC8\xA5\xB1\xB1\xBE\xA9";
const std::string kByeGbk = "\xD4\xD9\xBC\xFB";

struct Shown {
    O place;
    // Stays in wire bytes while text is UTF-8, so a window named in GBK is compared by its GBK
    // bytes.
    std::string window; // wire bytes, as the window's name
    std::string text;   // UTF-8, as the window shows it
    // EXPECT_EQ on the vectors of Shown needs this; the order of the outputs counts as well.
    bool operator==(const Shown& other) const {
        return place == other.place && window == other.window && text == other.text;
    }
};

// Lets a failed comparison print readable fields. The window is written as raw bytes, so a GBK
// name may look garbled in the output.
std::ostream& operator<<(std::ostream& os, const Shown& shown) {
    return os << "{" << static_cast<int>(shown.place) << ", " << shown.window << ", " << shown.text
              << "}";
}

struct TypedRow {
    std::string name;
    E connection;
    std::string window; // wire bytes of the window typed in
    std::string typed;  // UTF-8, as the input line holds it
    E sentIn;
    K kind;
    Lines lines;
    // Empty means that nothing may be shown, which is what the topic, part, quit, quote and join
    // rows expect.
    std::vector<Shown> shown = {};
    // Matters only for what is shown, since no expected line carries it.
    std::string ownNick = "me"; // wire bytes
};
PRINT_ROW_AS_NAME(TypedRow)

class TypedLineTable : public testing::TestWithParam<TypedRow> {};

TEST_P(TypedLineTable, SentInTheBytesTheTextNeeds) {
    const TypedRow& row = GetParam();
    // Left at its defaults, under which "#" begins a channel name; the commands need that to tell
    // a channel from the first word of a reason.
    ServerSupport support;
    const ChatCommand command =
        ParseTypedLine(row.typed, {row.ownNick, row.window, support, row.connection});
    EXPECT_EQ(command.encoding, row.sentIn);
    EXPECT_EQ(command.kind, row.kind);
    EXPECT_EQ(command.lines, row.lines);
    std::vector<Shown> shown;
    for (const CommandOutput& output : command.shown) {
        // The output text is in the encoding the command chose, not in that of the connection, so
        // it is converted only when that is GBK. Converting by the connection would garble each
        // row that falls back to UTF-8. The window name is copied as it is, because the rows hold
        // it in wire bytes.
        shown.push_back(
            {output.place, output.window,
             command.encoding == E::Gbk ? ornex::text::GbkToUtf8(output.text) : output.text});
    }
    EXPECT_EQ(shown, row.shown);
}

// Rows with this place leave the window name empty, as the place alone says where the text goes.
const O Here = O::ThisWindow;

// What decides is the names inside the line sent. From a window named in GBK, "/msg bob São" still
// goes in UTF-8, because only "bob" is in the line, while "/msg 小明 São" stays in GBK and sends
// "S?o". An own nickname in GBK does not count either: it is only shown, converted to UTF-8 next
// to the text. In "/part São" the word is no channel, so it is the reason and the window supplies
// "#c". The unknown command sends nothing but is still shown whole.
INSTANTIATE_TEST_SUITE_P(
    Gbk, TypedLineTable,
    testing::Values(
        TypedRow{"MeGbkHolds",
                 E::Gbk,
                 "#c",
                 "/me 去北京",
                 E::Gbk,
                 K::Action,
                 {"PRIVMSG #c :" + kAction + kGoToBeijingGbk + "\x01\r\n"},
                 {{Here, "", "* me 去北京"}}},
        TypedRow{"MeGbkLacks",
                 E::Gbk,
                 "#c",
                 "/me 去 São Paulo",
                 E::Utf8,
                 K::Action,
                 {"PRIVMSG #c :" + kAction + "去 São Paulo\x01\r\n"},
                 {{Here, "", "* me 去 São Paulo"}}},
        TypedRow{"MeInChannelNamedInGbk",
                 E::Gbk,
                 kChannelGbk,
                 "/me 去 São Paulo",
                 E::Gbk,
                 K::Action,
                 {"PRIVMSG " + kChannelGbk + " :" + kAction + "\xC8\xA5 S?o Paulo\x01\r\n"},
                 {{Here, "", "* me 去 S?o Paulo"}}},
        TypedRow{"MeWithOwnNickInGbk",
                 E::Gbk,
                 "#c",
                 "/me São",
                 E::Utf8,
                 K::Action,
                 {"PRIVMSG #c :" + kAction + "São\x01\r\n"},
                 {{Here, "", "* 小明 São"}},
                 kXiaomingGbk},
        TypedRow{"MsgGbkHolds",
                 E::Gbk,
                 "#c",
                 "/msg bob 再见",
                 E::Gbk,
                 K::PrivateMessage,
                 {"PRIVMSG bob :" + kColour + kByeGbk + "\r\n"},
                 {{O::PrivateWindow, "bob", "<me>>> 再见"}}},
        TypedRow{"MsgGbkLacks",
                 E::Gbk,
                 "#c",
                 "/msg bob Ελλάδα",
                 E::Utf8,
                 K::PrivateMessage,
                 {"PRIVMSG bob :" + kColour + "Ελλάδα\r\n"},
                 {{O::PrivateWindow, "bob", "<me>>> Ελλάδα"}}},
        TypedRow{"MsgToNickNamedInGbk",
                 E::Gbk,
                 "#c",
                 "/msg 小明 São",
                 E::Gbk,
                 K::PrivateMessage,
                 {"PRIVMSG " + kXiaomingGbk + " :" + kColour + "S?o\r\n"},
                 {{O::PrivateWindow, kXiaomingGbk, "<me>>> S?o"}}},
        TypedRow{"MsgFromWindowNamedInGbk",
                 E::Gbk,
                 kChannelGbk,
                 "/msg bob São",
                 E::Utf8,
                 K::PrivateMessage,
                 {"PRIVMSG bob :" + kColour + "São\r\n"},
                 {{O::PrivateWindow, "bob", "<me>>> São"}}},
        TypedRow{"TopicGbkLacks",
                 E::Gbk,
                 "#c",
                 "/topic Tchau, São Paulo",
                 E::Utf8,
                 K::Topic,
                 {"TOPIC #c :Tchau, São Paulo\r\n"}},
        TypedRow{"TopicOfChannelNamedInGbk",
                 E::Gbk,
                 "#c",
                 "/topic #频道 São",
                 E::Gbk,
                 K::Topic,
                 {"TOPIC " + kChannelGbk + " :S?o\r\n"}},
        TypedRow{"PartReasonGbkLacks",
                 E::Gbk,
                 "#c",
                 "/part #d Tchau, São Paulo",
                 E::Utf8,
                 K::Part,
                 {"PART #d :Tchau, São Paulo\r\n"}},
        TypedRow{"PartWindowChannelReasonGbkLacks",
                 E::Gbk,
                 "#c",
                 "/part São",
                 E::Utf8,
                 K::Part,
                 {"PART #c :São\r\n"}},
        TypedRow{"QuitReasonGbkHolds",
                 E::Gbk,
                 "",
                 "/quit 再见",
                 E::Gbk,
                 K::Quit,
                 {"QUIT :" + kByeGbk + "\r\n"}},
        TypedRow{"QuitReasonGbkLacks",
                 E::Gbk,
                 "",
                 "/quit Ελλάδα",
                 E::Utf8,
                 K::Quit,
                 {"QUIT :Ελλάδα\r\n"}},
        TypedRow{"QuoteNoticeGbkLacks",
                 E::Gbk,
                 "",
                 "/quote NOTICE bob :Ελλάδα",
                 E::Utf8,
                 K::Quote,
                 {"NOTICE bob :Ελλάδα\r\n"}},
        // Without the ":" the last word is a parameter like any other, a name for all we know.
        TypedRow{"QuoteWithoutTrailingText",
                 E::Gbk,
                 "",
                 "/quote NOTICE bob São",
                 E::Gbk,
                 K::Quote,
                 {"NOTICE bob S?o\r\n"}},
        TypedRow{
            "JoinKeyGbkLacks", E::Gbk, "", "/join #c São", E::Gbk, K::Join, {"JOIN #c S?o\r\n"}},
        TypedRow{"PlainTextGbkLacks",
                 E::Gbk,
                 "#c",
                 "São Paulo",
                 E::Utf8,
                 K::Message,
                 {"PRIVMSG #c :" + kColour + "São Paulo\r\n"},
                 {{Here, "", "<me>>> São Paulo"}}},
        // Other clients read a line as UTF-8 only when all of it is: a channel name in GBK
        // before UTF-8 text would make the whole line read as GBK.
        TypedRow{"PlainTextInChannelNamedInGbk",
                 E::Gbk,
                 kChannelGbk,
                 "São Paulo",
                 E::Gbk,
                 K::Message,
                 {"PRIVMSG " + kChannelGbk + " :" + kColour + "S?o Paulo\r\n"},
                 {{Here, "", "<me>>> S?o Paulo"}}},
        TypedRow{"UnknownCommandShownWhole",
                 E::Gbk,
                 "#c",
                 "/São",
                 E::Utf8,
                 K::Unknown,
                 {},
                 {{Here, "", "未知命令：/São"}}}),
    RowName{});

// Here text is never converted and no letter becomes "?": "再见" stays in UTF-8 although GBK holds
// it, and a nickname that is not ASCII does not change the encoding.
INSTANTIATE_TEST_SUITE_P(
    Utf8, TypedLineTable,
    testing::Values(
        TypedRow{"MeAsTyped",
                 E::Utf8,
                 "#c",
                 "/me 去 São Paulo",
                 E::Utf8,
                 K::Action,
                 {"PRIVMSG #c :" + kAction + "去 São Paulo\x01\r\n"},
                 {{Here, "", "* me 去 São Paulo"}}},
        TypedRow{"MsgToNickInUtf8",
                 E::Utf8,
                 "#c",
                 "/msg Μαρία São",
                 E::Utf8,
                 K::PrivateMessage,
                 {"PRIVMSG Μαρία :" + kColour + "São\r\n"},
                 {{O::PrivateWindow, "Μαρία", "<me>>> São"}}},
        TypedRow{"TopicGbkHoldsStaysUtf8",
                 E::Utf8,
                 "#c",
                 "/topic 再见",
                 E::Utf8,
                 K::Topic,
                 {"TOPIC #c :再见\r\n"}},
        TypedRow{
            "QuitAsTyped", E::Utf8, "", "/quit Ελλάδα", E::Utf8, K::Quit, {"QUIT :Ελλάδα\r\n"}}),
    RowName{});

// The split and the limits count the bytes sent: Chinese takes three bytes in UTF-8, not two.
TEST(TypedLine, LongActionGbkLacksIsSplitInUtf8) {
    // The action is 300 characters of three bytes and 11 bytes more, 911 in UTF-8, where GBK would
    // need 610.
    ServerSupport support;
    std::string action;
    for (int i = 0; i < 300; ++i)
        action += "去";
    // The one letter GBK lacks comes at the very end, so the encoding has to be chosen from the
    // whole text before it is split. Choosing piece by piece would send the first lines in GBK.
    action += " São Paulo";
    const ChatCommand command = ParseTypedLine("/me " + action, {"me", "#c", support, E::Gbk});
    ASSERT_EQ(command.kind, K::Action);
    EXPECT_EQ(command.encoding, E::Utf8);
    ASSERT_GE(command.lines.size(), 3u);
    const std::string head = "PRIVMSG #c :" + kAction;
    std::string joined;
    for (const std::string& line : command.lines) {
        EXPECT_LE(line.size(), kMaxChannelTextLine);
        // Fatal, because the steps below depend on it: a matching head proves that the line has at
        // least 20 bytes, so size() - 3 cannot wrap around.
        ASSERT_EQ(line.substr(0, head.size()), head);
        ASSERT_EQ(line.substr(line.size() - 3), "\x01\r\n");
        // What remains between the head and the three closing bytes, which are \x01, CR and LF.
        const std::string piece = line.substr(head.size(), line.size() - head.size() - 3);
        EXPECT_TRUE(ornex::text::IsValidUtf8(piece)) << "a character cut in two";
        joined += piece;
    }
    // The pieces put together must give the action back byte for byte, so a split may neither drop
    // nor repeat anything, not even a space.
    EXPECT_EQ(joined, action);
}

TEST(TypedLine, LongReasonGbkLacksIsCutBetweenUtf8Characters) {
    ServerSupport support;
    // The heads "QUIT :", "PART #c :" and "TOPIC #c :" have 6, 9 and 10 bytes. With "a", whole
    // two-byte letters and CR LF added, the quit and topic lines have an odd length and the part
    // line an even one. Whichever the limit is, one kind can fill it exactly and the other must
    // stop a byte short.
    std::string reason = "a";
    for (int i = 0; i < 400; ++i)
        reason += "ã";
    for (const std::string& typed : {"/quit " + reason, "/part " + reason, "/topic " + reason}) {
        const ChatCommand command = ParseTypedLine(typed, {"me", "#c", support, E::Gbk});
        // A reason or topic is cut and not split like an action, so there is exactly one line.
        // Fatal, as lines[0] is read next.
        ASSERT_EQ(command.lines.size(), 1u) << typed.substr(0, 6);
        EXPECT_EQ(command.encoding, E::Utf8);
        const std::string& line = command.lines[0];
        // Full up to less than one character: the line's bytes are counted as sent.
        EXPECT_LE(line.size(), kMaxWireLine);
        // One byte short is allowed because half of a two-byte letter may not be sent. Counting
        // the letter as one byte, as its "?" in GBK would be, would miss this range.
        EXPECT_GE(line.size(), kMaxWireLine - 1);
        // The whole line can be tested, since the command and "#c" are ASCII; a cut inside the
        // last letter would leave a lone lead byte and fail.
        EXPECT_TRUE(ornex::text::IsValidUtf8(line));
    }
}

} // namespace
