// Form encoding of a question for the query string of the service request.
#pragma once

#include <string>
#include <string_view>

namespace qa {

// application/x-www-form-urlencoded: space becomes "+", A-Z a-z 0-9 * - . _ stay, every
// other byte (GBK lead and trail bytes included) becomes "%XX" with upper-case hex digits.
// So "1+1" and "AT&T" reach the service as the text the user wrote, not as extra parameters.
std::string EncodeQuery(std::string_view text);

} // namespace qa
