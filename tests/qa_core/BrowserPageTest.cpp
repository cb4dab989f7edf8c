/*
 * Checks the page text saved for the browser window. Each row feeds its pieces in order to one
 * BrowserPageBuilder, takes the page and passes it to FinishBrowserPage, and compares the result
 * of both steps: what precedes the first tag is blanked, the fixed tail is cut off and backlink
 * items are removed. Tail and Header200 build input of exact length, because the cut is counted in
 * bytes.
 */
#include "qa/core/BrowserPage.h"
#include "qa/core/QaSettings.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A stand-in for the service's fixed page tail: exactly QA_PAGE_TAIL_BYTES bytes.
std::string Tail() {
    std::string tail = "<HR><ADDRESS>ornex farm</ADDRESS></BODY></HTML>";
    // The dots go in after the four bytes of "<HR>", so the markup stays whole. QA_PAGE_TAIL_BYTES
    // must not be below the 47 bytes of the text above, or the unsigned subtraction wraps.
    tail.insert(4, std::string(qa::QA_PAGE_TAIL_BYTES - tail.size(), '.'));
    return tail;
}

const std::string kBacklink = qa::QA_BACKLINK_ITEM;

struct PageCase {
    const char* name;
    std::vector<std::string> pieces; // page text, one piece per read
    std::string saved;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

class BrowserPageTest : public testing::TestWithParam<PageCase> {};

TEST_P(BrowserPageTest, SavesThePage) {
    qa::BrowserPageBuilder builder;
    for (const auto& piece : GetParam().pieces) {
        builder.Append(piece);
    }
    // The page is taken once, after the last piece, so a backlink split between two pieces is
    // whole by the time it is looked for.
    EXPECT_EQ(qa::FinishBrowserPage(builder.TakePage()), GetParam().saved);
}

std::string Header200() {
    std::string header = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nX-Pad: ";
    // The 4 leaves room for the "\r\n\r\n" added below: 49 bytes so far, 147 of padding and 4 make
    // 200.
    header += std::string(200 - header.size() - 4, 'p');
    return header + "\r\n\r\n"; // 200 bytes: the first "<" is byte 201
}

// BacklinkInsideTheTailIsGoneWithIt fixes the order of the steps: the tail is cut first, through
// the middle of an item, and the 20 bytes left of it no longer match. In BacklinkRemovalIsOnePass,
// taking out the inner item joins the halves around it into a new one, which stays. The 17 + 22
// blanks are the lengths of the two header pieces.
INSTANTIATE_TEST_SUITE_P(
    Table, BrowserPageTest,
    testing::Values(
        PageCase{"HeaderBecomesLeadingSpaces",
                 {Header200() + "<html>answer</html>" + Tail()},
                 std::string(200, ' ') + "<html>answer</html>"},
        PageCase{"BlankingContinuesAcrossPieces",
                 {"HTTP/1.1 200 OK\r\n", "Content-Length: 99\r\n\r\n", "<p>x</p>" + Tail()},
                 std::string(17 + 22, ' ') + "<p>x</p>"},
        PageCase{"OnlyTheTailLeftIsEmpty", {Tail()}, ""},
        PageCase{"ShorterThanTheTailIsEmpty", {"<p>short</p>"}, ""},
        PageCase{"OneByteMoreThanTheTail", {"<" + Tail()}, "<"},
        PageCase{"TrailingBlankLinesDoNotCount",
                 {"<p>a</p>" + Tail() + "\r\n\r\n \t\x0B\x0C\n"},
                 "<p>a</p>"},
        PageCase{"TrailingBlanksThenTailOfExactlyTheLimit", {Tail() + "   \r\n"}, ""},
        PageCase{"BacklinkTwiceRemovedTwice",
                 {"<UL>" + kBacklink + "<LI>x</LI>" + kBacklink + "</UL>" + Tail()},
                 "<UL><LI>x</LI></UL>"},
        PageCase{"BacklinkSplitAcrossPieces",
                 {"<UL>" + kBacklink.substr(0, 10), kBacklink.substr(10) + "</UL>" + Tail()},
                 "<UL></UL>"},
        PageCase{"BacklinkRemovalIsOnePass",
                 {"<B>" + kBacklink.substr(0, 8) + kBacklink + kBacklink.substr(8) + Tail()},
                 "<B>" + kBacklink},
        PageCase{"BacklinkInsideTheTailIsGoneWithIt",
                 {"<P>" + kBacklink.substr(0, 20),
                  kBacklink.substr(20) + Tail().substr(kBacklink.size() - 20)},
                 "<P>" + kBacklink.substr(0, 20)},
        PageCase{"NoTagAtAllIsEmpty", {"HTTP/1.1 200 OK\r\n\r\nno markup here at all"}, ""},
        PageCase{"NulAfterTheFirstTagEndsThePiece",
                 {std::string("<p>ab\0cd", 8), "ef</p>" + Tail()},
                 "<p>abef</p>"},
        PageCase{"NulBeforeTheFirstTagBecomesSpace",
                 {std::string("\0\0<p>", 5), "x" + Tail()},
                 "  <p>x"},
        PageCase{"NoPiecesIsEmpty", {}, ""}),
    [](const testing::TestParamInfo<PageCase>& info) { return info.param.name; });

// Guards the helper the rows rely on: with a Tail() one byte too long or short, their expected
// pages would be off by that byte.
TEST(BrowserPageTailTest, TailStandInHasTheServiceLength) {
    EXPECT_EQ(Tail().size(), qa::QA_PAGE_TAIL_BYTES);
}

} // namespace
