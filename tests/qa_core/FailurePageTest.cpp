// The browser window's own page for a question without an answer page.
#include <gtest/gtest.h>

#include "qa/core/FailurePage.h"

namespace {

// "查询超时" and "回到主页" in GBK.
const std::string kTimedOut = "\xB2\xE9\xD1\xAF\xB3\xAC\xCA\xB1";
const std::string kHome = "\xBB\xD8\xB5\xBD\xD6\xF7\xD2\xB3";

TEST(FailurePage, SaysWhatHappenedAndLinksHome) {
    const std::string page = qa::FailurePage(kTimedOut, kHome, "file:///srv/ornex/data/index.htm");
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("<meta charset=\"gbk\">"), std::string::npos);
    EXPECT_NE(page.find("<title>" + kTimedOut + "</title>"), std::string::npos);
    EXPECT_NE(page.find("<p>" + kTimedOut + "</p>"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"file:///srv/ornex/data/index.htm\">" + kHome + "</a>"),
              std::string::npos);
}

// An address or a text with markup characters stays text: the page has no element but its own.
TEST(FailurePage, EscapesWhatItIsGiven) {
    const std::string page = qa::FailurePage("<b>x&y</b>", "\"home\"", "file:///a&b/\"<i>.htm");
    EXPECT_NE(page.find("&lt;b&gt;x&amp;y&lt;/b&gt;"), std::string::npos);
    EXPECT_NE(page.find("href=\"file:///a&amp;b/&quot;&lt;i&gt;.htm\""), std::string::npos);
    EXPECT_NE(page.find(">&quot;home&quot;</a>"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_EQ(page.find("<i>"), std::string::npos);
}

} // namespace
