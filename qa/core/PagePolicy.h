// The content policy every page of the browser window carries.
//
// Answer pages are remote content saved to a local file, so the web view would give them a
// local file's rights. The policy lets a page use only its own inline style and pictures from
// local files or data: addresses; it cannot run script, load frames, fonts, objects or
// remote resources, connect anywhere, or submit forms. Pure; no I/O.
#pragma once

#include <string>
#include <string_view>

namespace qa {

// The value of the Content-Security-Policy the pages carry.
inline constexpr std::string_view kPageContentPolicy =
    "default-src 'none'; img-src data:; style-src 'unsafe-inline'; form-action 'none'; "
    "base-uri 'none'";

// The page with the policy as a <meta> element in front of all its content (after a leading
// doctype, which must stay first to keep the page out of quirks mode). A policy the page
// brings itself can only narrow this one further.
std::string WithContentPolicy(std::string_view page);

} // namespace qa
