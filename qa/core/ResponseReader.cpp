/*
 * Pulls bytes from the socket, runs them through an HttpResponseFramer and hands the resulting
 * page text to the caller's callback piece by piece. Every way out passes through one helper that
 * reports the status code along with the reason for ending.
 */
#include "qa/core/ResponseReader.h"

#include "core/Limits.h"
#include "qa/core/HttpResponseFramer.h"
#include "qa/core/QaSettings.h"

#include <array>
#include <string>

namespace qa {

ResponseEnd ReadFramedResponse(QaSocket& socket, int idleTimeoutMs,
                               const std::function<bool(std::string_view piece)>& onPiece,
                               int* statusCode) {
    HttpResponseFramer framer;
    const auto ended = [&](ResponseEnd end) {
        if (statusCode) {
            *statusCode = framer.StatusCode();
        }
        return end;
    };
    std::array<char, QA_RECEIVE_CHUNK + 1> buffer{};
    std::string piece;
    std::size_t pageBytes = 0;
    for (;;) {
        const long n = socket.Receive(buffer.data(), QA_RECEIVE_CHUNK, idleTimeoutMs);
        if (n > 0) {
            piece.clear();
            framer.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), piece);
            pageBytes += piece.size();
            // Tested before onPiece, so the piece that crosses a limit is not passed on.
            if (framer.HeaderBytes() > ornex::limits::kResponseHeaderBytes ||
                pageBytes > ornex::limits::kPageBytes) {
                return ended(ResponseEnd::TooLong);
            }
            // Asked before Complete is looked at: when the last piece also satisfies the caller,
            // the result is Enough. The callback may get an empty piece, for instance when a read
            // brought no page text.
            if (!onPiece(piece)) {
                return ended(ResponseEnd::Enough);
            }
            if (framer.Complete()) {
                return ended(ResponseEnd::Complete);
            }
            continue;
        }
        // Whatever ended the reading, what arrived so far is the page.
        onPiece(framer.Close());
        if (n == QaSocket::kClosed) {
            return ended(ResponseEnd::Closed);
        }
        if (n == QaSocket::kStopped) {
            return ended(ResponseEnd::Stopped);
        }
        return ended(n == QaSocket::kTimedOut ? ResponseEnd::TimedOut : ResponseEnd::Failed);
    }
}

} // namespace qa
