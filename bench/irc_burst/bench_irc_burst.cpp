// A burst of channel lines from a real ngircd into one channel window. Another user (on a
// thread of its own, so it costs the program's UI thread nothing) floods the channel with
// --lines N messages (default 10,000) at once; the server lets it, since the test server
// sets MaxPenaltyTime = 0. One result line:
// - every line shown in the window, in order, with the connection still up;
// - the longest time the UI thread was held (a 1 ms probe timer; target < 50 ms);
// - time from the flood to its last line shown, and the process's resident memory before
//   and at its peak during the burst.
// --unbounded lifts the output pane's scroll-back limit, for comparison.
#include "BenchSupport.h"
#include "CChatRichEdit.h"
#include "CConnectDlg.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CInputEdit.h"
#include "CMainFrame.h"
#include "CORNEXApp.h"
#include "CTheChildFrame.h"
#include "ChatTexts.h"
#include "IrcConnection.h"
#include "IrcTestAccess.h"
#include "NgircdServer.h"
#include "Resource.h"
#include "Startup.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using testsupport::waitUntil;

namespace {

// Measures how one channel window copes with a flood, using two clients of the same local server.
// A Flooder joins first and waits on its own thread, then the program is connected and joined
// through its own dialog and input line. Once that join has settled, a ShownCounter watches the
// pane's document while a timer on the UI thread records gaps and memory. Only then is the flood
// released, so setup work stays out of the figures. The line numbers written by floodLine are what
// ShownCounter reads back to check completeness and order.
constexpr qint64 kTargetBlockMs = 50;
const char kChannel[] = "#bench";
const char kPayload[] = "the quick brown fox jumps over the lazy dog";

// Resident memory in kB, cut out of a status line such as "VmRSS:   51200 kB", which gives 51200.
// Gives 0 if the file can't be opened or has no such line.
long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

std::string floodLine(int n) {
    char number[16];
    std::snprintf(number, sizeof number, "%05d", n);
    return std::string("PRIVMSG ") + kChannel + " :line " + number + " " + kPayload + "\r\n";
}

// The flooding user: a plain blocking client on its own thread.
class Flooder {
public:
    explicit Flooder(quint16 port, int lines) : m_port(port), m_lines(lines) {}
    // Sets the stop flag before joining, since the thread's waiting loops end only on it. The
    // socket is closed after the join, when the thread can no longer be using it.
    ~Flooder() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }

    void start() {
        m_thread = std::thread([this] { run(); });
    }
    bool ready() const { return m_ready; }
    bool failed() const { return m_failed; }
    void go() { m_go = true; }

private:
    // A send may take only part of the bytes, so this goes on from where the last one stopped. An
    // error ends it silently; callers notice by the reply or the lines that never come.
    void sendAll(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, 0);
            if (n <= 0)
                return;
            done += static_cast<std::size_t>(n);
        }
    }
    // Reads for up to timeoutMs; answers PINGs; true once text has been seen.
    bool readFor(int timeoutMs, const char* text) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs && !m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            // Polling in 50 ms slices lets the loop notice m_stop and its own timeout on a silent
            // connection, so a short timeout can overrun by about one slice.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            // A read can end in the middle of a line. The unfinished part stays in m_tail, also
            // between calls, until its line feed arrives.
            m_tail.append(buffer, static_cast<std::size_t>(n));
            std::size_t lf;
            bool seen = false;
            while ((lf = m_tail.find('\n')) != std::string::npos) {
                std::string line = m_tail.substr(0, lf + 1);
                m_tail.erase(0, lf + 1);
                if (line.compare(0, 5, "PING ") == 0) {
                    // Turns "PING :x" into "PONG :x", keeping the token and line ending as the
                    // server sent them.
                    line[1] = 'O';
                    sendAll(line);
                }
                if (text && line.find(text) != std::string::npos)
                    seen = true;
            }
            // Checked only after every complete line in the buffer is handled, so a PING that came
            // in behind the awaited text is still answered.
            if (seen)
                return true;
        }
        return false;
    }
    void run() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            m_failed = true;
            return;
        }
        sendAll("NICK flood\r\nUSER flood 0 * :flooding user\r\n");
        // 001 is the server's welcome; JOIN has to wait for it because registration is complete
        // only then. 366 below ends the channel's name list, which shows that the join went
        // through.
        if (!readFor(10000, " 001 ")) {
            m_failed = true;
            return;
        }
        sendAll(std::string("JOIN ") + kChannel + "\r\n");
        if (!readFor(10000, " 366 ")) {
            m_failed = true;
            return;
        }
        m_ready = true;
        // Keeps answering PINGs while the program connects and joins, which may take longer than
        // the server tolerates silence.
        while (!m_go && !m_stop)
            readFor(20, nullptr);
        std::string flood;
        // A line is 72 bytes with the present channel and payload, so 80 each avoids regrowth
        // while the flood is built.
        flood.reserve(static_cast<std::size_t>(m_lines) * 80);
        for (int n = 0; n < m_lines; ++n)
            flood += floodLine(n);
        sendAll(flood);
        // Stays connected and reading after the flood until the destructor asks it to stop.
        while (!m_stop)
            readFor(100, nullptr);
    }

    const quint16 m_port;
    const int m_lines;
    int m_fd = -1;
    std::string m_tail;
    std::thread m_thread;
    // The only members both threads touch while the thread runs, hence atomic. ready and failed go
    // from the thread to main, go and stop the other way.
    std::atomic<bool> m_ready{false}, m_failed{false}, m_go{false}, m_stop{false};
};

// Null until the server window exists and its active view is a CIRCView, so connectProgram can
// poll it.
CIRCView* serverView() {
    CTheChildFrame* child = AfxGetMainFrame()->m_pServerFrame;
    return child ? qobject_cast<CIRCView*>(child->GetActiveView()) : nullptr;
}

bool connectProgram(quint16 port) {
    AfxGetMainFrame()->OnCommand(ID_OPEN_IRC);
    CConnectDlg* dialog = nullptr;
    if (!waitUntil([&] {
            dialog = serverView() ? serverView()->ConnectDialog() : nullptr;
            return dialog && dialog->isVisible();
        }))
        return false;
    dialog->PortEdit()->setText(QString::number(port));
    dialog->NickEdit()->setText(QStringLiteral("dick"));
    dialog->AnswerCheck()->setChecked(false);
    dialog->OkButton()->click();
    // 376 ends the server's message of the day, by which time registration is over and a join is
    // accepted.
    return waitUntil(
        [] { return serverView() && serverView()->m_wndOutput->toPlainText().contains(" 376 "); });
}

// Joins the channel by the input line; the window once its list is filled and greeted.
CIRCRView* joinChannel() {
    CInputEdit* input = serverView()->m_wndInput;
    input->setText(QStringLiteral("/join ") + QLatin1String(kChannel));
    QTest::keyClick(input, Qt::Key_Return);
    // Read straight after the key press without waiting: the channel frame must exist once the key
    // is handled, otherwise the join counts as failed.
    CTheChildFrame* child = AfxGetMainFrame()->m_pChannelFrame;
    auto* window = child ? qobject_cast<CIRCRView*>(child->GetActiveView()) : nullptr;
    if (!window || !waitUntil([&] {
            // The flooder is already in the channel, so a filled list holds at least two members.
            return window->m_wndMembers->count() > 1 &&
                   window->m_wndOutput->toPlainText().contains(
                       QString::fromLatin1(irc::kChannelGreeting));
        }))
        return nullptr;
    return window;
}

// Counts the flood's lines as the pane receives them, and checks their order.
class ShownCounter : public QObject {
public:
    explicit ShownCounter(QTextDocument* document) : m_pDocument(document) {
        connect(document, &QTextDocument::contentsChange, this, &ShownCounter::OnChange);
    }
    int shown = 0;
    int outOfOrder = 0;

private:
    void OnChange(int position, int removed, int added) {
        (void)removed;
        // A change that only removes text, such as old lines dropped from the top, has nothing to
        // count.
        if (added <= 0)
            return;
        QTextCursor cursor(m_pDocument);
        // The document's last valid cursor position is characterCount() - 1, so the end is clamped
        // to it.
        cursor.setPosition(std::min(position + added, m_pDocument->characterCount() - 1));
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        const QString text = cursor.selectedText();
        static const QString marker = QStringLiteral(" <flood>>> line ");
        // One change may carry several lines, so every marker in the added text is counted.
        for (int at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at + 1)) {
            const int n = text.mid(at + marker.size(), 5).toInt();
            if (n != shown)
                ++outOfOrder;
            ++shown;
        }
    }
    QTextDocument* m_pDocument;
};

} // namespace

int main(int argc, char** argv) {
    const int lines = bench::IntArg(argc, argv, "--lines", 10000);
    const bool unbounded = bench::HasArg(argc, argv, "--unbounded");
    bench::PrepareBenchProcess();
    CORNEXApp app(argc, argv);
    if (!app.InitInstance())
        return 1;

    testsupport::NgircdServer server; // MaxPenaltyTime = 0: the flood is not throttled
    if (!server.start()) {
        std::fprintf(stderr, "bench_irc_burst: ngircd did not start: %s\n",
                     qPrintable(server.log()));
        return 1;
    }
    // Declared after the server, so it is destroyed first and its thread ends while the server
    // object still exists, on early returns too.
    Flooder flooder(server.port(), lines);
    flooder.start();
    if (!waitUntil([&] { return flooder.ready() || flooder.failed(); }) || flooder.failed()) {
        std::fprintf(stderr, "bench_irc_burst: the flooding user could not join\n");
        return 1;
    }
    if (!connectProgram(server.port())) {
        std::fprintf(stderr, "bench_irc_burst: the program did not connect\n");
        return 1;
    }
    CIRCRView* window = joinChannel();
    if (!window) {
        std::fprintf(stderr, "bench_irc_burst: the join did not complete\n");
        return 1;
    }
    IrcConnection* connection = IrcTestAccess::connection(*AfxGetMainFrame()->Irc());
    // Lines left over from the join are worked off first, so they don't count towards the burst.
    waitUntil([&] { return IrcTestAccess::pendingLines(*connection) == 0; });
    if (unbounded)
        window->m_wndOutput->SetLineLimit(0);

    ShownCounter counter(window->m_wndOutput->document());
    const long rssBefore = residentKb();
    long rssPeak = rssBefore;
    qint64 longestGapMs = 0;
    QElapsedTimer sinceTick;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    int ticks = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // The timer can fire only when the UI thread is free, so the time between two ticks shows
        // how long it was held, with the timer's own 1 ms included.
        longestGapMs = std::max(longestGapMs, sinceTick.restart());
        // Reading the status file itself costs UI time, so it is done on every 20th tick only.
        if (++ticks % 20 == 0)
            rssPeak = std::max(rssPeak, residentKb());
    });
    sinceTick.start();
    probe.start();

    QElapsedTimer burst;
    burst.start();
    flooder.go();
    // The result isn't checked here: after a timeout the count falls short of lines and the
    // verdict below fails.
    waitUntil([&] { return counter.shown >= lines; }, 120000);
    const double burstMs = static_cast<double>(burst.nsecsElapsed()) / 1e6;
    // Catches growth since the last sampled tick.
    rssPeak = std::max(rssPeak, residentKb());
    probe.stop();

    const bool up = AfxGetMainFrame()->Irc()->IsConnected();
    const int kept = window->m_wndOutput->document()->blockCount();
    const bool ok =
        counter.shown == lines && counter.outOfOrder == 0 && up && longestGapMs < kTargetBlockMs;
    std::printf("irc_burst: %d/%d lines shown (%d out of order) in %.0f ms (%.0f lines/s), UI "
                "thread held at most %lld ms (target < %lld), RSS %ld MB before, peak %ld MB "
                "(+%ld MB), pane keeps %d lines (%s), connection %s: %s\n",
                counter.shown, lines, counter.outOfOrder, burstMs,
                burstMs > 0 ? counter.shown * 1000.0 / burstMs : 0.0,
                static_cast<long long>(longestGapMs), static_cast<long long>(kTargetBlockMs),
                rssBefore / 1024, rssPeak / 1024, (rssPeak - rssBefore) / 1024, kept,
                unbounded ? "unbounded" : "bounded", up ? "up" : "DOWN", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
