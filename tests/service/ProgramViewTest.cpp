// Answer pages through ORNEX's own page handling: the browser window's tail and back-link
// cut, and the IRC bot's text extraction, read by read.
#include "AnswerPage.h"
#include "AnswerService.h"
#include "HttpRequest.h"
#include "core/QaWire.h"
#include "qa/core/AnswerExtractor.h"
#include "qa/core/BrowserPage.h"

#include <gtest/gtest.h>

namespace answerd {
namespace {

const std::string kPath = ornex::wire::QA_SERVICE_PATH;
const std::string kBacklinkText = ornex::wire::QA_BACKLINK_TEXT;

struct ViewCase {
    const char* name;
    std::string target;
    std::string answer;
};

class ProgramViewTest : public testing::TestWithParam<ViewCase> {
protected:
    // Calls Respond directly, without a socket, and passes a fixed zeroed time instead of the
    // current one.
    std::string page() const {
        return Respond(HttpRequest{"GET", GetParam().target, 1}, std::tm{}).body;
    }
};

TEST_P(ProgramViewTest, BrowserWindowShowsTheAnswerWithoutTailOrBackLink) {
    qa::BrowserPageBuilder builder;
    // The header goes in as a read of its own. Its Content-Length of 1 does not match the page,
    // yet the whole answer is expected below, so the builder must not cut the body to that length.
    builder.Append("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n");
    builder.Append(page() + "\r\n");
    const std::string shown = qa::FinishBrowserPage(builder.TakePage());
    EXPECT_NE(shown.find(GetParam().answer), std::string::npos);
    EXPECT_EQ(shown.find(kBacklinkText), std::string::npos);
    // The first 40 characters of the tail are enough to show whether it was left in.
    EXPECT_EQ(shown.find(std::string(PageTail()).substr(0, 40)), std::string::npos);
    EXPECT_NE(shown.find("charset=gbk"), std::string::npos);
}

TEST_P(ProgramViewTest, IrcBotPostsTheAnswerOnOneLine) {
    const std::string bytes = "HTTP/1.1 200 OK\r\n\r\n" + page();
    qa::AnswerExtractor extractor;
    // Each Feed returns the text it could extract so far, and the pieces are joined. A tag can
    // fall across two reads, so one extractor must serve the whole page. The last piece may be
    // shorter, as substr stops at the end.
    std::string text;
    // Reads of 1023 bytes, as the channel worker makes them.
    for (std::size_t pos = 0; pos < bytes.size(); pos += 1023)
        text += extractor.Feed(std::string_view(bytes).substr(pos, 1023));
    // Full equality, unlike the searches in the browser test: the bot keeps the back-link text,
    // one space after the answer, and nothing else.
    EXPECT_EQ(text, GetParam().answer + " " + kBacklinkText);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramViewTest,
    testing::Values(ViewCase{"Capital", kPath + "?query=%2Cwhat+is+the+capital+of+France%3F",
                             "Paris is the capital of France."},
                    ViewCase{"Arithmetic", kPath + "?query=what+is+12+*+7", "12 * 7 = 84"},
                    ViewCase{"QuestionWithMarkup",
                             kPath + "?query=%3Cb%3Ewhat+is+the+symbol+of+gold",
                             "The chemical symbol of gold is Au."},
                    ViewCase{"NotFound", "/index.html",
                             "There is no page at this address. Questions go to " + kPath +
                                 "?query=your+question"}),
    [](const testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace answerd
