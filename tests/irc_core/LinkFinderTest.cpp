// Links found in shown lines: addresses and channel names, with the punctuation around them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LinkFinder.h"
#include "RowName.h"

using namespace irc;

namespace {

// Expected link given as text, so that the rows need no hand-counted offsets.
struct Link {
    FoundLink::Kind kind;
    std::u16string text;
};

struct LinkRow {
    std::string name;
    std::u16string text;
    std::vector<Link> links;
};
PRINT_ROW_AS_NAME(LinkRow)

class FindLinksTable : public testing::TestWithParam<LinkRow> {};

TEST_P(FindLinksTable, Found) {
    const std::u16string& text = GetParam().text;
    // Both "#" and "&" start a channel name in all rows of the table.
    const std::vector<FoundLink> found = FindLinks(text, u"#&");
    // Stops here on a different count, since the loop uses one index for both lists.
    ASSERT_EQ(found.size(), GetParam().links.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].kind, GetParam().links[i].kind) << i;
        // begin is the first character of the link and end the one after its last, so the length
        // is end - begin. Comparing the cut-out text checks both offsets at once.
        EXPECT_EQ(text.substr(found[i].begin, found[i].end - found[i].begin),
                  GetParam().links[i].text)
            << i;
    }
}

const FoundLink::Kind W = FoundLink::Web;
const FoundLink::Kind I = FoundLink::Irc;
const FoundLink::Kind C = FoundLink::Channel;

INSTANTIATE_TEST_SUITE_P(
    Lines, FindLinksTable,
    testing::Values(
        LinkRow{"None", u"no links here", {}},
        LinkRow{"Http", u"see http://example.com/a?b=1 now", {{W, u"http://example.com/a?b=1"}}},
        LinkRow{"HttpsAnyCase", u"HTTPS://Example.com", {{W, u"HTTPS://Example.com"}}},
        LinkRow{"IrcAndIrcs",
                u"irc://irc.example.net/#c and ircs://h:6697/x",
                {{I, u"irc://irc.example.net/#c"}, {I, u"ircs://h:6697/x"}}},
        LinkRow{"SentenceEnd", u"go to http://a.example.", {{W, u"http://a.example"}}},
        LinkRow{"TrailingPunctuation", u"http://a.example/x?!, ok", {{W, u"http://a.example/x"}}},
        LinkRow{"InParentheses", u"(see http://a.example/x)", {{W, u"http://a.example/x"}}},
        LinkRow{"BalancedParenthesesKept",
                u"http://en.example/wiki/Foo_(bar)",
                {{W, u"http://en.example/wiki/Foo_(bar)"}}},
        LinkRow{"WikiLinkInParentheses",
                u"(http://en.example/wiki/Foo_(bar))",
                {{W, u"http://en.example/wiki/Foo_(bar)"}}},
        LinkRow{"AngleBrackets", u"<http://a.example/>", {{W, u"http://a.example/"}}},
        LinkRow{"Quoted", u"\"http://a.example/q\"", {{W, u"http://a.example/q"}}},
        LinkRow{"SchemeAloneIsNoLink", u"http:// is a scheme", {}},
        LinkRow{"LetterBeforeSchemeIsNoLink", u"xhttp://a.example", {}},
        LinkRow{"ChinesePunctuationEnds",
                u"看http://a.example/页面，很好",
                {{W, u"http://a.example/页面"}}},
        LinkRow{"Channel", u"bob 加入了 #c", {{C, u"#c"}}},
        LinkRow{"ChannelSentenceEnd", u"come to #ornex.", {{C, u"#ornex"}}},
        LinkRow{"ChannelsSeparatedByComma", u"#a,#b", {{C, u"#a"}}},
        LinkRow{"ChannelInParentheses", u"(#help)", {{C, u"#help"}}},
        LinkRow{"OtherChannelType", u"join &local", {{C, u"&local"}}},
        LinkRow{"HashInsideWordIsNoChannel", u"C# and a#b", {}},
        LinkRow{"LoneHashIsNoChannel", u"# and & and #.", {}},
        LinkRow{"FragmentStaysInAddress",
                u"http://a.example/#top #c",
                {{W, u"http://a.example/#top"}, {C, u"#c"}}},
        LinkRow{"ChannelAtStartOfLine", u"#c is quiet", {{C, u"#c"}}}),
    RowName{});

// The same "&local" that is a link in the table is plain text once "&" is not among the types
// passed in, and "!" works as soon as it is.
TEST(FindLinks, ChannelTypesComeFromTheServer) {
    EXPECT_TRUE(FindLinks(u"join &local", u"#").empty());
    EXPECT_EQ(FindLinks(u"join !abc", u"!").size(), 1u);
}

} // namespace
