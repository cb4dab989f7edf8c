// Numeric replies in words: which window each belongs to, what it says, and the idle time.
#include <string>

#include <gtest/gtest.h>

#include "EventText.h"
#include "ReplyText.h"
#include "RowName.h"
#include "core/Codec.h"

using namespace irc;

namespace {

using K = NumericReply::Kind;

// A numeric line and the three things DescribeNumeric must make of it. The target is the nick or
// channel the reply is about, and is empty in the Welcome rows.
struct ReplyRow {
    std::string name;
    std::string line;
    K kind;
    std::string target;
    std::string text;
};
PRINT_ROW_AS_NAME(ReplyRow)

class ReplyTable : public testing::TestWithParam<ReplyRow> {};

TEST_P(ReplyTable, KindTargetAndWords) {
    // The message is made of views into the line. The reference to the row, which outlives the
    // test body, keeps them valid.
    const ReplyRow& row = GetParam();
    const std::optional<NumericReply> reply =
        DescribeNumeric(SplitIrcMessage(row.line), TextEncoding::Utf8);
    // Fatal, because the checks below dereference the reply.
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->kind, row.kind);
    EXPECT_EQ(reply->target, row.target);
    EXPECT_EQ(reply->text, row.text);
}

// Welcome rows drop the own nick and join the other parameters with blanks: "srv ngircd-26 abc
// :def" becomes "srv ngircd-26 abc def". Whois and error rows get fixed words around the
// parameters. The target is usually the parameter after the own nick, but 441 names a nick first
// and the channel second, and the channel is the target. Idle seconds split into units: 90061 =
// 86400 + 3600 + 60 + 1, one of each. In the last row the CR stays in the target, as received, but
// is taken out of the text that gets shown.
INSTANTIATE_TEST_SUITE_P(
    Numerics, ReplyTable,
    testing::Values(
        ReplyRow{"Welcome", ":srv 001 me :Welcome home\r\n", K::Welcome, "", "Welcome home"},
        ReplyRow{"YourHost", ":srv 002 me :Your host is srv\r\n", K::Welcome, "",
                 "Your host is srv"},
        ReplyRow{"MyInfo", ":srv 004 me srv ngircd-26 abc :def\r\n", K::Welcome, "",
                 "srv ngircd-26 abc def"},
        ReplyRow{"HighestCount", ":srv 250 me :Highest connection count: 2\r\n", K::Welcome, "",
                 "Highest connection count: 2"},
        ReplyRow{"LocalUsers", ":srv 265 me 2 2 :Current local users: 2\r\n", K::Welcome, "",
                 "2 2 Current local users: 2"},
        ReplyRow{"MotdStart", ":srv 375 me :- srv message of the day\r\n", K::Welcome, "",
                 "- srv message of the day"},
        ReplyRow{"MotdEnd", ":srv 376 me :End of MOTD command\r\n", K::Welcome, "",
                 "End of MOTD command"},
        ReplyRow{"NoMotd", ":srv 422 me :MOTD file is missing\r\n", K::Welcome, "",
                 "MOTD file is missing"},
        ReplyRow{"WhoisUser", ":srv 311 me Bob ~b host.example * :Bob B\r\n", K::Whois, "Bob",
                 "Bob 是 ~b@host.example（Bob B）"},
        ReplyRow{"WhoisServer", ":srv 312 me bob irc.example :The server\r\n", K::Whois, "bob",
                 "bob 使用服务器 irc.example（The server）"},
        ReplyRow{"WhoisOperator", ":srv 313 me bob :is an IRC operator\r\n", K::Whois, "bob",
                 "bob 是IRC管理员"},
        ReplyRow{"WhoisChannels", ":srv 319 me bob :@#a +#b #c\r\n", K::Whois, "bob",
                 "bob 在频道：@#a +#b #c"},
        ReplyRow{"WhoisAccount", ":srv 330 me bob bobby :is logged in as\r\n", K::Whois, "bob",
                 "bob 登录的账号是 bobby"},
        ReplyRow{"WhoisActually", ":srv 338 me bob 10.0.0.1 :actually using host\r\n", K::Whois,
                 "bob", "bob 的真实地址是 10.0.0.1"},
        ReplyRow{"WhoisHost", ":srv 378 me bob :is connecting from *@h 1.2.3.4\r\n", K::Whois,
                 "bob", "bob：is connecting from *@h 1.2.3.4"},
        ReplyRow{"WhoisSecure", ":srv 671 me bob :is using a secure connection\r\n", K::Whois,
                 "bob", "bob 使用安全连接"},
        ReplyRow{"WhoisAway", ":srv 301 me bob :gone fishing\r\n", K::Whois, "bob",
                 "bob 暂时离开：gone fishing"},
        ReplyRow{"WhoisEnd", ":srv 318 me bob :End of WHOIS list\r\n", K::Whois, "bob",
                 "bob 的WHOIS信息结束"},
        ReplyRow{"WhoisIdleWithoutSignon", ":srv 317 me bob 59 :seconds idle\r\n", K::Whois, "bob",
                 "bob 已空闲 59秒"},
        ReplyRow{"WhoisIdleAcrossUnits", ":srv 317 me bob 90061 :seconds idle\r\n", K::Whois, "bob",
                 "bob 已空闲 1天1小时1分1秒"},
        ReplyRow{"NoSuchNick", ":srv 401 me ghost :No such nick\r\n", K::TargetError, "ghost",
                 "没有这个昵称或频道：ghost"},
        ReplyRow{"NoSuchChannel", ":srv 403 me #none :No such channel\r\n", K::TargetError, "#none",
                 "没有这个频道：#none"},
        ReplyRow{"CannotSend", ":srv 404 me #m :Cannot send to channel\r\n", K::TargetError, "#m",
                 "无法向 #m 发送消息（Cannot send to channel）"},
        ReplyRow{"TooManyChannels", ":srv 405 me #x :You have joined too many\r\n", K::TargetError,
                 "#x", "加入的频道太多，无法加入 #x"},
        ReplyRow{"WasNoSuchNick", ":srv 406 me old :There was no such nickname\r\n", K::TargetError,
                 "old", "没有叫 old 的人来过"},
        ReplyRow{"NotOnChannel", ":srv 442 me #c :You're not on that channel\r\n", K::TargetError,
                 "#c", "你不在频道 #c 中"},
        ReplyRow{"TheyAreNotOnChannel", ":srv 441 me bob #c :They aren't on that channel\r\n",
                 K::TargetError, "#c", "bob 不在频道 #c 中"},
        ReplyRow{"InviteOnly", ":srv 473 me #i :Cannot join channel (+i)\r\n", K::TargetError, "#i",
                 "无法加入 #i：只有受到邀请才能加入"},
        ReplyRow{"Banned", ":srv 474 me #b :Cannot join channel (+b)\r\n", K::TargetError, "#b",
                 "无法加入 #b：你被禁止进入该频道"},
        ReplyRow{"BadKey", ":srv 475 me #k :Cannot join channel (+k)\r\n", K::TargetError, "#k",
                 "无法加入 #k：频道密码不对"},
        ReplyRow{"NotOperator", ":srv 482 me #c :You're not channel operator\r\n", K::TargetError,
                 "#c", "你不是 #c 的频道管理员"},
        ReplyRow{"LineBreakInsideKeptOnOneLine", ":srv 401 me a\rb :No such nick\r\n",
                 K::TargetError, "a\rb", "没有这个昵称或频道：ab"}),
    RowName{});

// An empty result means the line is left to other handling. Numerics that lack the parameters
// their words need must end here too, not in a half-filled sentence.
TEST(ReplyText, OtherLinesAndShortNumericsAreNoReply) {
    // In turn: a numeric that has no words here, a welcome with nothing after the nick, a whois
    // without its fields, an idle reply without the seconds, a channel message whose text merely
    // looks like a numeric, and a four-digit command that begins with a known one.
    for (const char* line :
         {":srv 421 me FOO :Unknown command\r\n", ":srv 001 me\r\n", ":srv 311 me\r\n",
          ":srv 317 me bob\r\n", ":bob!u@h PRIVMSG #c :401\r\n", ":srv 4011 me x :y\r\n"}) {
        EXPECT_FALSE(DescribeNumeric(SplitIrcMessage(line), TextEncoding::Utf8)) << line;
    }
}

// With a second number, 317 also tells when the user signed on. The idle part shows that units of
// zero are left out: 3600 gives one hour, with no minutes or seconds after it.
TEST(ReplyText, SignonTimeIsADate) {
    const std::optional<NumericReply> reply = DescribeNumeric(
        SplitIrcMessage(":srv 317 me bob 3600 86400 :seconds idle, signon time\r\n"),
        TextEncoding::Utf8);
    ASSERT_TRUE(reply);
    // The expected text takes the date from TopicTime itself, so the test does not depend on which
    // date and hour that function writes for 86400.
    EXPECT_EQ(reply->text, "bob 已空闲 1小时，登录于 " + TopicTime("86400"));
    // Only the length is compared, 16 characters; the sample date shows the shape and is not the
    // expected value.
    EXPECT_EQ(TopicTime("86400").size(), std::string("1970-01-02 00:00").size());
}

// The received line is plain ASCII, so the encoding given here affects only the fixed Chinese
// words added to it. They must come out in the connection's encoding to match text received on it.
TEST(ReplyText, FixedWordsInTheConnectionsEncoding) {
    const std::optional<NumericReply> reply =
        DescribeNumeric(SplitIrcMessage(":srv 442 me #c :Not on it\r\n"), TextEncoding::Gbk);
    ASSERT_TRUE(reply);
    // Converted back to UTF-8, as the literals in this file are; the bytes in the reply are GBK.
    EXPECT_EQ(ornex::text::GbkToUtf8(reply->text), "你不在频道 #c 中");
    // 61 seconds is one minute and one second; days and hours are zero and left out. The unit
    // words are in GBK as well.
    EXPECT_EQ(IdleTime("61", TextEncoding::Gbk),
              ornex::text::Utf8ToGbk("1分1秒", ornex::text::Unmappable::QuestionMark));
    // Text that is not a number is given back unchanged.
    EXPECT_EQ(IdleTime("soon", TextEncoding::Utf8), "soon");
}

} // namespace
