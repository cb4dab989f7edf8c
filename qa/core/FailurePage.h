// The browser window's own page for a question that brought no answer page: what happened,
// in a few words, and a link back to the home page, so the view is never left blank.
#pragma once

#include <string>
#include <string_view>

namespace qa {

// A small HTML page in GBK. what and homeLink are GBK text (escaped here), homeUrl the home
// page's address. The caller saves it as it saves answer pages, with their content policy.
std::string FailurePage(std::string_view what, std::string_view homeLink, std::string_view homeUrl);

} // namespace qa
