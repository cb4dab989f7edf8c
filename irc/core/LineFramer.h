// Cutting the byte stream of the connection into complete lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace irc {

// Each read of the connection is handed to Feed; it returns the lines that are now complete and
// keeps the unfinished tail in front of the next read.
// - A line ends with LF and keeps it, with the CR before it: "...\r\n". A bare CR is no line end.
// - IRC lines hold no NUL. A NUL ends what is kept of its line: the bytes after it up to the LF
//   are dropped, the line end is kept, so "hi\0x\r\n" gives "hi\r\n".
// - Memory is bounded: of a line with more than kMaxLineBytes - 2 bytes before its line end the
//   first kMaxLineBytes - 2 are kept, the rest up to the LF is dropped, and the line is delivered
//   cut, with its line end. An unfinished tail never holds more than kMaxLineBytes - 2 bytes.
class LineFramer {
public:
    static constexpr std::size_t kMaxRead = 1023;       // bytes asked for by each read
    static constexpr std::size_t kMaxLineBytes = 65536; // longest line delivered, line end incl.

    std::vector<std::string> Feed(std::string_view read);

    // Bytes kept of the unfinished line.
    std::size_t PendingBytes() const { return m_strTail.size(); }
    // Forgets the unfinished line (a new connection).
    void Reset();

private:
    std::string m_strTail;
    bool m_bDropping = false;  // dropping the rest of the current line up to its LF
    bool m_bDroppedCR = false; // the last byte dropped was CR
};

} // namespace irc
