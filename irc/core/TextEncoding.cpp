/*
 * Picks the GBK or UTF-8 routine of the shared codec for walking text, and chooses the encoding in
 * which text is read or sent.
 */
#include "TextEncoding.h"

#include "core/Codec.h"

#include <optional>
#include <utility>

namespace irc {

std::size_t CharLength(std::string_view text, std::size_t pos, TextEncoding encoding) {
    return encoding == TextEncoding::Gbk ? ornex::text::GbkCharLength(text, pos)
                                         : ornex::text::Utf8CharLength(text, pos);
}

std::size_t PrefixLength(std::string_view text, std::size_t maxBytes, TextEncoding encoding) {
    return encoding == TextEncoding::Gbk ? ornex::text::GbkPrefixLength(text, maxBytes)
                                         : ornex::text::Utf8PrefixLength(text, maxBytes);
}

TextEncoding IncomingEncoding(std::string_view text) {
    return ornex::text::IsValidUtf8(text) ? TextEncoding::Utf8 : TextEncoding::Gbk;
}

OutgoingText EncodeOutgoing(std::string_view utf8, TextEncoding encoding, std::string_view names) {
    if (encoding == TextEncoding::Gbk) {
        // The lossless conversion comes first; it yields nothing when GBK lacks a character of the
        // text.
        if (std::optional<std::string> gbk = ornex::text::Utf8ToWholeGbk(utf8))
            return {std::move(*gbk), TextEncoding::Gbk};
        if (!ornex::text::IsAscii(names))
            return {ornex::text::Utf8ToGbk(utf8, ornex::text::Unmappable::QuestionMark),
                    TextEncoding::Gbk};
    }
    // A GBK connection also gets here, when the text does not fit GBK and names is ASCII, so
    // callers must go by the returned encoding.
    return {std::string(utf8), TextEncoding::Utf8};
}

} // namespace irc
