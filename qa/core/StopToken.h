// How a question's worker is told to stop: a flag that any thread may raise, a deadline, and a
// descriptor that becomes readable when the flag is raised, so a socket wait wakes at once.
#pragma once

#include <atomic>
#include <chrono>

namespace qa {

class StopToken {
public:
    using Clock = std::chrono::steady_clock;

    // No deadline when none is given.
    explicit StopToken(Clock::time_point deadline = Clock::time_point::max());
    ~StopToken();
    StopToken(const StopToken&) = delete;
    StopToken& operator=(const StopToken&) = delete;

    // Raises the flag and wakes every wait on WakeFd. Any thread, any number of times.
    void Stop();
    // Stop was called.
    bool StopRequested() const { return m_stopRequested.load(); }
    // Stop was called or the deadline has passed.
    bool Stopped() const;

    // Readable once Stop was called; -1 when the system gave no descriptor (waits then wake
    // in short steps instead).
    int WakeFd() const { return m_wakeFd; }

    // The longest a wait of timeoutMs (negative: unbounded) may take before the deadline or,
    // without a wake descriptor, before the flag is looked at again.
    int BoundWait(int timeoutMs) const;

private:
    const Clock::time_point m_deadline;
    std::atomic<bool> m_stopRequested{false};
    int m_wakeFd = -1;
};

} // namespace qa
