// The HTML pages of the answer service, in GBK.
//
// Layout, in this order: the head (charset gbk, the style sheet), the question, the answer
// text, the back-link item QA_BACKLINK_ITEM in a list, and a fixed tail of exactly
// QA_PAGE_TAIL_BYTES bytes. ORNEX's browser window drops the tail and the back-link item, so
// everything the user must see comes before them. ORNEX's IRC bot posts the text outside the
// tags, so that text is the answer alone: the page has no line breaks outside tags, and the
// question, the source and the headings are shown through the style sheet, which sits in a
// comment. Text is UTF-8 inside the service and GBK on the page; a character GBK lacks is
// written as a numeric character reference.
#pragma once

#include <string>
#include <string_view>

namespace answerd {

enum class PageKind {
    Answer,  // a known answer
    Unknown, // the polite "I do not know" answer
    Error,   // 404, 405, 400 and the like
};

// & < > and " as character references; other bytes unchanged. The apostrophe stays: the page
// quotes attributes with " only, and IRC answers would show "&#39;" as it is.
std::string EscapeHtml(std::string_view text);

// question: raw bytes as decoded from the query (UTF-8 when valid, else GBK), shown back to
// the user (escaped, control bytes as spaces); empty for none. text: the answer or error
// message, plain UTF-8 text. source: where the answer comes from, UTF-8; empty for none.
std::string RenderPage(std::string_view question, std::string_view text, std::string_view source,
                       PageKind kind);

// The bytes every page ends with.
std::string_view PageTail();

} // namespace answerd
