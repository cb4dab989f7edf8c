// The windows' side of the text codec (core/Codec.h): QString to and from the GBK bytes of
// the IRC wire and the answer service.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace platform {

// Invalid or cut sequences become U+FFFD, one per bad byte; the rest is kept.
QString FromGbk(std::string_view bytes);

// Characters that GBK lacks become "?".
std::string ToGbk(const QString& text);

} // namespace platform
