// The question pool with real workers whose work waits until the test lets it go: how many
// run at once, how many may wait, how many one asker holds, where results go, and what
// cancelling and shutting down do.
#include "CORNEXView.h"
#include "GuiTestMain.h"
#include "QuestionPool.h"
#include "TestSupport.h"
#include "core/Limits.h"

#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

using namespace std::chrono_literals;
using ornex::limits::kQuestionsAtOnce;
using ornex::limits::kQuestionsWaiting;

namespace {

// Work that holds its worker until released or stopped, counting what it saw.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> started{0};

    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }

    std::function<int(const qa::StopToken&)> work(int value) {
        return [this, value](const qa::StopToken& stop) {
            ++started;
            const int now = ++running;
            int most = mostAtOnce.load();
            while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
            }
            std::unique_lock<std::mutex> lock(mutex);
            // The stop token wakes no condition variable: look at it in short steps.
            while (!open && !stop.StopRequested())
                changed.wait_for(lock, 5ms);
            --running;
            return value;
        };
    }
};

} // namespace

class TestQuestionPool : public QObject {
    Q_OBJECT
private slots:
    void boundsAndResults();
    void resultOfAGoneReceiverIsDropped();
    void shutdownDropsWaitingAndStopsRunning();
    void oneAskerHoldsAFewPlaces_data();
    void oneAskerHoldsAFewPlaces();
    void cancelStopsOneQuestion();
    void browserQuestionRefusedWhilePoolIsFull();
};

void TestQuestionPool::boundsAndResults() {
    QuestionPool pool;
    Gate gate;
    QObject receiver;
    std::vector<int> results;
    const int capacity = kQuestionsAtOnce + kQuestionsWaiting;
    for (int i = 0; i < capacity; ++i) {
        QCOMPARE(pool.Submit<int>(&receiver, 10s, gate.work(i),
                                  [&](int value) { results.push_back(value); }),
                 QuestionPool::Admission::Accepted);
    }
    // One more than may run and wait: refused, and its work never runs.
    bool refusedRan = false;
    QCOMPARE(pool.Submit<int>(
                 &receiver, 10s,
                 [&](const qa::StopToken&) {
                     refusedRan = true;
                     return -1;
                 },
                 [](int) {}),
             QuestionPool::Admission::RefusedBusy);
    QTRY_COMPARE(pool.Running(), kQuestionsAtOnce);
    QCOMPARE(pool.InFlight(), capacity);

    gate.release();
    QTRY_COMPARE(int(results.size()), capacity);
    QTRY_COMPARE(pool.InFlight(), 0); // a worker lets go of its task after reporting
    QVERIFY(gate.mostAtOnce.load() <= kQuestionsAtOnce);
    QVERIFY(!refusedRan);
    std::sort(results.begin(), results.end());
    for (int i = 0; i < capacity; ++i)
        QCOMPARE(results[std::size_t(i)], i);
}

void TestQuestionPool::resultOfAGoneReceiverIsDropped() {
    QuestionPool pool;
    Gate gate;
    auto receiver = std::make_unique<QObject>();
    QObject stays;
    int toGone = 0;
    int toStays = 0;
    QCOMPARE(pool.Submit<int>(receiver.get(), 10s, gate.work(1), [&](int) { ++toGone; }),
             QuestionPool::Admission::Accepted);
    QCOMPARE(pool.Submit<int>(&stays, 10s, gate.work(2), [&](int) { ++toStays; }),
             QuestionPool::Admission::Accepted);
    QTRY_COMPARE(pool.Running(), 2);
    receiver.reset();
    gate.release();
    QTRY_COMPARE(toStays, 1);
    QTRY_COMPARE(pool.InFlight(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(toGone, 0);
}

void TestQuestionPool::shutdownDropsWaitingAndStopsRunning() {
    QuestionPool pool;
    Gate gate; // never released: only the stop ends the running ones
    QObject receiver;
    int delivered = 0;
    const int questions = kQuestionsAtOnce + 20;
    for (int i = 0; i < questions; ++i)
        QCOMPARE(pool.Submit<int>(&receiver, 10s, gate.work(i), [&](int) { ++delivered; }),
                 QuestionPool::Admission::Accepted);
    QTRY_COMPARE(pool.Running(), kQuestionsAtOnce);

    pool.Shutdown(); // returns once every worker has ended
    QCOMPARE(pool.Running(), 0);
    QCOMPARE(pool.InFlight(), 0);
    QCOMPARE(gate.started.load(), kQuestionsAtOnce); // the waiting ones never started
    QCOMPARE(gate.running.load(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(delivered, 0); // stopped questions report nothing
    QCOMPARE(pool.Submit<int>(&receiver, 10s, gate.work(0), [](int) {}),
             QuestionPool::Admission::RefusedBusy);
}

void TestQuestionPool::oneAskerHoldsAFewPlaces_data() {
    QTest::addColumn<int>("busyWorkers"); // taken by questions of no asker first
    QTest::addColumn<int>("answersWaiting");
    QTest::addColumn<int>("accepted");
    QTest::newRow("nothing owed yet") << 0 << 0 << ornex::limits::kAnswersPerAsker;
    QTest::newRow("two answers still to send") << 0 << 2 << ornex::limits::kAnswersPerAsker - 2;
    QTest::newRow("every worker taken: waiting places")
        << kQuestionsAtOnce << 0 << ornex::limits::kQuestionsWaitingPerAsker;
    QTest::newRow("owed as many as may wait") << 0 << ornex::limits::kAnswersPerAsker << 0;
}

// One asker's flood takes a few places and leaves the rest of the pool to the others; once
// its results are delivered it may ask again.
void TestQuestionPool::oneAskerHoldsAFewPlaces() {
    QFETCH(int, busyWorkers);
    QFETCH(int, answersWaiting);
    QFETCH(int, accepted);
    QuestionPool pool;
    Gate gate;
    QObject receiver;
    int delivered = 0;
    for (int i = 0; i < busyWorkers; ++i)
        QCOMPARE(pool.Submit<int>(&receiver, 10s, gate.work(i), [&](int) { ++delivered; }),
                 QuestionPool::Admission::Accepted);
    QTRY_COMPARE(pool.Running(), busyWorkers);

    const QuestionPool::Share flood{"bob", std::size_t(answersWaiting)};
    int taken = 0;
    for (int i = 0; i < 50; ++i)
        taken += pool.Submit<int>(
                     &receiver, 10s, gate.work(i), [&](int) { ++delivered; }, flood) ==
                 QuestionPool::Admission::Accepted;
    QCOMPARE(taken, accepted);
    QCOMPARE(pool.OwedTo("bob"), accepted);
    // Another asker, and questions of no asker, still find room.
    QCOMPARE(pool.Submit<int>(
                 &receiver, 10s, gate.work(0), [&](int) { ++delivered; },
                 QuestionPool::Share{"carol", 0}),
             QuestionPool::Admission::Accepted);
    QCOMPARE(pool.Submit<int>(&receiver, 10s, gate.work(0), [&](int) { ++delivered; }),
             QuestionPool::Admission::Accepted);

    gate.release();
    QTRY_COMPARE(delivered, busyWorkers + accepted + 2);
    QTRY_COMPARE(pool.OwedTo("bob"), 0);
    QCOMPARE(pool.WaitingFor("bob"), 0);
    QCOMPARE(pool.Submit<int>(
                 &receiver, 10s, gate.work(0), [](int) {}, QuestionPool::Share{"bob", 0}),
             QuestionPool::Admission::Accepted);
    QTRY_COMPARE(pool.InFlight(), 0);
}

// Cancel ends one question, running or waiting, at once and drops its result; the others go on.
void TestQuestionPool::cancelStopsOneQuestion() {
    QuestionPool pool;
    Gate gate;
    QObject receiver;
    std::vector<int> results;
    std::vector<QuestionPool::Ticket> tickets;
    for (int i = 0; i < kQuestionsAtOnce + 2; ++i) {
        QuestionPool::Ticket ticket = 0;
        QCOMPARE(pool.Submit<int>(
                     &receiver, 10s, gate.work(i), [&](int value) { results.push_back(value); }, {},
                     &ticket),
                 QuestionPool::Admission::Accepted);
        QVERIFY(ticket != 0);
        QVERIFY(std::find(tickets.begin(), tickets.end(), ticket) == tickets.end());
        tickets.push_back(ticket);
    }
    QTRY_COMPARE(pool.Running(), kQuestionsAtOnce);

    pool.Cancel(tickets[0]);                    // running
    pool.Cancel(tickets[kQuestionsAtOnce + 1]); // waiting
    // The running one lets go of its worker without the gate: the first waiting one starts.
    QTRY_COMPARE(gate.started.load(), kQuestionsAtOnce + 1);
    QCOMPARE(pool.Running(), kQuestionsAtOnce);

    gate.release();
    QTRY_COMPARE(pool.InFlight(), 0);
    QCoreApplication::processEvents();
    std::sort(results.begin(), results.end());
    std::vector<int> expected;
    for (int i = 1; i <= kQuestionsAtOnce; ++i)
        expected.push_back(i);
    QCOMPARE(results, expected);
    QCOMPARE(gate.started.load(), kQuestionsAtOnce + 1); // the cancelled waiting one never ran
    pool.Cancel(tickets[1]);                             // ended: nothing happens
}

// Every worker and waiting place taken (by channel questions, say): the browser window's
// question is refused with the busy box and the window stays idle, ready to ask again.
void TestQuestionPool::browserQuestionRefusedWhilePoolIsFull() {
    auto* view = qobject_cast<CORNEXView*>(AfxGetMainFrame()->GetActiveView());
    QVERIFY(view);
    QuestionPool* pool = QuestionPool::Instance();
    Gate gate;
    QObject receiver;
    const int capacity = kQuestionsAtOnce + kQuestionsWaiting;
    for (int i = 0; i < capacity; ++i)
        QCOMPARE(pool->Submit<int>(&receiver, 10s, gate.work(i), [](int) {}),
                 QuestionPool::Admission::Accepted);

    testsupport::MessageBoxRecorder boxes;
    view->InputLine()->setText(QStringLiteral("what is the capital of France?"));
    QTest::keyClick(view->InputLine(), Qt::Key_Return);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Wait a moment please.I'm busy!")});
    QVERIFY(!view->IsBusy());
    QCOMPARE(pool->InFlight(), capacity);

    gate.release();
    QTRY_COMPARE(pool->InFlight(), 0);
}

ORNEX_GUI_TEST_MAIN(TestQuestionPool)
#include "tst_question_pool.moc"
