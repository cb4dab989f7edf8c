// Splitting one received IRC line into its message tags, prefix, command and parameters
// (RFC 1459 grammar, with the IRCv3 "@" tag block in front).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace irc {

// One tag of a tag block: its key as sent (a vendor prefix "example.com/" and the client-only
// "+" are part of it) and its value with the escapes undone ("" for a tag without one).
struct MessageTag {
    std::string_view key;
    std::string value;
};

// Views into the line that was split; they live as long as the line's bytes.
struct IrcMessage {
    std::string_view line;     // the whole line as received, line end included
    std::string_view tags;     // after the leading "@" up to the first space; empty without "@"
    std::string_view untagged; // the line from its prefix (or command) on, line end included:
                               // what a server without message tags would have sent
    std::string_view prefix;   // after the leading ":" up to the first space; empty without ":"
    std::string_view command;  // the word after the prefix
    std::vector<std::string_view> params; // middle parameters, then the trailing one
    bool hasTrailing = false;             // the last parameter was opened by ":"
    std::string_view lineEnd;             // the CR and LF bytes that end the line

    // The value of the tag named key, escapes undone; nullopt when the line does not carry
    // it. Of a key sent twice the last one counts. The block is read only when asked, so
    // lines nobody asks about cost nothing more.
    std::optional<std::string> Tag(std::string_view key) const;
};

// Words are separated by runs of spaces (0x20 only). A line that begins with "@" has its tag
// block up to the first space. The trailing parameter is everything after the ":" that opens
// a parameter, spaces and "!" included, up to the line end. A line (after its tags) that does
// not begin with ":" has no prefix and begins with its command.
IrcMessage SplitIrcMessage(std::string_view line);

// Every tag of a tag block (without its "@") in the order sent, repeats included. Tags are
// separated by ";"; a key ends at the first "=".
std::vector<MessageTag> SplitTags(std::string_view tags);

// A tag value's escapes undone: "\:" is ";", "\s" a space, "\\" a backslash, "\r" and "\n"
// CR and LF; a backslash before any other character is dropped, and so is one at the end.
std::string UnescapeTagValue(std::string_view raw);

} // namespace irc
