#include "QuestionPool.h"

#include "core/Limits.h"

#include <QCoreApplication>
#include <QRunnable>

namespace {

QPointer<QuestionPool> g_instance;

} // namespace

// One question: its stop token lives while it runs, so Shutdown can raise it.
class QuestionPool::Task : public QRunnable {
public:
    Task(QuestionPool* pool, qa::StopToken::Clock::time_point deadline, Body body)
        : m_pool(pool), m_deadline(deadline), m_body(std::move(body)) {}
    // Also runs for a task dropped before it started.
    ~Task() override { --m_pool->m_inFlight; }

    void run() override {
        qa::StopToken stop(m_deadline);
        if (!m_pool->Register(&stop))
            return;
        m_body(stop);
        m_pool->Unregister(&stop);
    }

private:
    QuestionPool* const m_pool;
    const qa::StopToken::Clock::time_point m_deadline;
    Body m_body;
};

QuestionPool* QuestionPool::Instance() {
    if (!g_instance) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return nullptr;
        g_instance = new QuestionPool(app);
        connect(app, &QCoreApplication::aboutToQuit, g_instance.data(), &QuestionPool::Shutdown);
    }
    return g_instance.data();
}

void QuestionPool::ShutdownInstance() {
    delete g_instance.data();
}

QuestionPool::QuestionPool(QObject* parent) : QObject(parent) {
    m_pool.setMaxThreadCount(ornex::limits::kQuestionsAtOnce);
}

QuestionPool::~QuestionPool() {
    Shutdown();
}

QuestionPool::Admission QuestionPool::Enqueue(std::chrono::milliseconds deadline, Body body) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bClosed)
            return Admission::RefusedBusy;
    }
    // Only the UI thread adds, so the count cannot grow between the test and the increment.
    if (m_inFlight.load() >= ornex::limits::kQuestionsAtOnce + ornex::limits::kQuestionsWaiting)
        return Admission::RefusedBusy;
    ++m_inFlight;
    // The deadline counts from the question, not from its start: a question that waited
    // its whole time for a worker is over by then.
    m_pool.start(new Task(this, qa::StopToken::Clock::now() + deadline, std::move(body)));
    return Admission::Accepted;
}

bool QuestionPool::Register(qa::StopToken* stop) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bClosed)
        return false;
    m_running.insert(stop);
    return true;
}

void QuestionPool::Unregister(qa::StopToken* stop) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running.erase(stop);
}

int QuestionPool::Running() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_running.size());
}

void QuestionPool::Shutdown() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bClosed = true;
        for (qa::StopToken* stop : m_running)
            stop->Stop();
    }
    // Tasks that start from here on see the pool closed and return at once.
    m_pool.clear();
    m_pool.waitForDone();
}
