#include "qa/core/QueryFailure.h"

namespace qa {

bool IsErrorStatus(int status) {
    return status >= 400 && status <= 599;
}

bool IsFailedQuery(int status, std::string_view answerText) {
    if (IsErrorStatus(status)) {
        return true;
    }
    // White space, and the extractor's stand-ins for line breaks, are no text of the page's.
    return answerText.find_first_not_of(" ,\t\r\n") == std::string_view::npos;
}

std::optional<ServiceBoxGate::Pass> ServiceBoxGate::tryShow() {
    if (m_shown.exchange(true)) {
        return std::nullopt;
    }
    return Pass(*this);
}

} // namespace qa
