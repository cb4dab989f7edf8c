// The read loop both question workers share: reads, HTTP framing and the idle bound.
#pragma once

#include "qa/core/QaSocket.h"

#include <functional>
#include <string_view>

namespace qa {

enum class ResponseEnd {
    Complete, // the response's own framing ended it (Content-Length, last chunk)
    Closed,   // the service closed the connection
    Failed,   // a read failed
    TimedOut, // idleTimeoutMs passed without data
    Enough,   // onPiece asked to stop: the caller has all it can use
    Stopped,  // the socket's stop token was raised or its deadline passed
    TooLong,  // the header passed kResponseHeaderBytes or the page kPageBytes: no page
};

// Reads at most QA_RECEIVE_CHUNK bytes at a time, each read waiting at most idleTimeoutMs
// (negative: no bound), until one of the ResponseEnd cases. Calls onPiece with the page
// text of each read (see HttpResponseFramer), and once more with what the framer still held
// when the connection ended otherwise than complete. onPiece returns false when it wants
// no more. A header longer than ornex::limits::kResponseHeaderBytes or page text longer than
// kPageBytes ends the reading at once with TooLong (nothing more is passed on). Does not
// close the socket. statusCode, when given, receives the final response's status (0 when
// none was read).
ResponseEnd ReadFramedResponse(QaSocket& socket, int idleTimeoutMs,
                               const std::function<bool(std::string_view piece)>& onPiece,
                               int* statusCode = nullptr);

} // namespace qa
