/*
 * Collects the pieces of a response into one text with everything before the first tag blanked
 * out, then cuts the fixed tail and the back-link items from the whole.
 */
#include "qa/core/BrowserPage.h"

#include "qa/core/QaSettings.h"

namespace qa {

void BrowserPageBuilder::Append(std::string_view piece) {
    // A first piece "OK", CR, LF, "<p>" gives blanked = 4: four spaces, then the tag. Once
    // m_tagSeen is set, blanked stays 0 for later pieces.
    std::size_t blanked = 0;
    if (!m_tagSeen) {
        const auto lt = piece.find('<');
        m_tagSeen = lt != std::string_view::npos;
        blanked = m_tagSeen ? lt : piece.size();
        m_page.append(blanked, ' ');
    }
    const std::string_view rest = piece.substr(blanked);
    m_page.append(rest.substr(0, rest.find('\0')));
}

std::string FinishBrowserPage(std::string page) {
    std::size_t end = page.size();
    while (end > 0 && (page[end - 1] == ' ' || (page[end - 1] >= '\t' && page[end - 1] <= '\r'))) {
        --end;
    }
    // Compared before subtracting, since an unsigned end would wrap around for a text shorter than
    // the tail.
    end = end > QA_PAGE_TAIL_BYTES ? end - QA_PAGE_TAIL_BYTES : 0;
    page.resize(end);

    const std::string_view item = QA_BACKLINK_ITEM;
    std::string result;
    result.reserve(page.size());
    std::size_t from = 0;
    for (auto at = page.find(item); at != std::string::npos; at = page.find(item, from)) {
        result.append(page, from, at - from);
        from = at + item.size();
    }
    result.append(page, from, std::string::npos);
    return result;
}

} // namespace qa
