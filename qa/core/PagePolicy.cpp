#include "qa/core/PagePolicy.h"

#include "core/Text.h"

#include <algorithm>

namespace qa {
namespace {

// Where the policy goes: after white space and a doctype at the start, else at the start.
std::size_t InsertionPoint(std::string_view page) {
    const std::size_t pos = std::min(page.find_first_not_of(ornex::text::kWhiteSpace), page.size());
    if (!ornex::text::StartsWithAsciiNoCase(page.substr(pos), "<!doctype"))
        return 0;
    const std::size_t end = page.find('>', pos);
    return end == std::string_view::npos ? 0 : end + 1;
}

} // namespace

std::string WithContentPolicy(std::string_view page) {
    const std::size_t at = InsertionPoint(page);
    std::string result;
    result.reserve(page.size() + kPageContentPolicy.size() + 64);
    result.append(page.substr(0, at));
    result.append("<meta http-equiv=\"Content-Security-Policy\" content=\"");
    result.append(kPageContentPolicy);
    result.append("\">");
    result.append(page.substr(at));
    return result;
}

} // namespace qa
