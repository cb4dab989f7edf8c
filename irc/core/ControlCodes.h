// Removing the formatting codes of IRC text before it is shown as plain text.
#pragma once

#include <string>
#include <string_view>

namespace irc {

// text without its formatting codes and NUL bytes:
// - 0x03 (mIRC colour) with up to two digits after it, and ",bg" with up to two digits when
//   a digit follows the comma (a comma without a digit after it is text and stays);
// - 0x04 with up to two digits after it: older versions of this program began every line
//   with 0x04 "12", so those two digits are part of the code, not of the text;
// - bold 0x02, italic 0x1D, underline 0x1F, strike-through 0x1E, monospace 0x11,
//   reverse 0x16 and reset 0x0F;
// - NUL, skipped: it never ends the text.
// Every other byte is kept. The codes and digits are ASCII, which is never part of a GBK or
// UTF-8 multi-byte character, so the bytes are walked one by one for both encodings.
std::string StripControlCodes(std::string_view text);

} // namespace irc
