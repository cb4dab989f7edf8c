// What the answer service replies to one request: routing, the answer page, error pages.
#pragma once

#include "HttpRequest.h"
#include "HttpResponse.h"

#include <ctime>
#include <string_view>

namespace answerd {

// GET QA_SERVICE_PATH?query=... -> 200 with the answer page; GET of any other path -> 404;
// any other method -> 405; a target over kAnswerdTargetBytes -> 414; a query that is badly
// percent-encoded, holds NUL or is neither UTF-8 nor GBK -> 400. now is the local time that
// date questions are answered from.
HttpResponse Respond(const HttpRequest& request, const std::tm& now);

// The origin form of a request target: "http://host/path?q" -> "/path?q"; "http://host" or
// "http://host?q" -> "/"; a target in origin form is returned unchanged.
std::string_view OriginForm(std::string_view target);

// The page of an error status (400, 404, 405, 414).
HttpResponse ErrorResponse(int status);

} // namespace answerd
