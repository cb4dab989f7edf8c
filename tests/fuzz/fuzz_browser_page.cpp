// The page processing of the browser window's worker: the response framed read by read, the
// page text gathered (header as leading spaces, a NUL ending what its read adds), then the
// fixed tail and the back-link items cut off.
//
// Input: the bytes of the connection, in random reads of at most 1023 bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "HttpChecks.h"
#include "qa/core/BrowserPage.h"
#include "qa/core/QaSettings.h"

namespace {

bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The finished page, by another route: trailing white space off, the tail off, then every
// back-link item taken out while scanning left to right.
std::string Finish(std::string_view page) {
    while (!page.empty() && IsWhite(page.back())) {
        page.remove_suffix(1);
    }
    page = page.substr(
        0, page.size() > qa::QA_PAGE_TAIL_BYTES ? page.size() - qa::QA_PAGE_TAIL_BYTES : 0);
    const std::string_view item = qa::QA_BACKLINK_ITEM;
    std::string out;
    for (std::size_t i = 0; i < page.size();) {
        if (page.substr(i, item.size()) == item) {
            i += item.size();
        } else {
            out += page[i++];
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsView(data, size);
    std::minstd_rand rng = fuzz::RngFor(input);
    const fuzz::Framed framed = fuzz::FrameResponse(fuzz::SplitReads(input, 1023, rng));

    qa::BrowserPageBuilder builder;
    for (const std::string& piece : framed.pieces) {
        builder.Append(piece);
    }
    const std::string page = builder.TakePage();

    // Offsets before the first "<" stay: the header and anything before the markup become
    // spaces, NULs included. After it, a NUL ends its piece and never reaches the page.
    const std::size_t tag = framed.text.find('<');
    FUZZ_CHECK(page.find('<') == tag);
    FUZZ_CHECK(page.find_first_not_of(' ') == tag ||
               (tag == std::string::npos && page.size() == framed.text.size()));
    FUZZ_CHECK(page.find('\0') == std::string::npos);
    FUZZ_CHECK(page.size() <= framed.text.size());
    if (framed.text.find('\0', tag == std::string::npos ? framed.text.size() : tag) ==
        std::string::npos) {
        // Without a NUL in the markup, the page is the text from its first "<" on.
        FUZZ_CHECK(tag == std::string::npos ? page == std::string(framed.text.size(), ' ')
                                            : page.substr(tag) == framed.text.substr(tag));
    }

    const std::string finished = qa::FinishBrowserPage(page);
    FUZZ_CHECK(finished == Finish(page));
    FUZZ_CHECK(finished.size() + qa::QA_PAGE_TAIL_BYTES <= page.size() || finished.empty());
    return 0;
}
