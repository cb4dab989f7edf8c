// What the answer service replies to one request: routing, the answer page, error pages.
#pragma once

#include "HttpRequest.h"
#include "HttpResponse.h"

#include <ctime>

namespace answerd {

// GET QA_SERVICE_PATH?query=... -> 200 with the answer page; GET of any other path -> 404;
// any other method -> 405. now is the local time that date questions are answered from.
HttpResponse respond(const HttpRequest& request, const std::tm& now);

// A page for a status the connection sends on its own (400, 408, 413, 431, 501, 503, 505).
HttpResponse errorResponse(int status);

} // namespace answerd
