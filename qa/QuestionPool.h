// The one pool every question to the answer service runs on, browser and channel alike.
//
// At most kQuestionsAtOnce questions run at once and at most kQuestionsWaiting wait for a
// free worker; past that a question is refused and the caller decides what to tell the user.
// A question may name its asker: one asker holds at most kQuestionsWaitingPerAsker waiting
// places and is owed at most kAnswersPerAsker answers (its questions in the pool, and those
// its caller says are still waiting to be sent), so one flood cannot fill the pool.
// Each question has a stop token of its own: its deadline counts from the moment it was
// asked, waiting included, and Cancel or Shutdown raises it so that the question's socket
// waits end at once. A result comes back on the UI thread to the callback given with the
// question, and only while the receiver given with it still exists and the question was not
// cancelled.
#pragma once

#include "qa/core/StopToken.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

class QuestionPool : public QObject {
    Q_OBJECT
public:
    enum class Admission { Accepted, RefusedBusy };
    using Body = std::function<void(const qa::StopToken& stop)>;
    // Names an accepted question, for Cancel; 0 names none.
    using Ticket = std::uint64_t;

    // Who a question is for. An empty asker shares nothing and counts only in the bounds of
    // the whole pool.
    struct Share {
        std::string asker;              // compared as given: the caller folds case
        std::size_t answersWaiting = 0; // the asker's answers not yet sent on
    };

    // The program's pool, made on first use as a child of the application object; it is shut
    // down when the event loop ends.
    static QuestionPool* Instance();
    // Shuts the program's pool down and deletes it; the application object calls it last.
    static void ShutdownInstance();

    explicit QuestionPool(QObject* parent = nullptr);
    ~QuestionPool() override;

    // Runs work on a worker; its result goes to onResult on the UI thread unless receiver has
    // gone, the question was cancelled or the pool was shut down meanwhile. An accepted
    // question's ticket goes to *ticket when given. UI thread only.
    template <class Result>
    Admission Submit(QObject* receiver, std::chrono::milliseconds deadline,
                     std::function<Result(const qa::StopToken&)> work,
                     std::function<void(Result)> onResult, const Share& share = {},
                     Ticket* ticket = nullptr);

    // Stops the question at once, waiting or running: its worker's socket waits end, and
    // its result is never delivered. Nothing for a question that has ended. UI thread only.
    void Cancel(Ticket ticket);

    // Pending questions are dropped, running ones stopped, and every worker waited for.
    // Afterwards every question is refused. UI thread only; idempotent.
    void Shutdown();

    // Questions accepted and not yet ended, running or waiting.
    int InFlight() const { return m_inFlight.load(); }
    // Questions running now.
    int Running() const;
    // asker's questions accepted whose result has not yet been delivered or dropped, and how
    // many of them wait for a worker. UI thread only.
    int OwedTo(const std::string& asker) const;
    int WaitingFor(const std::string& asker) const;

signals:
    // asker is owed nothing any more: every result of its questions was delivered or dropped.
    void AskerDone(const std::string& asker);

private:
    class Task;
    struct AskerLoad {
        int owed = 0;    // accepted, result not yet handed on
        int waiting = 0; // accepted, not yet started
    };

    Admission Enqueue(std::chrono::milliseconds deadline, Body body, const Share& share,
                      Ticket* ticket);
    // False when the pool is shutting down or the question was cancelled: the task must not
    // start asking.
    bool Started(Ticket ticket);
    void Ended(Ticket ticket);
    // Changes the asker's counts on the UI thread, after whatever the task posted before
    // (its result comes first). Any thread.
    void PostToAsker(const std::string& asker, int owed, int waiting);

    QThreadPool m_pool;
    std::atomic<int> m_inFlight{0};
    mutable std::mutex m_mutex;
    std::map<Ticket, std::shared_ptr<qa::StopToken>> m_tokens; // guarded by m_mutex
    std::set<Ticket> m_running;                                // guarded by m_mutex
    bool m_bClosed = false;                                    // guarded by m_mutex
    Ticket m_lastTicket = 0;                                   // UI thread
    std::map<std::string, AskerLoad> m_askers;                 // UI thread
};

template <class Result>
QuestionPool::Admission QuestionPool::Submit(QObject* receiver, std::chrono::milliseconds deadline,
                                             std::function<Result(const qa::StopToken&)> work,
                                             std::function<void(Result)> onResult,
                                             const Share& share, Ticket* ticket) {
    QPointer<QObject> guard(receiver);
    return Enqueue(
        deadline,
        [this, guard, work = std::move(work),
         onResult = std::move(onResult)](const qa::StopToken& stop) {
            Result result = work(stop);
            if (stop.StopRequested())
                return; // cancelled or shut down: nobody is waiting for it any more
            // The pool outlives every task (Shutdown waits for them), so it can take the result
            // to the UI thread; the receiver is looked at there, never on this thread.
            QMetaObject::invokeMethod(
                this,
                [guard, onResult, result = std::move(result)]() mutable {
                    if (guard)
                        onResult(std::move(result));
                },
                Qt::QueuedConnection);
        },
        share, ticket);
}
