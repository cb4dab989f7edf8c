// Running the HTTP response framer as the question workers do, and what it gave.
#pragma once

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "qa/core/HttpResponseFramer.h"

namespace fuzz {

struct Framed {
    std::vector<std::string> pieces; // page text of each read, then of the close
    std::string text;                // all pieces together
    bool complete = false;
    bool malformed = false;
    qa::HttpResponseFramer::BodyFraming framing = qa::HttpResponseFramer::BodyFraming::Pending;
    int status = 0;
};

// Feeds the reads to a framer as ReadFramedResponse does: it stops reading when the response
// is complete, and otherwise takes what Close() gives at the end of the bytes.
Framed FrameResponse(const std::vector<std::string_view>& reads);

// Length of the header at the start of text: up to and including the first empty line after
// the status line (leading blank lines included); npos when it has none.
std::size_t HeaderLength(std::string_view text);

} // namespace fuzz
