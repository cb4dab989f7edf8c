// Turns the page text of a response into the answer page that the browser window shows.
#pragma once

#include <string>
#include <string_view>

namespace qa {

// Gathers the page text piece by piece (one piece per read). Until the first "<" of the
// whole text, every byte becomes a space, so the status line and header stay as leading
// spaces and the page keeps its byte offsets. Then the piece is taken up to its first NUL:
// a NUL ends what that piece adds. NULs before the first "<" have become spaces by then
// and end nothing. Pure; no I/O.
class BrowserPageBuilder {
public:
    void Append(std::string_view piece);

    const std::string& Page() const { return m_page; }
    std::string TakePage() { return std::move(m_page); }

private:
    bool m_tagSeen = false;
    std::string m_page;
};

// Removes trailing white space (space and the bytes 9 to 13), then the service's fixed
// tail of QA_PAGE_TAIL_BYTES (a shorter text becomes empty), then every QA_BACKLINK_ITEM,
// found left to right without overlap. In this order: the tail is counted after the white
// space has gone and before the back-link item is removed.
std::string FinishBrowserPage(std::string page);

} // namespace qa
