// Build settings of the question-answering service: where it lives and what its pages hold.
#pragma once

#include "core/Limits.h"

#include <cstddef>
#include <cstdint>

namespace qa {

// Host name of the public question-answering web service. ORNEX_QA_SERVICE=host[:port]
// in the environment replaces host and port (offline use, tests).
inline constexpr const char QA_SERVICE_HOST[] = "qa.ornex.example";
inline constexpr std::uint16_t QA_SERVICE_PORT = 80;
inline constexpr const char QA_SERVICE_PATH[] = "/projects/infolab/ornexfarm.cgi";
inline constexpr const char QA_QUERY_KEY[] = "query";

// The list item by which every answer page links back to the service's question form.
inline constexpr const char QA_BACKLINK_ITEM[] =
    "<LI><A HREF=\"http://qa.ornex.example/projects/infolab/ornex.html\">"
    "Go back to the ORNEX dialog window.</A></LI>";

// The back-link item's text, as the channel answer's extraction would take it: it is no part
// of any answer, so the bot never posts it.
inline constexpr const char QA_BACKLINK_TEXT[] = "Go back to the ORNEX dialog window.";

// Every answer page ends (before trailing white space) with a fixed tail of this many bytes.
inline constexpr std::size_t QA_PAGE_TAIL_BYTES = 138;

// A channel answer is sent as one IRC message of at most this many text bytes; the worker
// keeps no more of the page than that.
inline constexpr std::size_t QA_CHANNEL_ANSWER_MAX_BYTES = 2500;

// Request buffers of the two workers; the request with its terminating NUL must fit. Both
// take every question that fits in an IRC line, form-encoded.
inline constexpr std::size_t BROWSER_REQUEST_BUFFER = ornex::limits::kRequestBytes;
inline constexpr std::size_t CHANNEL_REQUEST_BUFFER = ornex::limits::kRequestBytes;

// Every read of a response takes at most this many bytes (a 1024-byte buffer with its NUL).
inline constexpr std::size_t QA_RECEIVE_CHUNK = 1023;

// Longest wait for data before a response counts as ended. A kept-alive service that has
// sent everything would otherwise hold the worker until its own keep-alive timeout.
inline constexpr int QA_BROWSER_IDLE_TIMEOUT_MS = 30000;
inline constexpr int QA_CHANNEL_IDLE_TIMEOUT_MS = 6000;

// Longest wait for a connection to the service to be made.
inline constexpr int QA_CONNECT_TIMEOUT_MS = 10000;

} // namespace qa
