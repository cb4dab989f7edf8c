/*
 * Turns the bytes at the start of a connection buffer into a request with its fields, and answers
 * questions about those fields. parseRequestHead cuts the buffer into lines, gives the first to
 * parseRequestLine and the others to parseField, and after the empty line lets checkFraming judge
 * the fields together. The first status other than Complete ends the parse. No state is kept
 * between calls, so a longer buffer is parsed again from its start.
 */
#include "HttpRequest.h"

namespace answerd {

namespace {

// Folds ASCII letters only and ignores the locale, so bytes from 0x80 up compare exactly.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// RFC 9110 tchar.
bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
        return true;
    default:
        return false;
    }
}

bool isToken(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

// The cast matters where char is signed: a byte such as 0xE4 would be negative, compare below 0x20
// and count as a control character.
bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

std::string_view trimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Request target: visible ASCII, and bytes from 0x80 up, which older clients send raw.
bool isTargetText(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text) {
        if (isControl(c) || c == ' ')
            return false;
    }
    return true;
}

// Needs exactly two spaces, so "GET  / HTTP/1.1" with a doubled space is a bad request. The
// request is written only after every check has passed.
HeadStatus parseRequestLine(std::string_view line, HttpRequest& request) {
    const std::size_t firstSpace = line.find(' ');
    if (firstSpace == std::string_view::npos)
        return HeadStatus::BadRequest;
    const std::size_t secondSpace = line.find(' ', firstSpace + 1);
    if (secondSpace == std::string_view::npos ||
        line.find(' ', secondSpace + 1) != std::string_view::npos)
        return HeadStatus::BadRequest;
    const std::string_view method = line.substr(0, firstSpace);
    const std::string_view target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    const std::string_view version = line.substr(secondSpace + 1);
    if (!isToken(method) || !isTargetText(target))
        return HeadStatus::BadRequest;
    if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || version[6] != '.' ||
        version[5] < '0' || version[5] > '9' || version[7] < '0' || version[7] > '9')
        return HeadStatus::BadRequest;
    // The shape was checked above, so "HTTP/2.0" gets the version status while "HTTP/1" is a bad
    // request. Any minor digit is accepted: "HTTP/1.1" stores 1.
    if (version[5] != '1')
        return HeadStatus::VersionNotSupported;
    request.method = std::string(method);
    request.target = std::string(target);
    request.minorVersion = version[7] - '0';
    return HeadStatus::Complete;
}

HeadStatus parseField(std::string_view line, HttpRequest& request) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return HeadStatus::BadRequest;
    // No white space before the colon, and no obsolete line folding (a line that starts with
    // white space): both are rejected, as RFC 9112 asks of servers.
    const std::string_view name = line.substr(0, colon);
    // The token check enforces this: "Host : x" has a space in its name, and ":x" has an empty
    // one.
    if (!isToken(name))
        return HeadStatus::BadRequest;
    const std::string_view value = trimSpaces(line.substr(colon + 1));
    // A tab inside the value is allowed. Bytes from 0x80 up pass and are stored unchanged.
    for (char c : value) {
        if (isControl(c) && c != '\t')
            return HeadStatus::BadRequest;
    }
    request.fields.emplace_back(std::string(name), std::string(value));
    return HeadStatus::Complete;
}

// Decides where the body ends, which needs all fields at once. Without Content-Length it returns
// Complete and leaves contentLength untouched.
HeadStatus checkFraming(HttpRequest& request) {
    std::optional<std::string_view> length;
    std::size_t hosts = 0;
    for (const auto& [name, value] : request.fields) {
        if (equalsIgnoringCase(name, "Transfer-Encoding"))
            return HeadStatus::NotImplemented;
        if (equalsIgnoringCase(name, "Host"))
            ++hosts;
        if (!equalsIgnoringCase(name, "Content-Length"))
            continue;
        // Repeated lengths must match as text: "5" twice is accepted, "5" with "05" is refused.
        // Taking either of two different lengths could put the start of the next request in the
        // wrong place.
        if (length && *length != value)
            return HeadStatus::BadRequest;
        length = value;
    }
    // HTTP/1.1 needs exactly one Host field. HTTP/1.0 may omit it, but the next check still
    // refuses two.
    if (request.minorVersion >= 1 && hosts != 1)
        return HeadStatus::BadRequest;
    if (hosts > 1)
        return HeadStatus::BadRequest;
    if (!length)
        return HeadStatus::Complete;
    // Fifteen digits stay below 10^15, so the sum below cannot overflow a 64-bit size_t. Signs,
    // and lists such as "5, 5", fail the digit check.
    if (length->empty() || length->size() > 15)
        return HeadStatus::BadRequest;
    std::size_t value = 0;
    for (char c : *length) {
        if (c < '0' || c > '9')
            return HeadStatus::BadRequest;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    request.contentLength = value;
    return HeadStatus::Complete;
}

} // namespace

// Returns the first field of that name, ignoring case. The view points into this request's own
// string, so it must not outlive the request or a change to its fields.
std::optional<std::string_view> HttpRequest::field(std::string_view name) const {
    for (const auto& [fieldName, value] : fields) {
        if (equalsIgnoringCase(fieldName, name))
            return std::string_view(value);
    }
    return std::nullopt;
}

bool HttpRequest::keepAlive() const {
    bool close = false;
    bool keep = false;
    for (const auto& [name, value] : fields) {
        if (!equalsIgnoringCase(name, "Connection"))
            continue;
        std::string_view options = value;
        while (!options.empty()) {
            const std::size_t comma = options.find(',');
            // With no comma left, comma is npos and substr takes the whole rest; options then
            // becomes empty, which ends the loop.
            const std::string_view option = trimSpaces(options.substr(0, comma));
            close = close || equalsIgnoringCase(option, "close");
            keep = keep || equalsIgnoringCase(option, "keep-alive");
            options =
                comma == std::string_view::npos ? std::string_view() : options.substr(comma + 1);
        }
    }
    if (close)
        return false;
    return minorVersion >= 1 || keep;
}

// Incomplete means the caller should read more and call again with the longer buffer. The limit
// counts from the start of the buffer, so skipped empty lines use it up too.
ParsedHead parseRequestHead(std::string_view buffer, std::size_t maxHeadBytes) {
    ParsedHead parsed;
    std::size_t pos = 0;
    // Skip empty lines before the request line (a client may send CR LF after a body).
    while (true) {
        if (buffer.substr(pos, 2) == "\r\n")
            pos += 2;
        else if (buffer.substr(pos, 1) == "\n")
            pos += 1;
        else
            break;
    }

    bool requestLine = true;
    while (true) {
        const std::size_t lf = buffer.find('\n', pos);
        // With a limit of 100, an unfinished line in a 100-byte buffer is Incomplete and in a
        // 101-byte buffer TooLarge, so a client that never ends its line cannot make the buffer
        // grow forever.
        if (lf == std::string_view::npos) {
            parsed.status =
                buffer.size() > maxHeadBytes ? HeadStatus::TooLarge : HeadStatus::Incomplete;
            return parsed;
        }
        // A large buffer may hold body bytes as well, so when a line end is found its own position
        // is measured, not the buffer size.
        if (lf + 1 > maxHeadBytes) {
            parsed.status = HeadStatus::TooLarge;
            return parsed;
        }
        std::string_view line = buffer.substr(pos, lf - pos);
        // A line may end in CR LF or LF alone. Only one CR is removed, so any other is caught by
        // the check below.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos = lf + 1;
        if (line.find('\r') != std::string_view::npos ||
            line.find('\0') != std::string_view::npos) {
            parsed.status = HeadStatus::BadRequest;
            return parsed;
        }
        if (line.empty()) {
            if (requestLine) {
                parsed.status = HeadStatus::BadRequest;
                return parsed;
            }
            break;
        }
        const HeadStatus status =
            requestLine ? parseRequestLine(line, parsed.request) : parseField(line, parsed.request);
        if (status != HeadStatus::Complete) {
            parsed.status = status;
            return parsed;
        }
        requestLine = false;
    }
    parsed.status = checkFraming(parsed.request);
    // The offset just after the empty line, where the body starts. It is set even when
    // checkFraming refuses the request, but not on the earlier returns.
    parsed.headBytes = pos;
    return parsed;
}

} // namespace answerd
