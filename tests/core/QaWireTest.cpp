// The values the question client and the answer service share. The back-link item is joined
// from the host and its text at compile time; these are the bytes both sides must see.
#include "core/QaWire.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ornex::wire;

TEST(QaWire, BackLinkItemIsOneItemOnTheServiceHost) {
    EXPECT_EQ(std::string(QA_BACKLINK_ITEM),
              "<LI><A HREF=\"http://qa.ornex.example/projects/infolab/ornex.html\">"
              "Go back to the ORNEX dialog window.</A></LI>");
    EXPECT_EQ(sizeof QA_BACKLINK_ITEM, std::string(QA_BACKLINK_ITEM).size() + 1);
}

TEST(QaWire, RequestLineStartsWithPathAndKey) {
    const std::string start = std::string("GET ") + QA_SERVICE_PATH + "?" + QA_QUERY_KEY + "=";
    EXPECT_EQ(start, "GET /projects/infolab/ornexfarm.cgi?query=");
    EXPECT_EQ(start.size(), 42u);
}

} // namespace
