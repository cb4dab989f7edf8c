// Reduces an answer page, read by read, to one line of plain text for the channel.
#pragma once

#include <string>
#include <string_view>

namespace qa {

// The extraction table: everything before the first "<" and everything from a "<" to the
// next ">" is dropped; in text, TAB is dropped, the first line-break byte (CR or LF) after
// an output byte becomes " ", the second ",", further ones nothing, until another byte is
// output; every other byte, ">" included, is output as it is. State and flags carry over
// from one Feed to the next, so a tag or a CR LF split between reads is handled whole.
//
// NUL: every byte of a read goes through the table, so the state and flags always follow
// all bytes received. A NUL that the table outputs (one in text) ends what that read adds:
// its own output and the bytes after it in the same read are not part of the result, as
// for a text appended as a NUL-terminated string. A NUL before the first tag or inside a
// tag is dropped like any byte there. A read never yields more bytes than it holds.
// Pure; no I/O.
class AnswerExtractor {
public:
    std::string Feed(std::string_view read);

private:
    enum class State { BeforeFirstTag, InTag, InText };

    State m_state = State::BeforeFirstTag;
    bool m_break = false; // a line-break byte came since the last output byte
    bool m_comma = false; // the comma of the present run of line breaks has been written
};

} // namespace qa
