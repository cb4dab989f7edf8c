/*
 * Combines a flag, a fixed deadline and an eventfd into one stop signal. The flag is not lowered
 * again and the descriptor is not drained here, so a stop is final and wakes later waits too.
 */
#include "qa/core/StopToken.h"

#include "core/Limits.h"

#include <algorithm>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace qa {

StopToken::StopToken(Clock::time_point deadline)
    : m_deadline(deadline), m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

StopToken::~StopToken() {
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
    }
}

void StopToken::Stop() {
    // Only the first call writes. The flag is raised before the write, so a thread woken by the
    // descriptor already finds Stopped true.
    if (m_stopRequested.exchange(true)) {
        return;
    }
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        // The counter only grows from zero here, so the write cannot fail for a full counter.
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
}

bool StopToken::Stopped() const {
    return StopRequested() || Clock::now() >= m_deadline;
}

int StopToken::BoundWait(int timeoutMs) const {
    using std::chrono::milliseconds;
    long long bound = timeoutMs < 0 ? -1 : timeoutMs;
    // With 30000 ms asked for and 2000 left, the wait becomes 2000; an unbounded wait (-1) takes
    // the remaining time as it is.
    if (m_deadline != Clock::time_point::max()) {
        const auto left =
            std::chrono::duration_cast<milliseconds>(m_deadline - Clock::now()).count();
        const long long untilDeadline = left > 0 ? left : 0;
        bound = bound < 0 ? untilDeadline : std::min(bound, untilDeadline);
    }
    if (m_wakeFd < 0) {
        const long long step = ornex::limits::kStopCheckStep.count();
        bound = bound < 0 ? step : std::min(bound, step);
    }
    return static_cast<int>(bound);
}

} // namespace qa
