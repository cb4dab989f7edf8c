// What the question client (qa/) and the answer service (service/) agree on: where a question
// is sent, under which query key, and the fixed parts of every answer page. Both sides take
// these from here, so the two can never drift apart.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ornex::wire {

namespace detail {

// A NUL-terminated character array joined from string literals at compile time, so that a
// value made of other constants does not repeat them.
template <std::size_t N> struct JoinedText {
    char chars[N] = {};
};

template <std::size_t... N> constexpr auto Join(const char (&... parts)[N]) {
    JoinedText<(N + ...) - sizeof...(N) + 1> joined{};
    std::size_t at = 0;
    const auto append = [&](const char* part, std::size_t size) {
        for (std::size_t i = 0; i + 1 < size; ++i)
            joined.chars[at++] = part[i];
    };
    (append(parts, N), ...);
    return joined;
}

// The service's folder on its host: the question program and the question form's page.
inline constexpr const char kServiceFolder[] = "/projects/infolab/";

} // namespace detail

// Host name of the public question-answering web service.
inline constexpr const char QA_SERVICE_HOST[] = "qa.ornex.example";
inline constexpr std::uint16_t QA_SERVICE_PORT = 80;

namespace detail {
inline constexpr auto kServicePath = Join(kServiceFolder, "ornexfarm.cgi");
} // namespace detail

// The path a question is asked at, and the query key that carries it:
// GET QA_SERVICE_PATH?QA_QUERY_KEY=what+is+an+apple
inline constexpr const auto& QA_SERVICE_PATH = detail::kServicePath.chars;
inline constexpr const char QA_QUERY_KEY[] = "query";

// Every answer page ends (before trailing white space) with a fixed tail of this many bytes.
inline constexpr std::size_t QA_PAGE_TAIL_BYTES = 138;

// The back-link item's text, as the channel answer's extraction would take it: it is no part
// of any answer, so the bot never posts it.
inline constexpr const char QA_BACKLINK_TEXT[] = "Go back to the ORNEX dialog window.";

namespace detail {
inline constexpr auto kBacklinkItem = Join("<LI><A HREF=\"http://", QA_SERVICE_HOST, kServiceFolder,
                                           "ornex.html\">", QA_BACKLINK_TEXT, "</A></LI>");
} // namespace detail

// The list item by which every answer page links back to the service's question form, a
// plain NUL-terminated character array.
inline constexpr const auto& QA_BACKLINK_ITEM = detail::kBacklinkItem.chars;

} // namespace ornex::wire
