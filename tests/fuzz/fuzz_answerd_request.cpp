// The answer service's handling of one request as the HTTP server hands it over: any method
// and any target, decoded and checked, routed and answered, in process and fast.
//
// Input: the method up to the first space, the target after it.
#include <cstdint>
#include <ctime>
#include <string>

#include "AnswerPage.h"
#include "AnswerService.h"
#include "FormDecoding.h"
#include "FuzzSupport.h"
#include "QueryChecks.h"
#include "ServiceFuzzing.h"
#include "core/Limits.h"
#include "core/QaWire.h"

// The service answers from its knowledge, loaded before the first request as it is on start.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::LoadServiceKnowledge("fuzz_answerd_request");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsView(data, size);
    const std::size_t space = input.find(' ');
    answerd::HttpRequest request;
    if (space == std::string_view::npos) {
        request.method = "GET";
        request.target =
            std::string(ornex::wire::QA_SERVICE_PATH) + "?" + ornex::wire::QA_QUERY_KEY + "=";
        request.target.append(input);
    } else {
        request.method.assign(input.substr(0, space));
        request.target.assign(input.substr(space + 1));
    }
    request.minorVersion = size % 2;

    const answerd::HttpResponse response = answerd::Respond(request, fuzz::FixedNow());

    const std::string_view tail = answerd::PageTail();
    FUZZ_CHECK(response.body.size() >= tail.size() &&
               response.body.compare(response.body.size() - tail.size(), tail.size(), tail) == 0);
    switch (response.status) {
    case 405:
        FUZZ_CHECK(request.method != "GET");
        break;
    case 414:
        FUZZ_CHECK(request.method == "GET" &&
                   request.target.size() > ornex::limits::kAnswerdTargetBytes);
        break;
    case 200:
    case 400: {
        FUZZ_CHECK(request.method == "GET" &&
                   request.target.size() <= ornex::limits::kAnswerdTargetBytes);
        // Whether the question was answered or refused agrees with the checks on its own.
        const std::string_view target = answerd::OriginForm(request.target);
        const std::size_t mark = target.find('?');
        const std::string_view query =
            mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
        const std::string question =
            answerd::QueryParameter(query, ornex::wire::QA_QUERY_KEY).value_or(std::string());
        FUZZ_CHECK((response.status == 400) ==
                   (answerd::CheckQuery(query, question) != answerd::QueryFault::None));
        break;
    }
    case 404:
        FUZZ_CHECK(request.method == "GET");
        break;
    default:
        FUZZ_CHECK(!"an unexpected status");
    }
    // No line breaks outside tags: the IRC bot posts the page's text as one line.
    bool inTag = false;
    for (char c : std::string_view(response.body).substr(response.body.find('<'))) {
        if (inTag || c == '<')
            inTag = c != '>';
        else
            FUZZ_CHECK(c != '\r' && c != '\n');
    }
    return 0;
}
