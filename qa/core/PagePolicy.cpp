#include "qa/core/PagePolicy.h"

#include <cctype>

namespace qa {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

// Where the policy goes: after white space and a doctype at the start, else at the start.
std::size_t InsertionPoint(std::string_view page) {
    std::size_t pos = 0;
    while (pos < page.size() && std::isspace(static_cast<unsigned char>(page[pos])))
        ++pos;
    if (!StartsWithNoCase(page.substr(pos), "<!doctype"))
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
