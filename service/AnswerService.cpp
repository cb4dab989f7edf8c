/*
 * Turns one HTTP request into a complete response, without touching the network. A request passes
 * checks on method, length, path and query in that order, and the first that fails decides the
 * error page. What remains is a question, which goes to the knowledge base and comes back as an
 * HTML page. Success and error pages share one builder, so both carry the same header fields.
 */
#include "AnswerService.h"

#include "AnswerPage.h"
#include "FormDecoding.h"
#include "KnowledgeBase.h"
#include "QueryChecks.h"
#include "core/Limits.h"
#include "core/QaWire.h"

#include <string>

namespace answerd {

namespace wire = ornex::wire;

namespace {

HttpResponse HtmlResponse(int status, std::string body) {
    HttpResponse response;
    response.status = status;
    response.fields = {{"Content-Type", "text/html; charset=gbk"}, {"Cache-Control", "no-store"}};
    response.body = std::move(body);
    return response;
}

std::string ErrorText(int status) {
    switch (status) {
    case 400:
        return "The request could not be understood.";
    case 404:
        return std::string("There is no page at this address. Questions go to ") +
               wire::QA_SERVICE_PATH + "?" + wire::QA_QUERY_KEY + "=your+question";
    case 405:
        return "This service answers GET requests only.";
    case 414:
        return "The question is too long: at most " +
               std::to_string(ornex::limits::kAnswerdTargetBytes) + " bytes are read.";
    default:
        return "The request failed.";
    }
}

std::string_view FaultText(QueryFault fault) {
    switch (fault) {
    case QueryFault::BadEscape:
        return "The question is badly encoded: a \"%\" must be followed by two hex digits.";
    case QueryFault::NulByte:
        return "The question holds a NUL byte.";
    case QueryFault::NotText:
        return "The question is neither UTF-8 nor GBK text.";
    case QueryFault::None:
        break;
    }
    return {};
}

// Question and source stay empty, so RenderPage leaves out both blocks and the rejected input
// isn't echoed.
HttpResponse ErrorPage(int status, std::string_view text) {
    return HtmlResponse(status, RenderPage({}, text, {}, PageKind::Error));
}

} // namespace

std::string_view OriginForm(std::string_view target) {
    for (std::string_view scheme : {"http://", "HTTP://"}) {
        if (target.substr(0, scheme.size()) == scheme) {
            // The authority ends at the first "/", "?" or "#".
            const std::size_t end = target.find_first_of("/?#", scheme.size());
            if (end == std::string_view::npos || target[end] != '/')
                return "/";
            return target.substr(end);
        }
    }
    return target;
}

HttpResponse ErrorResponse(int status) {
    HttpResponse response = ErrorPage(status, ErrorText(status));
    // HTTP requires a 405 response to name the permitted methods.
    if (status == 405)
        response.fields.emplace_back("Allow", "GET");
    return response;
}

HttpResponse Respond(const HttpRequest& request, const std::tm& now) {
    if (request.method != "GET")
        return ErrorResponse(405);
    if (request.target.size() > ornex::limits::kAnswerdTargetBytes)
        return ErrorResponse(414);
    const std::string_view target = OriginForm(request.target);
    const std::size_t mark = target.find('?');
    const std::string_view path = target.substr(0, mark);
    if (path != wire::QA_SERVICE_PATH)
        return ErrorResponse(404);

    // Without a "?" mark is npos, and mark + 1 would wrap to 0 and take the whole target as the
    // query.
    const std::string_view query =
        mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
    const std::string question = QueryParameter(query, wire::QA_QUERY_KEY).value_or(std::string());
    if (const QueryFault fault = CheckQuery(query, question); fault != QueryFault::None)
        return ErrorPage(400, FaultText(fault));
    const Answer answer = AnswerQuestion(question, now);
    // A question without a known answer still gets status 200; only the page kind differs.
    return HtmlResponse(200, RenderPage(question, answer.text, answer.source,
                                        answer.known ? PageKind::Answer : PageKind::Unknown));
}

} // namespace answerd
