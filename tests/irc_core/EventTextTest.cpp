// What each received line shows, in words, and where.
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChatState.h"
#include "ChatTexts.h"
#include "EventText.h"
#include "RowName.h"

using namespace irc;

namespace {

using P = ShownEvent::Place;

// Plays raw server lines into a ChatState and checks what Take reports back. Joined builds the
// common starting point, and the tests then hand Take further lines and look at the returned
// events, the encoding, the rename and the changed lists, or at the state left behind. Line order
// matters because Take both reads and updates the state: a join has to come before its names
// reply. Topic times depend on the time zone, so a global environment sets that before any test
// runs.
struct Shown {
    P place;
    std::string window;
    std::string text;
    // EXPECT_EQ on two vectors of Shown calls this for each pair, so a row also fails when the
    // number or the order of its events differs.
    bool operator==(const Shown& other) const {
        return place == other.place && window == other.window && text == other.text;
    }
};

// GoogleTest prints a failed comparison through this operator; without it a mismatch would show up
// as raw bytes. The place comes out as a number, the value of its enumerator.
std::ostream& operator<<(std::ostream& os, const Shown& shown) {
    return os << "{" << static_cast<int>(shown.place) << ", " << shown.window << ", " << shown.text
              << "}";
}

// "me" is in #c with bob and carl, and in #d with bob.
ChatState Joined() {
    ChatState state;
    // The two channels are filled in different ways. In #c the members come from a names reply,
    // 353 with the names and 366 to end it, which needs the own JOIN first, since a reply for a
    // channel not joined is shown raw. In #d bob simply joins after "me".
    for (const char* line :
         {":me!u@h JOIN #c\r\n", ":srv 353 me = #c :me @bob carl\r\n", ":srv 366 me #c :End\r\n",
          ":me!u@h JOIN #d\r\n", ":bob!u@h JOIN #d\r\n"}) {
        // What these lines would show is dropped here; only their effect on the state counts.
        state.Take(SplitIrcMessage(line), "me");
    }
    return state;
}

// One received line, line end included, and the events it must give in that order. An empty list
// means that the line shows nothing anywhere.
struct EventRow {
    std::string name;
    std::string line;
    std::vector<Shown> shown;
};
PRINT_ROW_AS_NAME(EventRow)

class EventTextTable : public testing::TestWithParam<EventRow> {};

TEST_P(EventTextTable, ShownWhere) {
    // Each row starts from a new state, so a QUIT or KICK in one row can't change the members that
    // another row relies on.
    ChatState state = Joined();
    const TakenLine taken = state.Take(SplitIrcMessage(GetParam().line), "me");
    std::vector<Shown> shown;
    // Only place, window and text are copied for the comparison. The said flag is left out here
    // and has its own test, MessagesOfOtherUsersAreSaid.
    for (const ShownEvent& event : taken.shown) {
        shown.push_back({event.place, event.window, event.text});
    }
    EXPECT_EQ(shown, GetParam().shown);
}

// Rows for the server window leave the window name empty, as there is just one such window.
// ReplyWindow and TargetWindow have no short name and are written out in their rows.
const P S = P::ServerWindow;
const P C = P::ChannelWindow;
const P Q = P::PrivateWindow;
// Take gives this event without knowing whether such a window exists: zed shares no channel with
// "me", yet his QUIT still yields one event for "zed". Leaving it out when no window is open is up
// to whoever shows the events.
const P W = P::PrivateWindowIfOpen;

// Some literals are split after a control byte because a hex escape swallows every hex digit that
// follows: "\x03" joined to "4,1red" would read as one escape, and so would "\x01" joined to
// "ACTION", as A and C are hex digits. "\x01VERSION" needs no split, since V is none. Where a line
// gives several events, the channels come first, then the private or server window: bob's QUIT
// gives #c, #d, then "bob". Lines with missing parts, such as a PART without a channel, fall back
// to the raw line without its line end.
INSTANTIATE_TEST_SUITE_P(
    Lines, EventTextTable,
    testing::Values(
        EventRow{"ChannelMessage",
                 ":bob!u@h PRIVMSG #c :hi there\r\n",
                 {{C, "#c", " <bob>>> hi there"}}},
        EventRow{"ChannelMessageKeepsItsFormatting",
                 ":bob!u@h PRIVMSG #c :\x03"
                 "4,1red\x02 bold\x0F\r\n",
                 {{C, "#c",
                   " <bob>>> \x03"
                   "4,1red\x02 bold\x0F"}}},
        EventRow{"ChannelMessageToOps",
                 ":bob!u@h PRIVMSG @#c :ops only\r\n",
                 {{C, "#c", " <bob>>> ops only"}}},
        EventRow{"PrivateMessage", ":bob!u@h PRIVMSG me :psst\r\n", {{Q, "bob", " <bob>>> psst"}}},
        EventRow{"Action",
                 ":bob!u@h PRIVMSG #c :\x01"
                 "ACTION waves\x01\r\n",
                 {{C, "#c", "* bob waves"}}},
        EventRow{"PrivateAction",
                 ":bob!u@h PRIVMSG me :\x01"
                 "ACTION waves\x01\r\n",
                 {{Q, "bob", "* bob waves"}}},
        EventRow{"CtcpRequest",
                 ":bob!u@h PRIVMSG me :\x01VERSION\x01\r\n",
                 {{S, "", "bob 发来 CTCP VERSION 请求"}}},
        EventRow{
            "ChannelNotice", ":bob!u@h NOTICE #c :heads up\r\n", {{C, "#c", "-bob- heads up"}}},
        EventRow{"PrivateNotice", ":bob!u@h NOTICE me :hello\r\n", {{S, "", "-bob- hello"}}},
        EventRow{"ServerNotice",
                 ":irc.example NOTICE * :*** Looking up your hostname\r\n",
                 {{S, "", "-irc.example- *** Looking up your hostname"}}},
        EventRow{"CtcpReply",
                 ":bob!u@h NOTICE me :\x01VERSION x 1.0\x01\r\n",
                 {{S, "", "-bob- VERSION x 1.0"}}},
        EventRow{"Join", ":eve!u@h JOIN :#c\r\n", {{C, "#c", "eve 加入了 #c"}}},
        EventRow{"OwnJoin", ":me!u@h JOIN #new\r\n", {{C, "#new", "me 加入了 #new"}}},
        EventRow{"PartWithReason",
                 ":bob!u@h PART #c :see you\r\n",
                 {{C, "#c", "bob 离开了 #c (see you)"}}},
        EventRow{"PartWithoutReason", ":bob!u@h PART #c\r\n", {{C, "#c", "bob 离开了 #c"}}},
        EventRow{"QuitInEachChannel",
                 ":bob!u@h QUIT :Ping timeout\r\n",
                 {{C, "#c", "bob 退出 (Ping timeout)"},
                  {C, "#d", "bob 退出 (Ping timeout)"},
                  {W, "bob", "bob 退出 (Ping timeout)"}}},
        EventRow{"QuitWithoutReason",
                 ":carl!u@h QUIT\r\n",
                 {{C, "#c", "carl 退出"}, {W, "carl", "carl 退出"}}},
        EventRow{"QuitOfStrangerOnlyInAnOpenPrivateWindow",
                 ":zed!u@h QUIT :x\r\n",
                 {{W, "zed", "zed 退出 (x)"}}},
        EventRow{"OwnQuitNotInAPrivateWindow",
                 ":me!u@h QUIT :bye\r\n",
                 {{C, "#c", "me 退出 (bye)"}, {C, "#d", "me 退出 (bye)"}}},
        EventRow{"QuitWithoutNickNowhere", "QUIT :x\r\n", {}},
        EventRow{"NickInEachChannel",
                 ":BOB!u@h NICK :robert\r\n",
                 {{C, "#c", "BOB 改名为 robert"},
                  {C, "#d", "BOB 改名为 robert"},
                  {W, "BOB", "BOB 改名为 robert"}}},
        EventRow{"NickOfStrangerOnlyInAnOpenPrivateWindow",
                 ":zed!u@h NICK :zed2\r\n",
                 {{W, "zed", "zed 改名为 zed2"}}},
        EventRow{
            "OwnNickAlsoInServerWindow",
            ":me!u@h NICK :me2\r\n",
            {{C, "#c", "me 改名为 me2"}, {C, "#d", "me 改名为 me2"}, {S, "", "me 改名为 me2"}}},
        EventRow{"KickWithReason",
                 ":bob!u@h KICK #c carl :behave\r\n",
                 {{C, "#c", "bob 把 carl 踢出了 #c (behave)"}}},
        EventRow{
            "KickWithoutReason", ":bob!u@h KICK #c carl\r\n", {{C, "#c", "bob 把 carl 踢出了 #c"}}},
        EventRow{"Topic",
                 ":bob!u@h TOPIC #c :Welcome all\r\n",
                 {{C, "#c", "bob 把话题改为：Welcome all"}}},
        EventRow{"TopicCleared", ":bob!u@h TOPIC #c :\r\n", {{C, "#c", "bob 清除了话题"}}},
        EventRow{"TopicOnJoin",
                 ":srv 332 me #c :Welcome all\r\n",
                 {{C, "#c", "#c 的话题：Welcome all"}}},
        EventRow{"TopicSetter",
                 ":srv 333 me #c bob!u@h 0\r\n",
                 {{C, "#c", "话题由 bob 设置于 1970-01-01 00:00"}}},
        EventRow{"NoTopic", ":srv 331 me #c :No topic is set\r\n", {{C, "#c", "#c 没有设置话题"}}},
        EventRow{"ChannelMode",
                 ":bob!u@h MODE #c +ov carl eve\r\n",
                 {{C, "#c", "bob 设置了模式 +ov carl eve"}}},
        EventRow{"UserModeRaw", ":me MODE me :+i\r\n", {{S, "", ":me MODE me :+i"}}},
        EventRow{"Invite", ":bob!u@h INVITE me :#secret\r\n", {{S, "", "bob 邀请你加入 #secret"}}},
        EventRow{"WelcomeWithoutItsPrefix",
                 ":srv 001 me :Welcome to the network\r\n",
                 {{S, "", "Welcome to the network"}}},
        EventRow{"SupportTokensWithoutPrefix",
                 ":srv 005 me NETWORK=Net CHANTYPES=# :are supported\r\n",
                 {{S, "", "NETWORK=Net CHANTYPES=# are supported"}}},
        EventRow{"MotdKeepsItsFormatting",
                 ":srv 372 me :\x02- MOTD\x02\r\n",
                 {{S, "", "\x02- MOTD\x02"}}},
        EventRow{"LusersCountWithoutPrefix",
                 ":srv 254 me 2 :channels formed\r\n",
                 {{S, "", "2 channels formed"}}},
        EventRow{"WhoisUser",
                 ":srv 311 me bob ~bob 127.0.0.1 * :Bob Real\r\n",
                 {{P::ReplyWindow, "bob", "bob 是 ~bob@127.0.0.1（Bob Real）"}}},
        EventRow{"WhoisEnd",
                 ":srv 318 me bob :End of WHOIS list\r\n",
                 {{P::ReplyWindow, "bob", "bob 的WHOIS信息结束"}}},
        EventRow{"NoSuchNickNamesItsTarget",
                 ":srv 401 me nobody :No such nick or channel name\r\n",
                 {{P::TargetWindow, "nobody", "没有这个昵称或频道：nobody"}}},
        EventRow{"NotOperatorNamesTheChannel",
                 ":srv 482 me #c :You are not channel operator\r\n",
                 {{P::TargetWindow, "#c", "你不是 #c 的频道管理员"}}},
        EventRow{"OtherNumericRaw",
                 ":srv 421 me FOO :Unknown command\r\n",
                 {{S, "", ":srv 421 me FOO :Unknown command"}}},
        EventRow{"NamesOfJoinedChannelShowNothing", ":srv 353 me = #c :me bob\r\n", {}},
        EventRow{
            "NamesOfOtherChannelRaw", ":srv 366 me #x :End\r\n", {{S, "", ":srv 366 me #x :End"}}},
        EventRow{"PingShowsNothing", "PING :srv\r\n", {}},
        EventRow{"ErrorRaw", "ERROR :Closing link\r\n", {{S, "", "ERROR :Closing link"}}},
        EventRow{"MalformedPartShowsRaw", ":bob!u@h PART\r\n", {{S, "", ":bob!u@h PART"}}},
        EventRow{"BareCarriageReturnDropped",
                 ":bob!u@h PRIVMSG #c :a\rb\r\n",
                 {{C, "#c", " <bob>>> ab"}}},
        EventRow{"TopicOfNoChannelRaw", ":srv 332 me :\r\n", {{S, "", ":srv 332 me :"}}},
        EventRow{"KickWithoutVictimRaw", ":bob!u@h KICK #c :\r\n", {{S, "", ":bob!u@h KICK #c :"}}},
        EventRow{"EmptyLineShowsNothing", "\r\n", {}}),
    RowName{});

class EventTextEnvironment : public testing::Environment {
public:
    // Topic times are local: the rows are written for UTC.
    void SetUp() override {
        // The last argument makes this replace a TZ that is already set. tzset then has the C
        // library read it again; in a zone eight hours ahead, the topic time 0 would otherwise
        // show as 08:00 and the TopicSetter row would fail.
        setenv("TZ", "UTC", 1);
        tzset();
    }
};
// The variable exists so that its initializer registers the environment before main starts the
// tests. GoogleTest owns the object from then on and deletes it itself, so it must not be deleted
// here.
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new EventTextEnvironment);

// What may want the user: other users' messages, never events, servers or the own lines.
TEST(EventText, MessagesOfOtherUsersAreSaid) {
    // Pairs of a line and whether it counts as said. Actions and channel notices count, the own
    // echo and a server's message don't. The PART row carries the own nick as its reason, to show
    // that an event stays an event whatever its text holds.
    const std::vector<std::pair<std::string, bool>> lines = {
        {":bob!u@h PRIVMSG #c :hi\r\n", true},
        {":bob!u@h PRIVMSG me :psst\r\n", true},
        {":bob!u@h PRIVMSG #c :\x01"
         "ACTION waves\x01\r\n",
         true},
        {":bob!u@h NOTICE #c :heads up\r\n", true},
        {":me!u@h PRIVMSG #c :my own echo\r\n", false},
        {":irc.example PRIVMSG #c :from the server\r\n", false},
        {":eve!u@h JOIN :#c\r\n", false},
        {":bob!u@h PART #c :me\r\n", false},
    };
    for (const auto& [line, said] : lines) {
        // A new state for each line, because the JOIN and PART lines change who is in #c.
        ChatState state = Joined();
        const TakenLine taken = state.Take(SplitIrcMessage(line), "me");
        // Stops the test before shown[0] is read from an empty list. The line is added to the
        // message because the loop gives no other hint of which entry failed.
        ASSERT_EQ(taken.shown.size(), 1u) << line;
        EXPECT_EQ(taken.shown[0].said, said) << line;
    }
}

TEST(EventText, GbkLineGivesGbkWords) {
    ChatState state = Joined();
    // "再见" (goodbye) in GBK: the line is no UTF-8, so the words around it are GBK too.
    const TakenLine taken =
        state.Take(SplitIrcMessage(":bob!u@h PART #c :\xD4\xD9\xBC\xFB\r\n"), "me");
    // 0xD4 opens a two-byte UTF-8 sequence, but 0xD9 can't continue one, so the line fails as
    // UTF-8 and is taken as GBK.
    ASSERT_EQ(taken.encoding, TextEncoding::Gbk);
    ASSERT_EQ(taken.shown.size(), 1u);
    // The nick, the channel and the reason keep the bytes they came with; only the words between
    // them follow the line's encoding. Mixing the two would leave a string that is valid in
    // neither.
    EXPECT_EQ(taken.shown[0].text, "bob \xC0\xEB\xBF\xAA\xC1\xCB #c (\xD4\xD9\xBC\xFB)");
}

TEST(EventText, Utf8LineGivesUtf8Words) {
    ChatState state = Joined();
    // The same reason as in the GBK test, here in the bytes of this source file, so the file has
    // to stay UTF-8 for the two tests to differ.
    const TakenLine taken = state.Take(SplitIrcMessage(":bob!u@h PART #c :再见\r\n"), "me");
    ASSERT_EQ(taken.encoding, TextEncoding::Utf8);
    ASSERT_EQ(taken.shown.size(), 1u);
    EXPECT_EQ(taken.shown[0].text, "bob 离开了 #c (再见)");
}

TEST(EventText, NamesTheUserAskedForAreListedInWords) {
    ChatState state = Joined();
    // Sends a whole names reply but returns only what the closing 366 line shows. The events of
    // the 353 line are discarded, so a caller sees just the finished list.
    const auto reply = [&](const char* channel) {
        const std::string c = channel;
        state.Take(SplitIrcMessage(":srv 353 me = " + c + " :me @bob carl\r\n"), "me");
        return state.Take(SplitIrcMessage(":srv 366 me " + c + " :End\r\n"), "me").shown;
    };
    // The reply to the names request of a join is not the user's.
    EXPECT_TRUE(reply("#c").empty());
    // Asked with a capital C and answered for "#c": the request has to be matched under the
    // server's case rules, not byte by byte.
    state.AskedForNames("#C");
    const std::vector<ShownEvent> shown = reply("#c");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].place, P::ChannelWindow);
    EXPECT_EQ(shown[0].window, "#c");
    // The count is the number of members, and the operator comes before the plain members although
    // the reply listed "me" first. The title uses the channel name without the capital of the
    // request.
    EXPECT_EQ(shown[0].text, "#c 的成员（3）：@bob carl me");
    // Once per request.
    EXPECT_TRUE(reply("#c").empty());
    // A channel that is not joined: its reply shows raw in the server window, as before.
    state.AskedForNames("#other");
    // The state has no member list for "#other", so having asked for the names doesn't turn the
    // reply into words.
    const std::vector<ShownEvent> other = reply("#other");
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].place, P::ServerWindow);
}

TEST(EventText, RenameNamesOldAndNewNick) {
    ChatState state = Joined();
    const TakenLine taken = state.Take(SplitIrcMessage(":carl!u@h NICK :karl\r\n"), "me");
    // Has to hold before the arrows below, as a line without a nick change leaves renamed unset,
    // which the PART at the end checks.
    ASSERT_TRUE(taken.renamed);
    EXPECT_EQ(taken.renamed->from, "carl");
    EXPECT_EQ(taken.renamed->to, "karl");
    EXPECT_FALSE(state.Take(SplitIrcMessage(":carl!u@h PART #c\r\n"), "me").renamed);
}

TEST(EventText, ListsChangeAfterTheTextIsMade) {
    ChatState state = Joined();
    const TakenLine taken = state.Take(SplitIrcMessage(":bob!u@h QUIT :bye\r\n"), "me");
    // One event for each of the two channels shared with bob and one for his private window.
    EXPECT_EQ(taken.shown.size(), 3u);
    // Only channels have member lists, so the private window, though it gets an event, is not
    // among the changed ones.
    EXPECT_EQ(taken.listsChanged, (std::vector<std::string>{"#c", "#d"}));
    // After Take, bob is gone from every list. His channels must therefore be looked up before he
    // is removed; in the other order the QUIT would find no channel to show itself in.
    EXPECT_TRUE(state.Lists().ChannelsOf("bob", state.Support()).empty());
}

TEST(EventText, ServerSupportTakenFromTheLines) {
    // Starts from an empty state rather than Joined, so that the 005 line arrives before any
    // channel exists.
    ChatState state;
    // PREFIX pairs letters and signs by position: o with @, h with %, v with +. That makes the %
    // in the names reply a mark of rank and not a part of the nick.
    state.Take(SplitIrcMessage(":srv 005 me CASEMAPPING=ascii PREFIX=(ohv)@%+ :are supported\r\n"),
               "me");
    EXPECT_EQ(state.Support().Mapping(), CaseMapping::Ascii);
    state.Take(SplitIrcMessage(":me!u@h JOIN #c\r\n"), "me");
    state.Take(SplitIrcMessage(":srv 353 me = #c :me %half\r\n"), "me");
    state.Take(SplitIrcMessage(":srv 366 me #c :End\r\n"), "me");
    EXPECT_EQ(state.Lists().Names("#c", state.Support()),
              (std::vector<std::string>{"@X", "%half", "me"}));
    // Case rules that change after a join file the names again.
    state.Take(SplitIrcMessage(":srv 005 me CASEMAPPING=rfc1459 :are supported\r\n"), "me");
    state.Take(SplitIrcMessage(":HALF!u@h PART #C\r\n"), "me");
    EXPECT_EQ(state.Lists().Names("#c", state.Support()), (std::vector<std::string>{"@X", "me"}));
    // "me" never left #c, so the empty channel list below is the work of Reset alone.
    state.Reset();
    EXPECT_EQ(state.Support().Mapping(), CaseMapping::Rfc1459);
    EXPECT_TRUE(state.Lists().Channels().empty());
}

TEST(TopicTime, UnreadableTimesShownAsTheyCame) {
    // 86400 seconds are exactly one day after the start of 1970, which gives midnight of January 2
    // in the UTC zone set by the environment.
    EXPECT_EQ(TopicTime("86400"), "1970-01-02 00:00");
    EXPECT_EQ(TopicTime("soon"), "soon");
    EXPECT_EQ(TopicTime(""), "");
    // Twenty nines exceed the largest signed 64-bit number, about 9.2 times 10 to the 18th. The
    // text must come back whole rather than as the date of a clamped or wrapped value.
    EXPECT_EQ(TopicTime("99999999999999999999"), "99999999999999999999");
}

TEST(ChatTexts, FillsPlaceholdersWithBytesAsGiven) {
    // Arguments are not searched for placeholders again. The "%2" inside the first one stays as it
    // is; a second pass would turn "a%2" into "a#c" and let a nick rewrite the sentence.
    EXPECT_EQ(Text(ChatText::Joined, TextEncoding::Utf8, {"a%2", "#c"}), "a%2 加入了 #c");
    // A placeholder without an argument becomes empty, and the space before it stays.
    EXPECT_EQ(Text(ChatText::Joined, TextEncoding::Utf8, {"a"}), "a 加入了 ");
    EXPECT_EQ(WindowTitle("#chan"), "ORNEX for IRC - #chan");
}

} // namespace
