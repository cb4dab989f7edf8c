/*
 * Turns the raw bytes of a connection, in pieces of whatever size, into the header and decoded
 * body of one HTTP response. Feed runs a state machine: FeedHeader gathers the header in m_header,
 * FinishHeader reads it and picks the framing, and the body then passes by length, by chunks or
 * until the close. Chunk-size and trailer lines collect in m_line, since a piece may end in the
 * middle of one. Once the state is Done, further bytes are dropped. Close has to be called when
 * the connection ends, to release an unfinished header and to complete a close-delimited body.
 */
#include "qa/core/HttpResponseFramer.h"

#include "core/Text.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace qa {

namespace {

constexpr char kHttpPrefix[] = "HTTP/";
constexpr std::size_t kHttpPrefixLength = 5;
// Larger sizes cannot be meant: they would overflow the arithmetic on them.
constexpr std::uint64_t kMaxBodyLength = std::uint64_t{1} << 56;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view s) {
    return ornex::text::Trim(s, ornex::text::kBlanks);
}

// The callers have already cut off the LF; the CR is optional, so lines ended by a bare LF pass as
// well.
std::string_view StripCr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

using ornex::text::AsciiLower;
using ornex::text::EqualsAsciiNoCase;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Gives 0 to 15 for a digit of either case; -1 is what ends the digits of a chunk size.
int HexValue(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    const char l = AsciiLower(c);
    if (l >= 'a' && l <= 'f') {
        return l - 'a' + 10;
    }
    return -1;
}

// "HTTP/x.y 200 reason": the three-digit status, or nullopt.
std::optional<int> ParseStatusLine(std::string_view line) {
    if (line.substr(0, kHttpPrefixLength) != kHttpPrefix) {
        return std::nullopt;
    }
    const auto space = line.find(' ');
    if (space == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = line.substr(space);
    while (!rest.empty() && rest.front() == ' ') {
        rest.remove_prefix(1);
    }
    // Exactly three digits: "HTTP/1.1 200" and "HTTP/1.1 200 OK" give 200, while "HTTP/1.1 2000"
    // gives nullopt because a digit follows the third.
    if (rest.size() < 3 || !IsDigit(rest[0]) || !IsDigit(rest[1]) || !IsDigit(rest[2]) ||
        (rest.size() > 3 && !IsBlank(rest[3]))) {
        return std::nullopt;
    }
    return (rest[0] - '0') * 100 + (rest[1] - '0') * 10 + (rest[2] - '0');
}

// The header fields the framing depends on, gathered from all their lines.
struct FramingFields {
    bool hasTransferEncoding = false;
    std::string lastTransferCoding; // lower case
    // Views into the header text given to ReadFramingFields, valid only while that text stays
    // unchanged.
    std::vector<std::string_view> contentLengths;
};

FramingFields ReadFramingFields(std::string_view header) {
    FramingFields fields;
    bool statusLineSeen = false;
    while (!header.empty()) {
        const auto lf = header.find('\n');
        const std::string_view line =
            StripCr(header.substr(0, lf == std::string_view::npos ? header.size() : lf));
        header.remove_prefix(lf == std::string_view::npos ? header.size() : lf + 1);
        if (!statusLineSeen) {
            // Blank lines before the status line leave the flag unset, so the first line with text
            // is the one skipped.
            statusLineSeen = !line.empty();
            continue;
        }
        const auto colon = line.find(':');
        // Lines without a name (folded continuations, junk) do not take part in framing.
        if (line.empty() || IsBlank(line.front()) || colon == std::string_view::npos) {
            continue;
        }
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = TrimBlanks(line.substr(colon + 1));
        if (EqualsAsciiNoCase(name, "Transfer-Encoding")) {
            fields.hasTransferEncoding = true;
            std::string_view codings = value;
            while (!codings.empty()) {
                const auto comma = codings.find(',');
                const std::string_view coding = TrimBlanks(codings.substr(0, comma));
                if (!coding.empty()) {
                    // Later codings overwrite earlier ones, across several header lines too:
                    // "gzip, chunked" leaves "chunked", and "chunked, gzip" leaves "gzip".
                    fields.lastTransferCoding.assign(coding.begin(), coding.end());
                    for (char& c : fields.lastTransferCoding) {
                        c = AsciiLower(c);
                    }
                }
                codings.remove_prefix(comma == std::string_view::npos ? codings.size() : comma + 1);
            }
        } else if (EqualsAsciiNoCase(name, "Content-Length")) {
            fields.contentLengths.push_back(value);
        }
    }
    return fields;
}

// All Content-Length values (comma lists included) must be one and the same number.
std::optional<std::uint64_t> ParseContentLength(const std::vector<std::string_view>& values) {
    std::optional<std::uint64_t> length;
    for (std::string_view list : values) {
        // The body runs once even for an empty value, so a Content-Length with nothing after the
        // colon gives nullopt instead of being passed over. "5, 5" gives 5; "5, 6" gives nullopt.
        do {
            const auto comma = list.find(',');
            const std::string_view item = TrimBlanks(list.substr(0, comma));
            list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
            if (item.empty()) {
                return std::nullopt;
            }
            std::uint64_t n = 0;
            for (char c : item) {
                // The bound is tested before the multiplication: n is at most 2^56 there, so n *
                // 10 + 9 stays well below 2^64.
                if (!IsDigit(c) || n > kMaxBodyLength) {
                    return std::nullopt;
                }
                n = n * 10 + static_cast<std::uint64_t>(c - '0');
            }
            if (n > kMaxBodyLength || (length && *length != n)) {
                return std::nullopt;
            }
            length = n;
        } while (!list.empty());
    }
    return length;
}

} // namespace

std::string HttpResponseFramer::Feed(std::string_view bytes) {
    std::string out;
    Feed(bytes, out);
    return out;
}

void HttpResponseFramer::Feed(std::string_view bytes, std::string& out) {
    while (!bytes.empty()) {
        switch (m_state) {
        case State::Header: {
            const std::size_t taken = FeedHeader(bytes, out);
            if (m_prefixMatched > 0 || m_state != State::Header)
                m_headerBytes += taken;
            bytes.remove_prefix(taken);
            break;
        }
        case State::Body:
            if (m_framing == BodyFraming::ContentLength) {
                // The minimum is taken in 64 bits, then fits size_t because it is no larger than
                // the piece. With 10 bytes remaining and a piece of 25, 10 go out and the other 15
                // meet Done.
                const auto take =
                    static_cast<std::size_t>(std::min<std::uint64_t>(m_remaining, bytes.size()));
                out.append(bytes.data(), take);
                bytes.remove_prefix(take);
                m_remaining -= take;
                if (m_remaining == 0) {
                    Finish();
                }
            } else {
                out.append(bytes.data(), bytes.size());
                bytes = {};
            }
            break;
        case State::ChunkSize:
        case State::Trailer:
            bytes.remove_prefix(FeedChunkLine(bytes));
            break;
        case State::ChunkData: {
            const auto take =
                static_cast<std::size_t>(std::min<std::uint64_t>(m_remaining, bytes.size()));
            out.append(bytes.data(), take);
            bytes.remove_prefix(take);
            m_remaining -= take;
            if (m_remaining == 0) {
                m_state = State::ChunkDataEnd;
            }
            break;
        }
        case State::ChunkDataEnd:
        case State::ChunkDataLf: {
            // CR and LF may arrive in separate pieces, so one byte is taken per turn and the state
            // remembers the CR. A bare LF is accepted; a second CR or another byte ends the
            // message.
            const char c = bytes.front();
            bytes.remove_prefix(1);
            if (c == '\n') {
                m_state = State::ChunkSize;
            } else if (c == '\r' && m_state == State::ChunkDataEnd) {
                m_state = State::ChunkDataLf;
            } else {
                StopMalformed();
            }
            break;
        }
        case State::Done:
            return;
        }
    }
}

// Returns how many bytes it took, so that Feed hands the rest of the piece to the state reached.
// The bytes are kept in m_header from the first one, because a prefix that fails late must still
// be given back: for "HTTX" the matched "HTT" goes out too.
std::size_t HttpResponseFramer::FeedHeader(std::string_view bytes, std::string& out) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        m_header += c;
        if (m_prefixMatched < kHttpPrefixLength) {
            const bool leadingBlankLine = m_prefixMatched == 0 && (c == '\r' || c == '\n');
            if (!leadingBlankLine) {
                if (c != kHttpPrefix[m_prefixMatched]) {
                    StartRawBody(out); // not a status line: the page comes as it is
                    return i + 1;
                }
                ++m_prefixMatched;
            }
        }
        if (c == '\n') {
            const std::string_view line = StripCr(
                std::string_view(m_header).substr(m_lineStart, m_header.size() - 1 - m_lineStart));
            m_lineStart = m_header.size();
            // Without the prefix test, a blank line in front of the status line would count as the
            // end of the header.
            if (line.empty() && m_prefixMatched > 0) {
                FinishHeader(out);
                return i + 1;
            }
        }
        // Tested after the blank line, so a header whose last byte just reaches the limit is still
        // framed.
        if (m_header.size() >= kMaxHeaderBytes) {
            StartRawBody(out);
            return i + 1;
        }
    }
    return bytes.size();
}

void HttpResponseFramer::FinishHeader(std::string& out) {
    std::string_view statusLine = m_header;
    while (!statusLine.empty() && (statusLine.front() == '\r' || statusLine.front() == '\n')) {
        statusLine.remove_prefix(1);
    }
    statusLine = StripCr(statusLine.substr(0, statusLine.find('\n')));
    const auto status = ParseStatusLine(statusLine);
    if (!status) {
        StartRawBody(out);
        return;
    }
    if (*status >= 100 && *status < 200 && *status != 101) {
        // Interim response: the real one follows on the same connection.
        m_header.clear();
        // The state stays Header and m_status stays unset, so the next bytes are matched against
        // "HTTP/" afresh, as at the start.
        m_lineStart = 0;
        m_prefixMatched = 0;
        return;
    }
    m_status = *status;
    // The framing fields point into m_header: decide before the header is handed on.
    const FramingFields fields = ReadFramingFields(m_header);
    std::optional<std::uint64_t> length;
    // Transfer-Encoding outranks Content-Length: when both are present the length is not even
    // parsed, and a bad one does not make the response malformed.
    if (!fields.hasTransferEncoding && !fields.contentLengths.empty()) {
        length = ParseContentLength(fields.contentLengths);
    }
    out += m_header;
    // Swapping with a temporary gives up the buffer as well as the text. The views in
    // fields.contentLengths dangle from here on; below, only whether the list is empty may be
    // asked.
    std::string().swap(m_header);

    // Decided before the length fields are looked at: a 304 with "Content-Length: 500" is complete
    // here and does not wait for 500 bytes.
    if (m_status == 204 || m_status == 304) {
        m_framing = BodyFraming::None;
        Finish();
    } else if (m_status == 101) {
        m_framing = BodyFraming::UntilClose;
        m_state = State::Body;
    } else if (fields.hasTransferEncoding) {
        // A coding other than chunked last leaves only the close to end the body.
        if (fields.lastTransferCoding == "chunked") {
            m_framing = BodyFraming::Chunked;
            m_state = State::ChunkSize;
        } else {
            m_framing = BodyFraming::UntilClose;
            m_state = State::Body;
        }
    } else if (!fields.contentLengths.empty()) {
        if (length) {
            m_framing = BodyFraming::ContentLength;
            m_remaining = *length;
            if (m_remaining == 0) {
                Finish();
            } else {
                m_state = State::Body;
            }
        } else {
            m_malformed = true;
            m_framing = BodyFraming::UntilClose;
            m_state = State::Body;
        }
    } else {
        m_framing = BodyFraming::UntilClose;
        m_state = State::Body;
    }
}

// Needs m_header still filled, since the bytes gathered so far go out here ahead of the body.
void HttpResponseFramer::StartRawBody(std::string& out) {
    m_malformed = true;
    out += m_header;
    std::string().swap(m_header);
    m_framing = BodyFraming::UntilClose;
    m_state = State::Body;
}

// Returns the bytes taken, LF included. m_line keeps the line without its LF but with its CR,
// which counts towards kMaxLineBytes. A size line split into "1" and "A\r\n" is joined to "1A\r"
// before it is read.
std::size_t HttpResponseFramer::FeedChunkLine(std::string_view bytes) {
    const auto lf = bytes.find('\n');
    const std::size_t piece = lf == std::string_view::npos ? bytes.size() : lf;
    if (m_line.size() + piece > kMaxLineBytes) {
        StopMalformed();
        return bytes.size();
    }
    m_line.append(bytes.data(), piece);
    if (lf == std::string_view::npos) {
        return bytes.size();
    }
    if (m_state == State::ChunkSize) {
        ChunkSizeLineDone();
    } else {
        TrailerLineDone();
    }
    return lf + 1;
}

void HttpResponseFramer::ChunkSizeLineDone() {
    std::string_view line = TrimBlanks(StripCr(m_line));
    std::uint64_t size = 0;
    std::size_t digits = 0;
    while (digits < line.size() && HexValue(line[digits]) >= 0) {
        if (size > kMaxBodyLength) {
            StopMalformed();
            return;
        }
        // "1A;name=x" gives 1, then 1 * 16 + 10 = 26, and the loop stops at the semicolon.
        size = size * 16 + static_cast<std::uint64_t>(HexValue(line[digits]));
        ++digits;
    }
    line.remove_prefix(digits);
    // Only white space or a chunk extension may follow the size.
    if (digits == 0 || size > kMaxBodyLength ||
        (!line.empty() && !IsBlank(line.front()) && line.front() != ';')) {
        StopMalformed();
        return;
    }
    m_line.clear();
    m_remaining = size;
    // Size 0 marks the last chunk, which has no data. Sent to ChunkData, it would be taken for an
    // ordinary chunk and the message would not end.
    m_state = size == 0 ? State::Trailer : State::ChunkData;
}

// An empty line ends the message, so "0\r\n\r\n" finishes without trailer fields; other lines are
// discarded.
void HttpResponseFramer::TrailerLineDone() {
    const bool last = StripCr(m_line).empty();
    m_line.clear();
    if (last) {
        Finish();
    }
}

// Finish sets m_complete here too, so Complete() alone does not tell a whole body from one cut
// short; Malformed() does.
void HttpResponseFramer::StopMalformed() {
    m_malformed = true;
    m_line.clear();
    Finish();
}

// A body cut short stays incomplete: with 60 of 100 Content-Length bytes received, or between
// chunks, Complete() remains false. A partial line in m_line is not returned, being framing and
// not page text. A second call returns an empty string.
std::string HttpResponseFramer::Close() {
    std::string out;
    if (m_state == State::Header) {
        out.swap(m_header);
    }
    if (m_state == State::Body && m_framing == BodyFraming::UntilClose) {
        m_complete = true;
    }
    m_state = State::Done;
    return out;
}

void HttpResponseFramer::Finish() {
    m_state = State::Done;
    m_complete = true;
}

} // namespace qa
