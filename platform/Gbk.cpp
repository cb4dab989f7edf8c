#include "Gbk.h"

#include "core/Codec.h"

#include <algorithm>

namespace platform {

QString FromGbk(std::string_view bytes) {
    // Most lines on the wire are ASCII, which reads the same in GBK: no conversion at all.
    if (ornex::text::IsAscii(bytes))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const std::string utf8 = ornex::text::GbkToUtf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToGbk(const QString& text) {
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
        const QByteArray ascii = text.toLatin1();
        return std::string(ascii.constData(), static_cast<std::size_t>(ascii.size()));
    }
    const QByteArray utf8 = text.toUtf8();
    return ornex::text::Utf8ToGbk(std::string_view(utf8.constData(), utf8.size()),
                                  ornex::text::Unmappable::QuestionMark);
}

} // namespace platform
