// The connection dialog's "使用SSL" box and its port: the usual plain and TLS ports swap,
// any other port the user typed stays.
#pragma once

namespace irc {

inline constexpr int kPlainIrcPort = 6667;
inline constexpr int kTlsIrcPort = 6697;

// The port after the box was ticked (tls true) or unticked: ticking turns 6667 into 6697,
// unticking turns 6697 into 6667; every other port is left as it is.
int PortAfterTlsToggle(int port, bool tls);

} // namespace irc
