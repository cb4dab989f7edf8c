// Incremental framing of one HTTP/1.1 response, fed with the bytes of the connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qa {

// Turns the bytes of a response into the page text the workers process: the final
// response's status line and header fields exactly as received, followed by the decoded
// body. It also tells when the response is complete, so a worker need not wait for a
// kept-alive connection to close.
//
// The body ends by Content-Length, by the last chunk of chunked transfer coding (chunk-size
// lines, extensions and trailer fields never reach the output), or by the close of the
// connection. 1xx interim responses (except 101) are skipped whole. 204 and 304 have no body.
//
// Input it cannot frame soundly is handled so that no framing bytes leak into the page and
// nothing is lost that a plain reader would have shown:
// - bytes that do not begin with "HTTP/" (after optional blank lines) are no header at all:
//   everything is passed through until the close;
// - a header longer than kMaxHeaderBytes, an unreadable status line or an invalid
//   Content-Length: the header bytes are passed on and the body is read until the close;
// - a malformed chunk-size line, chunk end or an over-long trailer: the message ends there
//   (Complete() is true) with the body decoded so far, and later bytes are dropped.
// In all these cases Malformed() is true. Bytes after a complete message are dropped.
//
// Memory: beyond the returned text, at most kMaxHeaderBytes of header and kMaxLineBytes of
// chunk line are held. A pure function of the bytes fed in; no I/O.
class HttpResponseFramer {
public:
    static constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
    static constexpr std::size_t kMaxLineBytes = 4096;

    enum class BodyFraming { Pending, None, ContentLength, Chunked, UntilClose };

    // Feeds the next bytes received; returns the page bytes that became available.
    std::string Feed(std::string_view bytes);
    // The same, appending to out.
    void Feed(std::string_view bytes, std::string& out);

    // The peer closed the connection (or reading stopped): returns the bytes still held back
    // (an unfinished header, passed on as received). Later feeds are ignored.
    std::string Close();

    // True when the message has been framed to its end by its own framing, or, for a
    // close-delimited body, when Close() has been called.
    bool Complete() const { return m_complete; }
    bool Malformed() const { return m_malformed; }
    BodyFraming Framing() const { return m_framing; }
    int StatusCode() const { return m_status; }
    // Bytes of status lines and header fields read so far, interim responses included (bytes
    // of a response that does not begin with "HTTP/" do not count).
    std::size_t HeaderBytes() const { return m_headerBytes; }

private:
    enum class State {
        Header,
        Body,         // Content-Length or close-delimited
        ChunkSize,    // reading a chunk-size line
        ChunkData,    // m_remaining bytes of chunk data to go
        ChunkDataEnd, // expecting the CR LF after chunk data
        ChunkDataLf,  // CR seen after chunk data, expecting LF
        Trailer,      // trailer fields after the last chunk
        Done,
    };

    std::size_t FeedHeader(std::string_view bytes, std::string& out);
    void FinishHeader(std::string& out);
    void StartRawBody(std::string& out);
    std::size_t FeedChunkLine(std::string_view bytes);
    void ChunkSizeLineDone();
    void TrailerLineDone();
    void StopMalformed();
    void Finish();

    State m_state = State::Header;
    BodyFraming m_framing = BodyFraming::Pending;
    std::string m_header;
    std::size_t m_lineStart = 0;     // start of the present line in m_header
    std::size_t m_prefixMatched = 0; // bytes of "HTTP/" matched so far
    std::string m_line;              // chunk-size or trailer line being read
    std::uint64_t m_remaining = 0;
    int m_status = 0;
    bool m_malformed = false;
    bool m_complete = false;
    std::size_t m_headerBytes = 0;
};

} // namespace qa
