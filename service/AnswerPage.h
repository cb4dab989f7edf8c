// The HTML pages of the answer service, in GBK.
//
// Layout, in this order: the head (charset gbk, the style sheet), the question, the answer
// text, the back-link item QA_BACKLINK_ITEM in a list, and a fixed tail of exactly
// QA_PAGE_TAIL_BYTES bytes. ORNEX's browser window drops the tail and the back-link item, so
// everything the user must see comes before them. ORNEX's IRC bot posts the text outside the
// tags, so that text is the answer alone: the page has no line breaks outside tags, and the
// question and the headings are shown through the style sheet, which sits in a comment.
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
std::string escapeHtml(std::string_view text);

// question: raw bytes as decoded from the query, shown back to the user (escaped, control
// bytes as spaces); empty for none. text: the answer or error message, plain text.
std::string renderPage(std::string_view question, std::string_view text, PageKind kind);

// The bytes every page ends with.
std::string_view pageTail();

} // namespace answerd
