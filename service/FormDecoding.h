// Decoding of application/x-www-form-urlencoded query strings, byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace answerd {

// "+" becomes a space and "%XX" the byte XX; a "%" not followed by two hex digits stays as it
// is, so no input is ever refused. The result holds raw bytes (GBK for our clients).
std::string FormDecode(std::string_view text);

// The decoded value of the first parameter named key in a query string such as
// "a=1&query=what+is+x%3F"; nullopt when no parameter has that name. A parameter without "="
// has an empty value.
std::optional<std::string> QueryParameter(std::string_view query, std::string_view key);

} // namespace answerd
