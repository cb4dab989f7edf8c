/*
 * Checks the HTML pages that RenderPage builds by reading them the way their two readers do.
 * browserView and botText imitate those readers, and the tests compare what they leave of a page
 * with the answer that went in. The PageCase table runs through each AnswerPageTest, so a new row
 * is checked for the tail, the back link, both views and stray markup at once. The single tests
 * after it pin the tail's length, the escaping and the change from UTF-8 to GBK.
 */
#include "AnswerPage.h"
#include "core/QaWire.h"

#include <gtest/gtest.h>

namespace answerd {
namespace {

// What ORNEX's browser window keeps of a page: trailing white space off, then the last
// QA_PAGE_TAIL_BYTES bytes, then every back-link item.
std::string browserView(std::string page) {
    while (!page.empty() && (page.back() == ' ' || (page.back() >= 9 && page.back() <= 13)))
        page.pop_back();
    // A page no longer than the tail becomes empty; without the test the unsigned subtraction
    // would wrap round to a huge size.
    page.resize(page.size() > ornex::wire::QA_PAGE_TAIL_BYTES
                    ? page.size() - ornex::wire::QA_PAGE_TAIL_BYTES
                    : 0);
    const std::string item = ornex::wire::QA_BACKLINK_ITEM;
    // Each search starts again at the front, so an item that forms when an erase joins two pieces
    // goes too. The item must not be empty: find would then match at 0 for ever.
    for (std::size_t pos; (pos = page.find(item)) != std::string::npos;)
        page.erase(pos, item.size());
    return page;
}

// What ORNEX's IRC bot posts of a page: the bytes outside tags, with line breaks shown as
// " ," (the page should have none).
std::string botText(const std::string& page) {
    std::string out;
    // Bytes before the first '<' are dropped, so "ab<p>Hi</p>" gives "Hi".
    bool seenTag = false;
    bool inTag = false;
    for (char c : page) {
        if (!seenTag || inTag) {
            seenTag = seenTag || c == '<';
            // A '>' ends the tag even inside a quoted attribute, so an unescaped one there would
            // spill the rest of the attribute into the text.
            inTag = c == '<' || (inTag && c != '>');
            continue;
        }
        if (c == '<')
            inTag = true;
        else if (c == '\r' || c == '\n')
            out += " ,";
        else if (c != '\t')
            out += c;
    }
    return out;
}

const std::string kBackLinkText = "Go back to the ORNEX dialog window.";

struct PageCase {
    const char* name;
    std::string question;
    std::string text;
    std::string source;
    PageKind kind;
    // Differs from text only where escaping applies: "1 < 2" is shown as "1 &lt; 2".
    std::string shownText; // the text as it stands in the page
};

class AnswerPageTest : public testing::TestWithParam<PageCase> {};

TEST_P(AnswerPageTest, EndsWithTheFixedTail) {
    const std::string page =
        RenderPage(GetParam().question, GetParam().text, GetParam().source, GetParam().kind);
    // Must be an ASSERT: on a shorter page the start position below would wrap round and substr
    // would throw.
    ASSERT_GT(page.size(), ornex::wire::QA_PAGE_TAIL_BYTES);
    EXPECT_EQ(page.substr(page.size() - ornex::wire::QA_PAGE_TAIL_BYTES), PageTail());
}

TEST_P(AnswerPageTest, HoldsTheBackLinkOnceBeforeTheTail) {
    const std::string page =
        RenderPage(GetParam().question, GetParam().text, GetParam().source, GetParam().kind);
    const std::size_t at = page.find(ornex::wire::QA_BACKLINK_ITEM);
    ASSERT_NE(at, std::string::npos);
    // Starting at at + 1 rather than behind the item would also find an overlapping second copy.
    EXPECT_EQ(page.find(ornex::wire::QA_BACKLINK_ITEM, at + 1), std::string::npos);
    EXPECT_LE(at + std::string(ornex::wire::QA_BACKLINK_ITEM).size(),
              page.size() - ornex::wire::QA_PAGE_TAIL_BYTES);
}

TEST_P(AnswerPageTest, BrowserViewKeepsTheAnswerAndDropsTailAndBackLink) {
    const std::string view = browserView(
        RenderPage(GetParam().question, GetParam().text, GetParam().source, GetParam().kind));
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(view.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(view.find("charset=gbk"), std::string::npos);
    EXPECT_NE(view.find(GetParam().shownText), std::string::npos);
    EXPECT_EQ(view.find(kBackLinkText), std::string::npos);
    EXPECT_EQ(view.find("fixed tail"), std::string::npos);
}

TEST_P(AnswerPageTest, BotTextIsTheAnswerAndTheBackLink) {
    const std::string page =
        RenderPage(GetParam().question, GetParam().text, GetParam().source, GetParam().kind);
    // The comparison is exact: a title, the question or style rules standing outside a tag would
    // show up here, because botText does not treat any element specially.
    EXPECT_EQ(botText(page), GetParam().shownText + " " + kBackLinkText);
}

TEST_P(AnswerPageTest, QuestionBringsNoMarkupOrControlBytes) {
    const std::string page =
        RenderPage(GetParam().question, GetParam().text, GetParam().source, GetParam().kind);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    // Line breaks are allowed up to the end of the style sheet and nowhere after it. If the page
    // had no "</style>", substr would throw and the test would fail.
    const std::string body = page.substr(page.find("</style>"));
    for (char c : {'\r', '\n', '\x01'})
        EXPECT_EQ(body.find(c), std::string::npos) << int(c);
}

// The rows put markup, line breaks and a control byte into the question and the source as well as
// the text, since each of them comes from outside the page. Names become part of the test names,
// so they must be unique and hold letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(
    Table, AnswerPageTest,
    testing::Values(PageCase{"Answer", "what is the capital of France?",
                             "The capital of France is Paris.", "WordNet 3.0", PageKind::Answer,
                             "The capital of France is Paris."},
                    PageCase{"Unknown", "what is love", "I am sorry, I do not know.", "",
                             PageKind::Unknown, "I am sorry, I do not know."},
                    PageCase{"Error", "", "There is no page at this address.", "", PageKind::Error,
                             "There is no page at this address."},
                    PageCase{"MarkupInQuestion", "<script>alert(\"x\")</script><b>&", "Sorry.",
                             "<b>", PageKind::Unknown, "Sorry."},
                    PageCase{"LineBreaksInQuestion", "a\r\nb\x01", "Fine.", "a\r\nsource",
                             PageKind::Answer, "Fine."},
                    PageCase{"GbkQuestion", "\xB7\xA8\xB9\xFA\xB5\xC4\xCA\xD7\xB6\xBC",
                             "English only.", "", PageKind::Unknown, "English only."},
                    PageCase{"MarkupInText", "x", "1 < 2 & \"3\" > 0", "", PageKind::Answer,
                             "1 &lt; 2 &amp; &quot;3&quot; &gt; 0"}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// The literal 138 pins the length itself: line one alone would still pass if the constant and the
// tail changed together. The "<p>" put before the tail makes botText start collecting, so that
// text at the tail's start would not be skipped unseen.
TEST(PageTail, IsExactlyTheTailLengthAndTheSameOnEveryPage) {
    EXPECT_EQ(PageTail().size(), ornex::wire::QA_PAGE_TAIL_BYTES);
    EXPECT_EQ(PageTail().size(), 138u);
    const std::string a = RenderPage("a", "one", "GeoNames", PageKind::Answer);
    const std::string b = RenderPage("", "two and more", "", PageKind::Error);
    EXPECT_EQ(a.substr(a.size() - 138), b.substr(b.size() - 138));
    // The tail holds tags only, so no tail text reaches an IRC answer.
    EXPECT_EQ(botText("<p>" + std::string(PageTail())), "");
}

TEST(PageQuestion, IsEscapedIntoItsAttribute) {
    const std::string page = RenderPage("<b>\"x\" & y</b>", "z", "", PageKind::Answer);
    EXPECT_NE(page.find("data-question=\"&lt;b&gt;&quot;x&quot; &amp; y&lt;/b&gt;\""),
              std::string::npos);
}

// Text is UTF-8 inside the service; the page is GBK, and what GBK lacks is a character
// reference, so nothing is lost either way.
TEST(PageEncoding, TextAndQuestionAreGbkWithReferencesForTheRest) {
    struct Row {
        const char* name;
        std::string question;
        std::string text;
        std::string expectedInPage;
    };
    // In the "AccentGbkLacks" row the UTF-8 bytes C3 A3 are code point 227, which is written as
    // "&#227;". The last row's question is not valid UTF-8, so it passes as the GBK it already is.
    const Row rows[] = {
        {"ChineseAnswer", "x",
         "\xE8\xAF\xB7\xE7\x94\xA8\xE8\x8B\xB1\xE6\x96\x87\xE6\x8F\x90\xE9\x97\xAE",
         "\xC7\xEB\xD3\xC3\xD3\xA2\xCE\xC4\xCC\xE1\xCE\xCA"},
        {"AccentedCity", "x", "Bogot\xC3\xA1", "Bogot\xA8\xA2"},
        {"AccentGbkLacks", "x", "S\xC3\xA3o Paulo", "S&#227;o Paulo"},
        {"OutsideGbk", "x", "\xE2\x98\x83 and \xF0\x9F\x98\x80", "&#9731; and &#128512;"},
        {"Utf8Question", "\xE6\xB3\x95\xE5\x9B\xBD", "a", "data-question=\"\xB7\xA8\xB9\xFA\""},
        {"GbkQuestionStaysGbk", "\xB7\xA8\xB9\xFA", "a", "data-question=\"\xB7\xA8\xB9\xFA\""},
    };
    for (const Row& row : rows) {
        const std::string page = RenderPage(row.question, row.text, "", PageKind::Answer);
        EXPECT_NE(page.find(row.expectedInPage), std::string::npos) << row.name;
    }
}

TEST(PageSource, IsShownByTheStyleSheetAndNotInTheBotText) {
    const std::string page =
        RenderPage("q", "Paris is the capital of France.", "GeoNames", PageKind::Answer);
    EXPECT_NE(page.find("data-source=\"GeoNames\""), std::string::npos);
    EXPECT_EQ(botText(page), "Paris is the capital of France. " + kBackLinkText);
}

TEST(EscapeHtml, EscapesTheFourMarkupBytesOnly) {
    // The apostrophe stays as it is, so attribute values have to stand in double quotes. GBK trail
    // bytes start at 0x40, above all four escaped bytes, so working byte by byte cannot split a
    // character.
    EXPECT_EQ(EscapeHtml("<a href=\"x\">&'\xB7\xA8"), "&lt;a href=&quot;x&quot;&gt;&amp;'\xB7\xA8");
}

} // namespace
} // namespace answerd
