// Fixed texts that the IRC windows show, as GBK bytes (the panes decode GBK).
#pragma once

namespace irc {

// "  加入" (joined), put between nick and channel of a join notice.
inline constexpr const char kJoinedText[] = "  \xBC\xD3\xC8\xEB";
// "  退出频道\n" (left the channel), the text of every quit notice.
inline constexpr const char kQuitNoticeText[] = "  \xCD\xCB\xB3\xF6\xC6\xB5\xB5\xC0\n";

} // namespace irc
