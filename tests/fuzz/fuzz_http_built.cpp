// The HTTP response framing on well-formed responses built from the input: interim responses,
// header fields in any case and order, and a body delimited by Content-Length, by chunked
// coding (sizes, extensions, trailers, bare LF line ends) or by the close. The page text
// must be exactly the final header followed by the body: no chunk-size line, no byte past
// the declared length, nothing after the message, and the same for every split into reads.
#include <cstdint>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "HttpChecks.h"

using Framing = qa::HttpResponseFramer::BodyFraming;

namespace {

// Text for one header line or chunk extension: no line break can end it early.
std::string LineText(FuzzedDataProvider& provider, std::size_t maxLength) {
    std::string text = provider.ConsumeRandomLengthString(maxLength);
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

std::string Eol(FuzzedDataProvider& provider) {
    return provider.ConsumeIntegralInRange(0, 7) == 0 ? "\n" : "\r\n";
}

std::string Blanks(FuzzedDataProvider& provider) {
    static const char* const kBlanks[] = {"", "", " ", "\t", "  ", " \t "};
    return kBlanks[provider.ConsumeIntegralInRange(0, 5)];
}

// A field name in one of the cases servers use.
std::string FieldName(FuzzedDataProvider& provider, std::string name) {
    switch (provider.ConsumeIntegralInRange(0, 3)) {
    case 1:
        for (char& c : name) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        break;
    case 2:
        for (char& c : name) {
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
        break;
    default:
        break;
    }
    return name;
}

std::string Hex(std::uint64_t value, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), digits[value % 16]);
        value /= 16;
    } while (value != 0);
    return text;
}

struct Built {
    std::string wire;
    std::string page; // expected page text
    Framing framing = Framing::Pending;
    int status = 0;
    bool complete = false;
};

Built Build(FuzzedDataProvider& provider) {
    Built built;
    for (int i = provider.ConsumeIntegralInRange(0, 2); i > 0; --i) {
        static const char* const kInterim[] = {"100 Continue", "102 Processing", "103 Early Hints"};
        built.wire += "HTTP/1.1 " + std::string(kInterim[provider.ConsumeIntegralInRange(0, 2)]) +
                      Eol(provider);
        if (provider.ConsumeBool()) {
            built.wire += "Link: </a.css>; rel=preload" + Eol(provider);
        }
        built.wire += Eol(provider);
    }

    static const int kStatus[] = {200, 200, 200, 201, 203, 301, 404, 500, 204, 304};
    built.status = kStatus[provider.ConsumeIntegralInRange(0, 9)];
    std::string header = provider.ConsumeBool() ? "HTTP/1.1" : "HTTP/1.0";
    header += provider.ConsumeBool() ? " " : "  ";
    header += std::to_string(built.status);
    const std::string reason = LineText(provider, 24);
    if (!reason.empty() && reason.front() != ' ' && reason.front() != '\t') {
        header += " " + reason;
    }
    header += Eol(provider);

    enum Kind {
        Length,
        Chunked,
        Close
    } kind = static_cast<Kind>(provider.ConsumeIntegralInRange(0, 2));
    std::string body = provider.ConsumeRandomLengthString(6000);
    // Content-Length: some of the body may not arrive before the close.
    std::size_t sent = body.size();
    if (kind == Length && provider.ConsumeIntegralInRange(0, 5) == 0) {
        sent = provider.ConsumeIntegralInRange<std::size_t>(0, body.size());
    }

    std::vector<std::string> fields;
    for (int i = provider.ConsumeIntegralInRange(0, 3); i > 0; --i) {
        fields.push_back("X-" + LineText(provider, 16) + ":" + Blanks(provider) +
                         LineText(provider, 40));
    }
    if (provider.ConsumeIntegralInRange(0, 5) == 0) {
        // A folded continuation line takes no part in framing, whatever it holds.
        fields.push_back(" Content-Length: 1");
    }
    const std::string length = std::to_string(body.size());
    if (kind == Length) {
        const std::string value = provider.ConsumeIntegralInRange(0, 4) == 0
                                      ? length + "," + Blanks(provider) + length
                                      : length;
        fields.push_back(FieldName(provider, "Content-Length") + ":" + Blanks(provider) + value +
                         Blanks(provider));
        if (provider.ConsumeIntegralInRange(0, 4) == 0) {
            fields.push_back(FieldName(provider, "Content-Length") + ": " + length);
        }
    } else if (kind == Chunked) {
        static const char* const kCodings[] = {"chunked", "Chunked", "gzip, chunked", "CHUNKED"};
        fields.push_back(FieldName(provider, "Transfer-Encoding") + ":" + Blanks(provider) +
                         kCodings[provider.ConsumeIntegralInRange(0, 3)] + Blanks(provider));
        if (provider.ConsumeIntegralInRange(0, 4) == 0) {
            // Transfer-Encoding wins over a Content-Length beside it.
            fields.push_back("Content-Length: 3");
        }
    } else if (provider.ConsumeIntegralInRange(0, 3) == 0) {
        // A coding other than chunked last leaves the close to end the body.
        fields.push_back("Transfer-Encoding: chunked, gzip");
    }
    // Fields in any order.
    for (std::size_t i = fields.size(); i > 1; --i) {
        std::swap(fields[i - 1], fields[provider.ConsumeIntegralInRange<std::size_t>(0, i - 1)]);
    }
    for (const std::string& field : fields) {
        header += field + Eol(provider);
    }
    header += Eol(provider);
    built.wire += header;
    built.page = header;

    if (built.status == 204 || built.status == 304) {
        built.framing = Framing::None;
        built.complete = true;
        built.wire += body; // not a body: dropped
        return built;
    }
    switch (kind) {
    case Length:
        built.framing = Framing::ContentLength;
        built.wire += body.substr(0, sent);
        built.page += body.substr(0, sent);
        built.complete = sent == body.size();
        if (built.complete) {
            built.wire += "HTTP/1.1 200 OK\r\n\r\nnext response"; // not part of this one
        }
        break;
    case Chunked: {
        built.framing = Framing::Chunked;
        built.complete = true;
        built.page += body;
        std::string_view rest = body;
        while (!rest.empty()) {
            const std::size_t chunk = provider.ConsumeIntegralInRange<std::size_t>(1, rest.size());
            built.wire += std::string(provider.ConsumeIntegralInRange(0, 2), '0') +
                          Hex(chunk, provider.ConsumeBool());
            if (provider.ConsumeIntegralInRange(0, 3) == 0) {
                built.wire += ";" + LineText(provider, 20);
            } else {
                built.wire += Blanks(provider);
            }
            built.wire += Eol(provider);
            built.wire += rest.substr(0, chunk);
            built.wire += Eol(provider);
            rest.remove_prefix(chunk);
        }
        built.wire += std::string(1 + provider.ConsumeIntegralInRange(0, 2), '0');
        if (provider.ConsumeBool()) {
            built.wire += ";last";
        }
        built.wire += Eol(provider);
        for (int i = provider.ConsumeIntegralInRange(0, 2); i > 0; --i) {
            built.wire += "X-Trailer: " + LineText(provider, 30) + Eol(provider);
        }
        built.wire += Eol(provider);
        built.wire += "5\r\nextra\r\n"; // after the message: dropped
        break;
    }
    case Close:
        built.framing = Framing::UntilClose;
        built.complete = true; // by the close
        built.wire += body;
        built.page += body;
        break;
    }
    return built;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    std::minstd_rand rng(provider.ConsumeIntegral<std::uint32_t>());
    const Built built = Build(provider);

    for (const auto& reads :
         {std::vector<std::string_view>{built.wire}, fuzz::SplitReads(built.wire, 1023, rng)}) {
        const fuzz::Framed framed = fuzz::FrameResponse(reads);
        FUZZ_CHECK(framed.text == built.page);
        FUZZ_CHECK(!framed.malformed);
        FUZZ_CHECK(framed.framing == built.framing);
        FUZZ_CHECK(framed.status == built.status);
        FUZZ_CHECK(framed.complete == built.complete);
    }
    return 0;
}
