// A channel answer as text: what the extractor kept of the page, read back into characters.
#pragma once

#include <string>
#include <string_view>

namespace qa {

// The answer's GBK bytes as UTF-8. The page writes each character GBK lacks as a numeric
// character reference ("S&#227;o Paulo") and escapes "&", "<", ">" and '"' ("AT&amp;T"); those
// become the characters again, so that a connection that can send them shows the answer as
// the service gave it. A reference to a control character, to no character, or one not
// written whole, stays as it is. A byte that is not GBK becomes U+FFFD.
std::string AnswerToUtf8(std::string_view gbk);

} // namespace qa
