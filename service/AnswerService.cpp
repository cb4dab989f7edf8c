#include "AnswerService.h"

#include "AnswerPage.h"
#include "FormDecoding.h"
#include "KnowledgeBase.h"
#include "QaSettings.h"

#include <string>

namespace answerd {

namespace {

HttpResponse htmlResponse(int status, std::string body) {
    HttpResponse response;
    response.status = status;
    response.fields = {{"Content-Type", "text/html; charset=gbk"}, {"Cache-Control", "no-store"}};
    response.body = std::move(body);
    return response;
}

std::string errorText(int status) {
    switch (status) {
    case 400:
        return "The request could not be understood.";
    case 404:
        return std::string("There is no page at this address. Questions go to ") +
               qa::QA_SERVICE_PATH + "?" + qa::QA_QUERY_KEY + "=your+question";
    case 405:
        return "This service answers GET requests only.";
    case 408:
        return "The request did not arrive in time.";
    case 413:
        return "The request body is too large.";
    case 431:
        return "The request header is too large.";
    case 501:
        return "Request bodies with a transfer coding are not supported.";
    case 503:
        return "The service is busy. Please try again in a moment.";
    case 505:
        return "This service speaks HTTP/1.0 and HTTP/1.1 only.";
    default:
        return "The request failed.";
    }
}

// "http://host/path?q" (absolute form) -> "/path?q"; origin form unchanged.
std::string_view originForm(std::string_view target) {
    for (std::string_view scheme : {"http://", "HTTP://"}) {
        if (target.substr(0, scheme.size()) == scheme) {
            const std::size_t slash = target.find('/', scheme.size());
            return slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
        }
    }
    return target;
}

} // namespace

HttpResponse errorResponse(int status) {
    HttpResponse response =
        htmlResponse(status, renderPage({}, errorText(status), {}, PageKind::Error));
    if (status == 405)
        response.fields.emplace_back("Allow", "GET");
    return response;
}

HttpResponse respond(const HttpRequest& request, const std::tm& now) {
    if (request.method != "GET")
        return errorResponse(405);
    const std::string_view target = originForm(request.target);
    const std::size_t mark = target.find('?');
    const std::string_view path = target.substr(0, mark);
    if (path != qa::QA_SERVICE_PATH)
        return errorResponse(404);

    const std::string_view query =
        mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
    const std::string question = queryParameter(query, qa::QA_QUERY_KEY).value_or(std::string());
    const Answer answer = answerQuestion(question, now);
    return htmlResponse(200, renderPage(question, answer.text, answer.source,
                                        answer.known ? PageKind::Answer : PageKind::Unknown));
}

} // namespace answerd
