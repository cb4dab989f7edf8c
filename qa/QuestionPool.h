// The one pool every question to the answer service runs on, browser and channel alike.
//
// At most kQuestionsAtOnce questions run at once and at most kQuestionsWaiting wait for a
// free worker; past that a question is refused and the caller decides what to tell the user.
// Each question runs with a stop token of its own: its deadline counts from the moment it
// was asked, waiting included, and Shutdown raises it so that the question's socket waits end at
// once. A result comes back on the UI thread to the callback given with the question, and only
// while the receiver given with it still exists.
#pragma once

#include "qa/core/StopToken.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

class QuestionPool : public QObject {
    Q_OBJECT
public:
    enum class Admission { Accepted, RefusedBusy };
    using Body = std::function<void(const qa::StopToken& stop)>;

    // The program's pool, made on first use as a child of the application object; it is shut
    // down when the event loop ends.
    static QuestionPool* Instance();
    // Shuts the program's pool down and deletes it; the application object calls it last.
    static void ShutdownInstance();

    explicit QuestionPool(QObject* parent = nullptr);
    ~QuestionPool() override;

    // Runs work on a worker; its result goes to onResult on the UI thread unless receiver has
    // gone or the pool was shut down meanwhile. UI thread only.
    template <class Result>
    Admission Submit(QObject* receiver, std::chrono::milliseconds deadline,
                     std::function<Result(const qa::StopToken&)> work,
                     std::function<void(Result)> onResult);

    // Pending questions are dropped, running ones stopped, and every worker waited for.
    // Afterwards every question is refused. UI thread only; idempotent.
    void Shutdown();

    // Questions accepted and not yet ended, running or waiting.
    int InFlight() const { return m_inFlight.load(); }
    // Questions running now.
    int Running() const;

private:
    class Task;

    Admission Enqueue(std::chrono::milliseconds deadline, Body body);
    // False when the pool is shutting down: the task must not start asking.
    bool Register(qa::StopToken* stop);
    void Unregister(qa::StopToken* stop);

    QThreadPool m_pool;
    std::atomic<int> m_inFlight{0};
    mutable std::mutex m_mutex;
    std::set<qa::StopToken*> m_running; // guarded by m_mutex
    bool m_bClosed = false;             // guarded by m_mutex
};

template <class Result>
QuestionPool::Admission QuestionPool::Submit(QObject* receiver, std::chrono::milliseconds deadline,
                                             std::function<Result(const qa::StopToken&)> work,
                                             std::function<void(Result)> onResult) {
    QPointer<QObject> guard(receiver);
    return Enqueue(deadline, [this, guard, work = std::move(work),
                              onResult = std::move(onResult)](const qa::StopToken& stop) {
        Result result = work(stop);
        if (stop.StopRequested())
            return; // shut down: nobody is waiting for it any more
        // The pool outlives every task (Shutdown waits for them), so it can take the result
        // to the UI thread; the receiver is looked at there, never on this thread.
        QMetaObject::invokeMethod(
            this,
            [guard, onResult, result = std::move(result)]() mutable {
                if (guard)
                    onResult(std::move(result));
            },
            Qt::QueuedConnection);
    });
}
