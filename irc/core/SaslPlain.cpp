/*
 * Prepares a SASL PLAIN login: PlainCredentials builds the raw message, which AuthenticateLines
 * takes as payload, encodes with Base64 and cuts into lines.
 */
#include "SaslPlain.h"

#include <cstdint>

namespace irc {

std::string Base64(std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    encoded.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Through unsigned char, because a negative char would set the high bits and spoil the
        // group.
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (left > 1)
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (left > 2)
            group |= static_cast<unsigned char>(bytes[i + 2]);
        encoded += kAlphabet[(group >> 18) & 63];
        encoded += kAlphabet[(group >> 12) & 63];
        // Missing bytes become padding: "M" alone gives "TQ==".
        encoded += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        encoded += left > 2 ? kAlphabet[group & 63] : '=';
    }
    return encoded;
}

std::vector<std::string> AuthenticateLines(std::string_view payload) {
    const std::string encoded = Base64(payload);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < encoded.size(); at += kAuthenticateChunk)
        lines.push_back("AUTHENTICATE " + encoded.substr(at, kAuthenticateChunk) + "\r\n");
    // Zero counts as a multiple too, so an empty payload gives just this line; 300 bytes encode to
    // 400 and give a full line, then this one.
    if (encoded.size() % kAuthenticateChunk == 0)
        lines.push_back("AUTHENTICATE +\r\n");
    return lines;
}

std::string PlainCredentials(std::string_view account, std::string_view password) {
    std::string message(account);
    // Added as a char, since the literal "\0" would append nothing.
    message += '\0';
    message += account;
    message += '\0';
    message += password;
    return message;
}

} // namespace irc
