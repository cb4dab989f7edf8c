// The windows' side of the text codec (core/Codec.h): a QString as the GBK bytes of the IRC
// wire and the answer service.
#pragma once

#include <QString>

#include <string>

namespace platform {

// Characters that GBK lacks become "?".
std::string ToGbk(const QString& text);

} // namespace platform
