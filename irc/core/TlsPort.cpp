/*
 * Swaps the two usual ports to match tls; repeating a call changes nothing.
 */
#include "TlsPort.h"

namespace irc {

int PortAfterTlsToggle(int port, bool tls) {
    if (tls && port == kPlainIrcPort) {
        return kTlsIrcPort;
    }
    if (!tls && port == kTlsIrcPort) {
        return kPlainIrcPort;
    }
    return port;
}

} // namespace irc
