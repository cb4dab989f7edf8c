#include "qa/core/FailurePage.h"

namespace qa {
namespace {

// Text and attribute values as HTML reads them literally. GBK trail bytes are never one of
// these ASCII characters, so escaping byte by byte keeps every character whole.
void AppendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
            break;
        }
    }
}

} // namespace

std::string FailurePage(std::string_view what, std::string_view homeLink,
                        std::string_view homeUrl) {
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"gbk\"><title>";
    AppendEscaped(page, what);
    page += "</title></head>\n<body><p>";
    AppendEscaped(page, what);
    page += "</p>\n<p><a href=\"";
    AppendEscaped(page, homeUrl);
    page += "\">";
    AppendEscaped(page, homeLink);
    page += "</a></p></body></html>\n";
    return page;
}

} // namespace qa
