// Build settings of the question-answering service: where it lives and what its pages hold.
#pragma once

#include "core/Limits.h"
#include "core/QaWire.h"

#include <cstddef>
#include <cstdint>

namespace qa {

// Where questions go and what answer pages hold, shared with the answer service. The host
// and port are the built-in ones: ORNEX_QA_SERVICE=host[:port] in the environment replaces
// them (offline use, tests).
using ornex::wire::QA_BACKLINK_ITEM;
using ornex::wire::QA_BACKLINK_TEXT;
using ornex::wire::QA_PAGE_TAIL_BYTES;
using ornex::wire::QA_QUERY_KEY;
using ornex::wire::QA_SERVICE_HOST;
using ornex::wire::QA_SERVICE_PATH;
using ornex::wire::QA_SERVICE_PORT;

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
