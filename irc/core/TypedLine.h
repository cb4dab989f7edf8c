// A line as the user typed it (UTF-8, as the input line holds it) read as a chat command in the
// bytes its wire lines go out in.
#pragma once

#include <string_view>

#include "ChatCommand.h"

namespace irc {

// Reads typed as ParseChatCommand does. context names the own nick and the window in wire
// bytes; context.encoding is the connection's.
// - A UTF-8 connection reads and sends the line as it is.
// - A GBK connection reads it in GBK when GBK has every character of it. Otherwise the line
//   (plain text or a command) goes in UTF-8, which other clients read as UTF-8, so that its
//   text (a message, an action, a reason, a topic) loses nothing: provided every wire line it
//   sends has only ASCII before its trailing text (command, target nick or channel, keys), as
//   those are the same bytes in both encodings. A name must reach the server as the bytes it
//   knows, so a command that names anything in other than ASCII is read in GBK, with "?" for
//   what GBK lacks.
// The result's encoding says which was chosen: its lines and shown texts are in it, the line
// length limits and the splitting of long texts counted in its bytes.
ChatCommand ParseTypedLine(std::string_view typed, const CommandContext& context);

} // namespace irc
