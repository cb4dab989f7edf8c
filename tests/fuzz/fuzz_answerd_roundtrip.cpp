// The local answer service and the program together: a request (raw bytes from any client, or
// the program's own request for a question) parsed by ornex-answerd, answered, put on the wire
// with either framing, then read back by the program's HTTP framer and reduced by both
// workers' page processing.
//
// Input: a request when it begins with an upper-case letter (a method), else a question.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "AnswerPage.h"
#include "AnswerService.h"
#include "FuzzSupport.h"
#include "HttpChecks.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "KnowledgeBase.h"
#include "qa/core/AnswerExtractor.h"
#include "qa/core/BrowserPage.h"
#include "qa/core/QaSettings.h"
#include "qa/core/QueryEncoding.h"
#include "qa/core/QuestionRequest.h"

namespace {

constexpr std::size_t kMaxHead = 8192;

bool SameRequest(const answerd::HttpRequest& a, const answerd::HttpRequest& b) {
    return a.method == b.method && a.target == b.target && a.minorVersion == b.minorVersion &&
           a.fields == b.fields && a.contentLength == b.contentLength;
}

// Line-break bytes outside tags: the IRC bot would turn them into " " or " ,".
bool BreaksOutsideTags(std::string_view page) {
    bool inTag = false;
    for (char c : page.substr(std::min(page.find('<'), page.size()))) {
        if (inTag || c == '<') {
            inTag = c != '>';
        } else if (c == '\r' || c == '\n') {
            return true;
        }
    }
    return false;
}

} // namespace

// The service answers from its knowledge, loaded before the first request as it is on start.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    answerd::KnowledgeOptions options;
    options.dataDir = ORNEX_DATA_DIR;
    std::string error;
    if (!answerd::loadKnowledge(options, error)) {
        std::fprintf(stderr, "fuzz_answerd_roundtrip: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsView(data, size);
    std::string request;
    if (!input.empty() && input.front() >= 'A' && input.front() <= 'Z') {
        request.assign(input);
    } else {
        const qa::QaEndpoint endpoint{"127.0.0.1", 8080};
        const auto built = qa::BuildQuestionRequest(qa::EncodeQuery(input), endpoint, 1 << 20);
        FUZZ_CHECK(built.has_value());
        request = *built;
    }

    const answerd::ParsedHead head = answerd::parseRequestHead(request, kMaxHead);
    FUZZ_CHECK(head.headBytes <= request.size());
    if (head.status != answerd::HeadStatus::Complete) {
        return 0;
    }
    FUZZ_CHECK(head.headBytes > 0 && head.headBytes <= kMaxHead);
    FUZZ_CHECK(request[head.headBytes - 1] == '\n');
    // The head alone parses the same: nothing after it was taken into account.
    const answerd::ParsedHead again =
        answerd::parseRequestHead(std::string_view(request).substr(0, head.headBytes), kMaxHead);
    FUZZ_CHECK(again.status == answerd::HeadStatus::Complete && again.headBytes == head.headBytes);
    FUZZ_CHECK(SameRequest(again.request, head.request));
    // One byte short, the head is not complete.
    FUZZ_CHECK(
        answerd::parseRequestHead(std::string_view(request).substr(0, head.headBytes - 1), kMaxHead)
            .status != answerd::HeadStatus::Complete);

    std::tm now{};
    now.tm_year = 126;
    now.tm_mon = 11;
    now.tm_mday = 22;
    now.tm_hour = 4;
    now.tm_wday = 2;
    now.tm_yday = 355;
    const answerd::HttpResponse response = answerd::respond(head.request, now);
    if (response.status == 200) {
        const std::string_view tail = answerd::pageTail();
        FUZZ_CHECK(response.body.size() >= tail.size() &&
                   response.body.compare(response.body.size() - tail.size(), tail.size(), tail) ==
                       0);
        FUZZ_CHECK(!BreaksOutsideTags(response.body));
    }

    std::minstd_rand rng = fuzz::RngFor(input);
    for (const auto framing :
         {answerd::BodyFraming::ContentLength, answerd::BodyFraming::Chunked}) {
        const std::string wire = answerd::serializeResponse(
            response, framing, true, "Tue, 22 Dec 2026 04:00:00 GMT", 1 + rng() % 512);
        const fuzz::Framed framed = fuzz::FrameResponse(fuzz::SplitReads(wire, 1023, rng));
        FUZZ_CHECK(framed.complete && !framed.malformed);
        FUZZ_CHECK(framed.status == response.status);
        const std::size_t header = fuzz::HeaderLength(framed.text);
        FUZZ_CHECK(header != std::string::npos);
        FUZZ_CHECK(framed.text.compare(header, std::string::npos, response.body) == 0);

        // The browser window: the page loses its tail and its back-link item.
        qa::BrowserPageBuilder builder;
        qa::AnswerExtractor extractor;
        std::string answer;
        for (const std::string& piece : framed.pieces) {
            builder.Append(piece);
            answer += extractor.Feed(piece);
        }
        const std::string page = qa::FinishBrowserPage(builder.TakePage());
        if (response.status == 200 && response.body.find('\0') == std::string::npos) {
            FUZZ_CHECK(page.find(qa::QA_BACKLINK_ITEM) == std::string::npos);
            FUZZ_CHECK(page.find(answerd::pageTail()) == std::string::npos);
        }
        FUZZ_CHECK(answer.find_first_of("\r\n\t<") == std::string::npos);
    }
    return 0;
}
