// The lines of the chat commands that the registration and channel builders do not cover:
// PART, QUIT, TOPIC, WHOIS, CTCP ACTION, a raw line, and JOIN of several channels. Each line is
// at most kMaxWireLine bytes with its CR LF; none is built from a value that holds CR, LF or
// NUL. A name (channel, nick) is never cut: a line it does not fit is not built. A free text
// (a reason, a topic) is cut between characters of its encoding to fit.
#pragma once

#include "ChannelName.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TextEncoding.h"

namespace irc {

// "PART " + channels [+ " :" + reason].
std::optional<std::string> BuildPartLine(std::string_view channels, std::string_view reason,
                                         TextEncoding encoding);
// "QUIT" [+ " :" + reason].
std::optional<std::string> BuildQuitLine(std::string_view reason, TextEncoding encoding);
// "TOPIC " + channel: asks for the topic. With a topic: "TOPIC " + channel + " :" + topic.
std::optional<std::string> BuildTopicLine(std::string_view channel,
                                          std::optional<std::string_view> topic,
                                          TextEncoding encoding);
// "WHOIS " + nick.
std::optional<std::string> BuildWhoisLine(std::string_view nick);
// line as typed + CR LF; nullopt when it is empty, holds a line break or is too long.
std::optional<std::string> BuildRawLine(std::string_view line);
// "PRIVMSG " + target + " :\1ACTION " + piece + "\1", one line per piece: a long action is
// split between characters so that each line leaves room for the server's relay prefix, as
// channel texts do. No line when the target does not leave room for text.
std::vector<std::string> BuildActionLines(std::string_view target, std::string_view action,
                                          TextEncoding encoding);

// The JOIN lines for channels, as few as fit the JOIN line buffer: "JOIN #a,#b key1,key2"
// (channels with keys come first, as the protocol pairs keys with channels in order). Empty
// when one channel with its key does not fit one line on its own.
std::vector<std::string> BuildJoinLines(const std::vector<ChannelKey>& channels);

} // namespace irc
