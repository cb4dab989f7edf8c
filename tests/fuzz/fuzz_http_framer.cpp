// The HTTP response framing of both question workers, fed whatever a service may send.
//
// Input: the bytes of the connection. They are framed read at once, in random reads of at
// most 1023 bytes, and byte by byte: the page text and the verdicts must be the same.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "HttpChecks.h"

using Framing = qa::HttpResponseFramer::BodyFraming;

namespace {

bool SameResult(const fuzz::Framed& a, const fuzz::Framed& b) {
    return a.text == b.text && a.complete == b.complete && a.malformed == b.malformed &&
           a.framing == b.framing && a.status == b.status;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The value of the first Content-Length field of a header, as a number; -1 when unreadable.
long long DeclaredLength(std::string_view header) {
    constexpr std::string_view kName = "content-length:";
    for (std::size_t pos = 0; pos < header.size();) {
        const std::size_t lf = header.find('\n', pos);
        const std::string_view line =
            header.substr(pos, lf == std::string_view::npos ? lf : lf - pos);
        pos = lf == std::string_view::npos ? header.size() : lf + 1;
        if (line.size() < kName.size()) {
            continue;
        }
        bool match = true;
        for (std::size_t i = 0; i < kName.size(); ++i) {
            match = match && Lower(line[i]) == kName[i];
        }
        if (!match) {
            continue;
        }
        long long value = 0;
        bool digits = false;
        for (char c : line.substr(kName.size())) {
            if (c >= '0' && c <= '9') {
                if (value > (1LL << 58)) {
                    return -1; // beyond what the framer accepts (2^56)
                }
                value = value * 10 + (c - '0');
                digits = true;
            } else if (digits) {
                break;
            }
        }
        return digits ? value : -1;
    }
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsView(data, size);
    std::minstd_rand rng = fuzz::RngFor(input);

    const fuzz::Framed whole = fuzz::FrameResponse({input});
    const fuzz::Framed split = fuzz::FrameResponse(fuzz::SplitReads(input, 1023, rng));
    FUZZ_CHECK(SameResult(whole, split));
    if (size <= 4096) {
        std::vector<std::string_view> bytes;
        for (std::size_t i = 0; i < input.size(); ++i) {
            bytes.push_back(input.substr(i, 1));
        }
        FUZZ_CHECK(SameResult(whole, fuzz::FrameResponse(bytes)));
    }

    const std::string& text = whole.text;
    FUZZ_CHECK(text.size() <= input.size());
    FUZZ_CHECK(whole.framing != Framing::Pending || !whole.complete);

    // No status line: every byte passes through as it came, and the close ends the page.
    const std::size_t start = std::min(input.find_first_not_of("\r\n"), input.size());
    const std::string_view head = input.substr(start, 5);
    if (head != std::string_view("HTTP/").substr(0, head.size())) {
        FUZZ_CHECK(text == input);
        FUZZ_CHECK(whole.malformed && whole.complete && whole.framing == Framing::UntilClose);
        return 0;
    }

    // The final response comes as received: the page is a stretch of the input (without
    // skipped interim responses), up to the close unless its own framing ended it.
    if (whole.framing != Framing::Chunked) {
        FUZZ_CHECK(input.find(text) != std::string_view::npos);
    }
    if (whole.framing == Framing::UntilClose) {
        FUZZ_CHECK(whole.complete);
        FUZZ_CHECK(input.substr(input.size() - text.size()) == text);
    }
    if (whole.framing == Framing::None || whole.framing == Framing::ContentLength ||
        whole.framing == Framing::Chunked) {
        // Interim responses are skipped, never taken for the response.
        FUZZ_CHECK(whole.status < 100 || whole.status >= 200);
        const std::size_t header = fuzz::HeaderLength(text);
        FUZZ_CHECK(header != std::string_view::npos);
        FUZZ_CHECK(input.find(std::string_view(text).substr(0, header)) != std::string_view::npos);
        if (whole.framing == Framing::None) {
            FUZZ_CHECK(whole.status == 204 || whole.status == 304);
            FUZZ_CHECK(text.size() == header && whole.complete);
        }
        if (whole.framing == Framing::ContentLength) {
            // The body never runs past the declared length, and reaches it when complete.
            const long long declared = DeclaredLength(std::string_view(text).substr(0, header));
            FUZZ_CHECK(declared >= 0);
            const auto body = static_cast<long long>(text.size() - header);
            FUZZ_CHECK(body <= declared);
            FUZZ_CHECK(whole.complete == (body == declared));
        }
    }
    return 0;
}
