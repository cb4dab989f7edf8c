/*
 * Converts window text to GBK, with a shortcut for pure ASCII.
 */
#include "Gbk.h"

#include "core/Codec.h"

#include <algorithm>

namespace platform {

std::string ToGbk(const QString& text) {
    // ASCII has the same bytes in GBK, so such text needs no codec; empty text passes this test
    // too and returns an empty string.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
        const QByteArray ascii = text.toLatin1();
        return std::string(ascii.constData(), static_cast<std::size_t>(ascii.size()));
    }
    const QByteArray utf8 = text.toUtf8();
    return ornex::text::Utf8ToGbk(std::string_view(utf8.constData(), utf8.size()),
                                  ornex::text::Unmappable::QuestionMark);
}

} // namespace platform
