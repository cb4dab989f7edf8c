#include "Gbk.h"

#include "core/Codec.h"

namespace platform {

QString FromGbk(std::string_view bytes) {
    const std::string utf8 = ornex::text::GbkToUtf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToGbk(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return ornex::text::Utf8ToGbk(std::string_view(utf8.constData(), utf8.size()),
                                  ornex::text::Unmappable::QuestionMark);
}

} // namespace platform
