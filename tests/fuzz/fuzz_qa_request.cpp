// The question as it leaves for the service: a question from an IRC message (cut at its first
// line end), form-encoded, put into the request with both workers' buffers, and the service
// endpoint as ORNEX_QA_SERVICE may give it. The request is read back with the local answer
// service's own request parser, so what the service decodes is what was asked.
//
// Input: the question as a random-length string, then the ORNEX_QA_SERVICE value.
#include <cstdint>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "FormDecoding.h"
#include "FuzzSupport.h"
#include "qa/core/QaSettings.h"
#include "qa/core/QueryEncoding.h"
#include "qa/core/QuestionRequest.h"
#include "qa/core/ServiceEndpoint.h"

namespace {

bool IsUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
           c == '-' || c == '.' || c == '_';
}

void CheckEncoding(std::string_view line, const std::string& encoded) {
    std::size_t expectedSize = 0;
    bool plain = true; // letters, digits and spaces only: the bytes stay as they are
    for (char c : line) {
        expectedSize += c == ' ' || IsUnreserved(c) ? 1 : 3;
        plain = plain &&
                (c == ' ' || (IsUnreserved(c) && c != '*' && c != '-' && c != '.' && c != '_'));
    }
    FUZZ_CHECK(encoded.size() == expectedSize);
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '%') {
            FUZZ_CHECK(i + 2 < encoded.size());
            for (std::size_t k = 1; k <= 2; ++k) {
                const char h = encoded[i + k];
                FUZZ_CHECK((h >= '0' && h <= '9') || (h >= 'A' && h <= 'F'));
            }
            i += 2;
        } else {
            FUZZ_CHECK(c == '+' || IsUnreserved(c));
        }
    }
    // Nothing can add a parameter or end the request line.
    FUZZ_CHECK(encoded.find_first_of(std::string_view("&=#? \r\n\0", 8)) == std::string::npos);
    FUZZ_CHECK(answerd::FormDecode(encoded) == line);
    if (plain) {
        std::string expected(line);
        for (char& c : expected) {
            c = c == ' ' ? '+' : c;
        }
        FUZZ_CHECK(encoded == expected);
    }
}

void CheckRequest(const std::string& encoded, std::string_view line, const qa::QaEndpoint& endpoint,
                  std::size_t buffer, bool readBack) {
    const std::string expected =
        std::string("GET ") + qa::QA_SERVICE_PATH + "?" + qa::QA_QUERY_KEY + "=" + encoded +
        " HTTP/1.1\r\nHOST:" + qa::HostHeaderValue(endpoint) + "\r\nConnection: Keep-Alive\r\n\r\n";
    const auto request = qa::BuildQuestionRequest(encoded, endpoint, buffer);
    // Refused, never cut: the request with its NUL fits the buffer, or there is none.
    FUZZ_CHECK(request.has_value() == (expected.size() + 1 <= buffer));
    if (!request) {
        return;
    }
    FUZZ_CHECK(*request == expected);
    if (!readBack) {
        return;
    }
    // The service reads the question back from the target, byte for byte.
    const std::string target = request->substr(4, request->find(" HTTP/1.1\r\n") - 4);
    const std::size_t question = target.find('?');
    FUZZ_CHECK(question != std::string::npos && target.substr(0, question) == qa::QA_SERVICE_PATH);
    const auto asked =
        answerd::QueryParameter(std::string_view(target).substr(question + 1), qa::QA_QUERY_KEY);
    FUZZ_CHECK(asked && *asked == line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::string question = provider.ConsumeRandomLengthString(1200);
    const std::string endpointText = provider.ConsumeRemainingBytesAsString();

    // The channel worker asks only the first line of the message.
    const std::string_view line =
        std::string_view(question).substr(0, question.find_first_of("\r\n"));
    const std::string encoded = qa::EncodeQuery(line);
    CheckEncoding(line, encoded);

    const qa::QaEndpoint loopback{"127.0.0.1", 8080};
    const qa::QaEndpoint loopback6{"::1", 80};
    for (std::size_t buffer : {qa::CHANNEL_REQUEST_BUFFER, qa::BROWSER_REQUEST_BUFFER}) {
        CheckRequest(encoded, line, loopback, buffer, true);
        CheckRequest(encoded, line, loopback6, buffer, true);
    }

    if (const auto endpoint = qa::ParseServiceEndpoint(endpointText)) {
        FUZZ_CHECK(!endpoint->host.empty() && endpoint->port != 0);
        // The host line stays one line, and reads back as the same endpoint.
        const std::string host = qa::HostHeaderValue(*endpoint);
        FUZZ_CHECK(host.find_first_of(std::string_view(" \t\r\n\v\f\0", 7)) == std::string::npos);
        FUZZ_CHECK(qa::ParseServiceEndpoint(host) == endpoint);
        CheckRequest(encoded, line, *endpoint, qa::BROWSER_REQUEST_BUFFER, false);
    }
    return 0;
}
