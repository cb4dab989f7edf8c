/*
 * Builds a whole HTML document in one string, with the message as title and text and the link
 * below.
 */
#include "qa/core/FailurePage.h"

#include "core/Text.h"

namespace qa {
namespace {

using ornex::text::AppendEscapedHtml;

} // namespace

std::string FailurePage(std::string_view what, std::string_view homeLink,
                        std::string_view homeUrl) {
    // The page declares gbk and nothing is converted here, so the arguments must already be GBK.
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"gbk\"><title>";
    AppendEscapedHtml(page, what);
    page += "</title></head>\n<body><p>";
    AppendEscapedHtml(page, what);
    page += "</p>\n<p><a href=\"";
    AppendEscapedHtml(page, homeUrl);
    page += "\">";
    AppendEscapedHtml(page, homeLink);
    page += "</a></p></body></html>\n";
    return page;
}

} // namespace qa
