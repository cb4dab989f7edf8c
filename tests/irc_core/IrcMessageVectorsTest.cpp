// The message splitter against the public IRC parser test vectors (ircdocs/parser-tests,
// tests/msg-split.yaml): every case, the tagged ones included, with each line sent as a
// server sends it (CR LF ended) and as the vectors give it (no line end).
//
// The vectors' data below is copied from that file, whose header reads:
//
//   Written in 2015 by Daniel Oaks <daniel@danieloaks.net>
//
//   To the extent possible under law, the author(s) have dedicated all copyright
//   and related and neighboring rights to this software to the public domain
//   worldwide. This software is distributed without any warranty.
//
//   You should have received a copy of the CC0 Public Domain Dedication along
//   with this software. If not, see
//   <http://creativecommons.org/publicdomain/zero/1.0/>.
//
//   some of the tests here originate from grawity's test vectors, which is WTFPL v2 licensed
//     https://github.com/grawity/code/tree/master/lib/tests
//   some of the tests here originate from Mozilla's test vectors, which is public domain
//     https://dxr.mozilla.org/comm-central/source/chat/protocols/irc/test/test_ircMessage.js
//   some of the tests here originate from SaberUK's test vectors, which he's indicated I am
//   free to include here
//     https://github.com/SaberUK/ircparser/tree/master/test
//
// and the repository's LICENSE file reads:
//
//   Whatever belongs to me is released into the public domain, do whatever you want with it.
//
//   Some tests originate from Mozilla's test vectors, which are public domain.
//   https://dxr.mozilla.org/comm-central/source/chat/protocols/irc/test/test_ircMessage.js
//
//   Some tests originate from grawity's test vectors, which are MIT licensed.
//   https://github.com/grawity/code/tree/master/lib/tests>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "IrcMessage.h"
#include "RowName.h"

using namespace irc;

namespace {

struct VectorRow {
    std::string name;
    std::string input;
    std::vector<std::pair<std::string, std::string>> tags; // as the vectors list them
    std::string source;
    std::string verb;
    std::vector<std::string> params;
};
PRINT_ROW_AS_NAME(VectorRow)

class SplitVectors : public testing::TestWithParam<VectorRow> {};

void ExpectAtoms(const VectorRow& row, const std::string& line) {
    const IrcMessage message = SplitIrcMessage(line);
    EXPECT_EQ(message.prefix, row.source);
    EXPECT_EQ(message.command, row.verb);
    EXPECT_EQ(std::vector<std::string>(message.params.begin(), message.params.end()), row.params);
    // The tags as a map, the last of a repeated key counting, and each one asked for by name.
    std::map<std::string, std::string> split;
    for (const MessageTag& tag : SplitTags(message.tags))
        split[std::string(tag.key)] = tag.value;
    EXPECT_EQ(split, (std::map<std::string, std::string>(row.tags.begin(), row.tags.end())));
    for (const auto& [key, value] : row.tags)
        EXPECT_EQ(message.Tag(key), value) << key;
    EXPECT_EQ(message.tags.empty(), row.tags.empty());
}

TEST_P(SplitVectors, AsSent) {
    ExpectAtoms(GetParam(), GetParam().input + "\r\n");
}

TEST_P(SplitVectors, WithoutLineEnd) {
    ExpectAtoms(GetParam(), GetParam().input);
}

INSTANTIATE_TEST_SUITE_P(
    MsgSplit, SplitVectors,
    testing::Values(
        VectorRow{"Simple", "foo bar baz asdf", {}, "", "foo", {"bar", "baz", "asdf"}},
        VectorRow{"WithSource",
                  ":coolguy foo bar baz asdf",
                  {},
                  "coolguy",
                  "foo",
                  {"bar", "baz", "asdf"}},
        VectorRow{"Trailing", "foo bar baz :asdf quux", {}, "", "foo", {"bar", "baz", "asdf quux"}},
        VectorRow{"EmptyTrailing", "foo bar baz :", {}, "", "foo", {"bar", "baz", ""}},
        VectorRow{"TrailingStartsWithColon",
                  "foo bar baz ::asdf",
                  {},
                  "",
                  "foo",
                  {"bar", "baz", ":asdf"}},
        VectorRow{"SourceAndTrailing",
                  ":coolguy foo bar baz :asdf quux",
                  {},
                  "coolguy",
                  "foo",
                  {"bar", "baz", "asdf quux"}},
        VectorRow{"TrailingKeepsSpaces",
                  ":coolguy foo bar baz :  asdf quux ",
                  {},
                  "coolguy",
                  "foo",
                  {"bar", "baz", "  asdf quux "}},
        VectorRow{"TrailingWithSmiley",
                  ":coolguy PRIVMSG bar :lol :) ",
                  {},
                  "coolguy",
                  "PRIVMSG",
                  {"bar", "lol :) "}},
        VectorRow{"SourceEmptyTrailing",
                  ":coolguy foo bar baz :",
                  {},
                  "coolguy",
                  "foo",
                  {"bar", "baz", ""}},
        VectorRow{"TrailingOnlySpaces",
                  ":coolguy foo bar baz :  ",
                  {},
                  "coolguy",
                  "foo",
                  {"bar", "baz", "  "}},
        VectorRow{"Tags",
                  "@a=b;c=32;k;rt=ql7 foo",
                  {{"a", "b"}, {"c", "32"}, {"k", ""}, {"rt", "ql7"}},
                  "",
                  "foo",
                  {}},
        VectorRow{"EscapedTags",
                  "@a=b\\\\and\\nk;c=72\\s45;d=gh\\:764 foo",
                  {{"a", "b\\and\nk"}, {"c", "72 45"}, {"d", "gh;764"}},
                  "",
                  "foo",
                  {}},
        VectorRow{"TagsAndSource",
                  "@c;h=;a=b :quux ab cd",
                  {{"c", ""}, {"h", ""}, {"a", "b"}},
                  "quux",
                  "ab",
                  {"cd"}},
        VectorRow{"LastParamPlain", ":src JOIN #chan", {}, "src", "JOIN", {"#chan"}},
        VectorRow{"LastParamTrailing", ":src JOIN :#chan", {}, "src", "JOIN", {"#chan"}},
        VectorRow{"NoParams", ":src AWAY", {}, "src", "AWAY", {}},
        VectorRow{"NoParamsTrailingSpace", ":src AWAY ", {}, "src", "AWAY", {}},
        VectorRow{"TabIsNoSpace", ":cool\tguy foo bar baz", {}, "cool\tguy", "foo", {"bar", "baz"}},
        VectorRow{"ColourInSource",
                  ":coolguy!ag@net\0035w\003ork.admin PRIVMSG foo :bar baz",
                  {},
                  "coolguy!ag@net\0035w\003ork.admin",
                  "PRIVMSG",
                  {"foo", "bar baz"}},
        VectorRow{"ControlCodesInSource",
                  ":coolguy!~ag@n\002et\00305w\017ork.admin PRIVMSG foo :bar baz",
                  {},
                  "coolguy!~ag@n\002et\00305w\017ork.admin",
                  "PRIVMSG",
                  {"foo", "bar baz"}},
        VectorRow{
            "VendorTagsAndSource",
            "@tag1=value1;tag2;vendor1/tag3=value2;vendor2/tag4= :irc.example.com COMMAND param1 "
            "param2 :param3 param3",
            {{"tag1", "value1"}, {"tag2", ""}, {"vendor1/tag3", "value2"}, {"vendor2/tag4", ""}},
            "irc.example.com",
            "COMMAND",
            {"param1", "param2", "param3 param3"}},
        VectorRow{"NoTags",
                  ":irc.example.com COMMAND param1 param2 :param3 param3",
                  {},
                  "irc.example.com",
                  "COMMAND",
                  {"param1", "param2", "param3 param3"}},
        VectorRow{
            "VendorTagsNoSource",
            "@tag1=value1;tag2;vendor1/tag3=value2;vendor2/tag4 COMMAND param1 param2 :param3 "
            "param3",
            {{"tag1", "value1"}, {"tag2", ""}, {"vendor1/tag3", "value2"}, {"vendor2/tag4", ""}},
            "",
            "COMMAND",
            {"param1", "param2", "param3 param3"}},
        VectorRow{"CommandOnly", "COMMAND", {}, "", "COMMAND", {}},
        VectorRow{"ManyBackslashes",
                  "@foo=\\\\\\\\\\:\\\\s\\s\\r\\n COMMAND",
                  {{"foo", "\\\\;\\s \r\n"}},
                  "",
                  "COMMAND",
                  {}},
        VectorRow{"DoubleSpaceAfterCommand",
                  ":gravel.mozilla.org 432  #momo :Erroneous Nickname: Illegal characters",
                  {},
                  "gravel.mozilla.org",
                  "432",
                  {"#momo", "Erroneous Nickname: Illegal characters"}},
        VectorRow{"TrailingSpaceAfterMode",
                  ":gravel.mozilla.org MODE #tckk +n ",
                  {},
                  "gravel.mozilla.org",
                  "MODE",
                  {"#tckk", "+n"}},
        VectorRow{"TwoSpacesAfterMode",
                  ":services.esper.net MODE #foo-bar +o foobar  ",
                  {},
                  "services.esper.net",
                  "MODE",
                  {"#foo-bar", "+o", "foobar"}},
        VectorRow{"CharAtATime",
                  "@tag1=value\\\\ntest COMMAND",
                  {{"tag1", "value\\ntest"}},
                  "",
                  "COMMAND",
                  {}},
        VectorRow{"NeedlessEscapeDropped",
                  "@tag1=value\\1 COMMAND",
                  {{"tag1", "value1"}},
                  "",
                  "COMMAND",
                  {}},
        VectorRow{"TrailingBackslashDropped",
                  "@tag1=value1\\ COMMAND",
                  {{"tag1", "value1"}},
                  "",
                  "COMMAND",
                  {}},
        VectorRow{"DuplicateLastWins",
                  "@tag1=1;tag2=3;tag3=4;tag1=5 COMMAND",
                  {{"tag1", "5"}, {"tag2", "3"}, {"tag3", "4"}},
                  "",
                  "COMMAND",
                  {}},
        VectorRow{"VendorSameName",
                  "@tag1=1;tag2=3;tag3=4;tag1=5;vendor/tag2=8 COMMAND",
                  {{"tag1", "5"}, {"tag2", "3"}, {"tag3", "4"}, {"vendor/tag2", "8"}},
                  "",
                  "COMMAND",
                  {}},
        VectorRow{
            "ModeTrailing", ":SomeOp MODE #channel :+i", {}, "SomeOp", "MODE", {"#channel", "+i"}},
        VectorRow{"ModeManyParams",
                  ":SomeOp MODE #channel +oo SomeUser :AnotherUser",
                  {},
                  "SomeOp",
                  "MODE",
                  {"#channel", "+oo", "SomeUser", "AnotherUser"}}),
    RowName{});

} // namespace
