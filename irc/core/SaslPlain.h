// SASL PLAIN as IRC carries it: the credentials in base64, sent in AUTHENTICATE lines of at
// most 400 bytes of payload each.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace irc {

// The most payload bytes one AUTHENTICATE line carries; a payload that fills its last line
// exactly is followed by "AUTHENTICATE +" so the server knows it has ended.
inline constexpr std::size_t kAuthenticateChunk = 400;

// RFC 4648 base64 with padding.
std::string Base64(std::string_view bytes);

// The AUTHENTICATE lines (CR LF ended) that carry payload: base64 in chunks of
// kAuthenticateChunk, an empty payload as "AUTHENTICATE +".
std::vector<std::string> AuthenticateLines(std::string_view payload);

// The PLAIN mechanism's message: authzid NUL authcid NUL password. The account is both the
// identity to act as and the one whose password it is.
std::string PlainCredentials(std::string_view account, std::string_view password);

} // namespace irc
