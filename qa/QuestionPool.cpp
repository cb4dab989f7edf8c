/*
 * Admits questions to a thread pool within fixed bounds and keeps the counts right however a
 * question ends. Enqueue checks the bounds on the UI thread, files a stop token under a new ticket
 * and starts a Task; the worker goes through Started, the body and Ended, and the Task's
 * destructor gives the places back. Tokens, running tickets and the closed flag are shared between
 * threads under m_mutex, while the askers' counts stay on the UI thread, which workers reach
 * through queued calls.
 */
#include "QuestionPool.h"

#include "core/Limits.h"

#include <QCoreApplication>
#include <QRunnable>

namespace {

QPointer<QuestionPool> g_instance;

} // namespace

// One question: its stop token lives from its admission on, so Cancel and Shutdown can raise
// it whether it waits or runs.
class QuestionPool::Task : public QRunnable {
public:
    Task(QuestionPool* pool, Ticket ticket, std::shared_ptr<qa::StopToken> stop, std::string asker,
         Body body)
        : m_pool(pool), m_ticket(ticket), m_stop(std::move(stop)), m_asker(std::move(asker)),
          m_body(std::move(body)) {}
    // Also runs for a task dropped before it started.
    ~Task() override {
        {
            std::lock_guard<std::mutex> lock(m_pool->m_mutex);
            m_pool->m_tokens.erase(m_ticket);
        }
        --m_pool->m_inFlight;
        // An asker's single question goes from owed 1, waiting 1 to 1, 0 when run() posts (0, -1),
        // and to 0, 0 here. A task that never ran takes off both at once with (-1, -1).
        if (!m_asker.empty())
            m_pool->PostToAsker(m_asker, -1, m_bStarted ? 0 : -1);
    }

    void run() override {
        m_bStarted = true;
        if (!m_asker.empty())
            m_pool->PostToAsker(m_asker, 0, -1);
        // A refused start needs no clean-up here: the destructor still gives back the token, the
        // place and the asker's count.
        if (!m_pool->Started(m_ticket))
            return;
        m_body(*m_stop);
        m_pool->Ended(m_ticket);
    }

private:
    QuestionPool* const m_pool;
    const Ticket m_ticket;
    const std::shared_ptr<qa::StopToken> m_stop;
    const std::string m_asker;
    Body m_body;
    bool m_bStarted = false;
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

QuestionPool::Admission QuestionPool::Enqueue(std::chrono::milliseconds deadline, Body body,
                                              const Share& share, Ticket* ticket) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bClosed)
            return Admission::RefusedBusy;
    }
    // Only the UI thread adds, so the counts cannot grow between the test and the increment.
    if (m_inFlight.load() >= ornex::limits::kQuestionsAtOnce + ornex::limits::kQuestionsWaiting)
        return Admission::RefusedBusy;
    if (!share.asker.empty()) {
        // Looked up without inserting, so a refused newcomer leaves no entry behind; an entry goes
        // away when PostToAsker brings owed down to zero.
        const auto found = m_askers.find(share.asker);
        const AskerLoad load = found == m_askers.end() ? AskerLoad{} : found->second;
        if (load.waiting >= ornex::limits::kQuestionsWaitingPerAsker ||
            static_cast<std::size_t>(load.owed) + share.answersWaiting >=
                static_cast<std::size_t>(ornex::limits::kAnswersPerAsker))
            return Admission::RefusedBusy;
        AskerLoad& counted = m_askers[share.asker];
        ++counted.owed;
        ++counted.waiting;
    }
    // The deadline counts from the question, not from its start: a question that waited
    // its whole time for a worker is over by then.
    auto stop = std::make_shared<qa::StopToken>(qa::StopToken::Clock::now() + deadline);
    const Ticket issued = ++m_lastTicket;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The token must be filed and the count raised before start(): the worker may run at once,
        // and Started refuses a ticket that has no token.
        m_tokens.emplace(issued, stop);
    }
    ++m_inFlight;
    m_pool.start(new Task(this, issued, std::move(stop), share.asker, std::move(body)));
    if (ticket)
        *ticket = issued;
    return Admission::Accepted;
}

void QuestionPool::PostToAsker(const std::string& asker, int owed, int waiting) {
    QMetaObject::invokeMethod(
        this,
        [this, asker, owed, waiting] {
            const auto found = m_askers.find(asker);
            if (found == m_askers.end())
                return;
            found->second.owed += owed;
            found->second.waiting += waiting;
            if (found->second.owed <= 0) {
                // Erased before the signal, so a directly connected slot that reads the counts or
                // submits again starts from zero.
                m_askers.erase(found);
                emit AskerDone(asker);
            }
        },
        Qt::QueuedConnection);
}

int QuestionPool::OwedTo(const std::string& asker) const {
    const auto found = m_askers.find(asker);
    return found == m_askers.end() ? 0 : found->second.owed;
}

int QuestionPool::WaitingFor(const std::string& asker) const {
    const auto found = m_askers.find(asker);
    return found == m_askers.end() ? 0 : found->second.waiting;
}

bool QuestionPool::Started(Ticket ticket) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_tokens.find(ticket);
    // Tested and entered under one lock: Shutdown either has closed the pool already, or finds
    // this token in m_tokens afterwards and raises it.
    if (m_bClosed || found == m_tokens.end() || found->second->StopRequested())
        return false;
    m_running.insert(ticket);
    return true;
}

void QuestionPool::Ended(Ticket ticket) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running.erase(ticket);
}

void QuestionPool::Cancel(Ticket ticket) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_tokens.find(ticket);
    // Only the token is raised; a waiting task keeps its place in m_inFlight until a worker takes
    // it up and Started turns it away.
    if (found != m_tokens.end())
        found->second->Stop();
}

int QuestionPool::Running() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_running.size());
}

void QuestionPool::Shutdown() {
    {
        // The lock is let go before clear(), which deletes waiting tasks on this thread: their
        // destructors take the same mutex and would deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bClosed = true;
        for (const auto& [ticket, stop] : m_tokens)
            stop->Stop();
    }
    // Tasks that start from here on see the pool closed and return at once.
    m_pool.clear();
    m_pool.waitForDone();
}
