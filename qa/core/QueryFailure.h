// When a channel question counts as failed, and the one box about an unreachable service.
#pragma once

#include <atomic>
#include <optional>
#include <string_view>

namespace qa {

// 4xx and 5xx: the service says the question was not answered, whatever its page holds.
bool IsErrorStatus(int status);

// A question failed when the service answered with an error status, or when its page gave
// no text: nothing at all, an empty body, or one of tags and white space only (answerText is
// what the answer extractor made of the page; it turns line breaks into " " and ","). status
// is 0 when the response had no status line; then the text alone decides. The channel gets
// "查询失败" for a failed question, never the page's text.
bool IsFailedQuery(int status, std::string_view answerText);

// At most one box at a time, for the whole program, about a service that refused the
// connection: while one is shown, further failures go to the status bar and the server
// window only. Any thread may ask.
class ServiceBoxGate {
public:
    // Held while the box is shown; the gate opens again when it goes.
    class Pass {
    public:
        explicit Pass(ServiceBoxGate& gate) : m_gate(&gate) {}
        Pass(Pass&& other) noexcept : m_gate(other.m_gate) { other.m_gate = nullptr; }
        Pass& operator=(Pass&& other) noexcept {
            if (this != &other) {
                release();
                m_gate = other.m_gate;
                other.m_gate = nullptr;
            }
            return *this;
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        ~Pass() { release(); }

    private:
        void release() {
            if (m_gate)
                m_gate->m_shown.store(false);
        }
        ServiceBoxGate* m_gate;
    };

    // A pass when no box is shown now; nullopt while one is.
    std::optional<Pass> tryShow();
    bool shown() const { return m_shown.load(); }

private:
    std::atomic<bool> m_shown{false};
};

} // namespace qa
