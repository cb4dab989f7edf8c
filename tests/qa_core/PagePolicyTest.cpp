/*
 * Checks that WithContentPolicy puts the policy meta tag ahead of a page's content, and that the
 * policy text itself is strict. The table compares whole output pages, so a misplaced tag or a
 * lost byte fails a row.
 */
#include "qa/core/PagePolicy.h"

#include <gtest/gtest.h>
#include <string>

namespace {

const std::string kMeta = "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
                          std::string(qa::kPageContentPolicy) + "\">";

struct PolicyCase {
    const char* name;
    std::string page;
    std::string expected;
};

class PagePolicy : public testing::TestWithParam<PolicyCase> {};

TEST_P(PagePolicy, GoesInFrontOfAllContent) {
    EXPECT_EQ(qa::WithContentPolicy(GetParam().page), GetParam().expected);
}

// The tag goes right after a complete doctype, otherwise at the very start. An unclosed doctype
// has no '>' to insert after, so it is treated as plain content.
INSTANTIATE_TEST_SUITE_P(
    Pages, PagePolicy,
    testing::Values(PolicyCase{"Empty", "", kMeta},
                    PolicyCase{"PlainMarkup", "<p>x</p>", kMeta + "<p>x</p>"},
                    // The page keeps its leading blanks (where the response header stood) and its
                    // doctype first, so it is not shown in quirks mode.
                    PolicyCase{"AfterDoctype", "   <!DOCTYPE html><p>x</p>",
                               "   <!DOCTYPE html>" + kMeta + "<p>x</p>"},
                    PolicyCase{"LowerCaseDoctype", "<!doctype html>", "<!doctype html>" + kMeta},
                    PolicyCase{"UnclosedDoctype", "<!DOCTYPE html", kMeta + "<!DOCTYPE html"},
                    PolicyCase{"ScriptBeforeEverything", "<script>x()</script>",
                               kMeta + "<script>x()</script>"}),
    [](const testing::TestParamInfo<PolicyCase>& info) { return info.param.name; });

TEST(PagePolicyText, ForbidsScriptFramesAndConnections) {
    const std::string policy(qa::kPageContentPolicy);
    EXPECT_NE(policy.find("default-src 'none'"), std::string::npos);
    // Without script-src, scripts fall back to default-src, which is 'none'; adding the directive
    // could allow them again.
    EXPECT_EQ(policy.find("script-src"), std::string::npos);
    // One search rules out both http: and https: sources.
    EXPECT_EQ(policy.find("http"), std::string::npos);
}

} // namespace
