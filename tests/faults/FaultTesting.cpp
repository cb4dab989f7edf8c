/*
 * Drives the program's windows against scripted servers and inspects the outcome. Joining goes
 * step by step, each wait confirming the state the next step needs, and a failed step gives a null
 * window with a reason. The wire check builds on the line splitter and returns its findings as
 * text, so a test can show them all at once. The stall probe runs on the event loop of the thread
 * that creates it.
 */
#include "FaultTesting.h"
#include "IrcTestAccess.h"

#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CMainFrame.h"
#include "IrcConnection.h"
#include "ScriptedIrcServer.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTimer>

namespace faulttest {

using testsupport::waitUntil;

// Without a server window the text is empty, so a wait can poll this before the window exists.
QString serverPane() {
    CIRCView* view = serverView();
    return view ? view->m_wndOutput->toPlainText() : QString();
}

QString channelPane(const CIRCRView* window) {
    return window ? window->m_wndOutput->toPlainText() : QString();
}

// False means either no connection or a wait that ran out.
bool waitForQuiet() {
    IrcConnection* connection = IrcTestAccess::connection(*frame()->Irc());
    return connection && waitUntil([&] { return IrcTestAccess::pendingLines(*connection) == 0; });
}

CIRCRView* joinScriptedChannel(testsupport::ScriptedIrcServer& server, QString* why, bool bot) {
    if (!connectProgram(server.port(), QStringLiteral("me"), bot, why))
        return nullptr;
    // The join is typed only after the welcome has reached the pane, not merely been sent.
    if (!waitUntil([] { return serverPane().contains(QStringLiteral("End of MOTD command")); })) {
        *why = QStringLiteral("no welcome");
        return nullptr;
    }
    // Joined once the greeting, sent after the names reply, has come.
    if (!typeJoin("#c") || !server.waitForText("clever Dick")) {
        *why = QStringLiteral("#c not joined");
        return nullptr;
    }
    CIRCRView* channel = channelWindow("#c");
    // The window is looked up once; only its member list is polled.
    if (!channel || !waitUntil([&] { return members(channel).contains(QStringLiteral("peer")); })) {
        *why = QStringLiteral("no #c window with the peer in it");
        return nullptr;
    }
    return channel;
}

// Exactly one of the two pointers is set, and ready() tells the cases apart by that.
FaultService::FaultService(std::function<testsupport::HttpScript()> script) {
    if (script) {
        scripted = std::make_unique<testsupport::ScriptedHttpServer>(
            [script = std::move(script)](const std::string&) { return script(); });
        scripted->pointWorkersHere();
    } else {
        refusing = std::make_unique<testsupport::RefusingPort>();
        refusing->pointWorkersHere();
    }
}

std::vector<std::string> splitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < bytes.size()) {
        const std::size_t lf = bytes.find('\n', from);
        // The end lies past the LF, so "a\r\nb" gives "a\r\n" and "b"; empty input gives no lines.
        const std::size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
        lines.push_back(bytes.substr(from, end - from));
        from = end;
    }
    return lines;
}

QStringList wireProblems(const std::string& bytes) {
    QStringList problems;
    int number = 0;
    for (const std::string& line : splitLines(bytes)) {
        ++number;
        // The excerpt is filled in last, so a percent sign in it cannot be taken for a later
        // placeholder.
        const QString where =
            QStringLiteral("line %1 (%2 bytes, \"%3...\")")
                .arg(number)
                .arg(line.size())
                .arg(QString::fromLatin1(line.substr(0, 40).c_str()).toHtmlEscaped());
        if (line.size() > 512)
            problems << where + QStringLiteral(": longer than 512 bytes");
        if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) {
            problems << where + QStringLiteral(": not ended by CR LF");
            // The body check below strips two bytes as CR LF, so a line ended otherwise stops
            // here.
            continue;
        }
        const std::string body = line.substr(0, line.size() - 2);
        // The explicit length 3 keeps the NUL in the set searched for.
        if (body.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            problems << where + QStringLiteral(": CR, LF or NUL inside");
    }
    return problems;
}

struct UiStallProbe::State {
    QTimer timer;
    QElapsedTimer sinceTick;
    qint64 longest = 0;
};

UiStallProbe::UiStallProbe() : m_state(std::make_unique<State>()) {
    State* state = m_state.get();
    state->timer.setInterval(5);
    // The timer is also the context object, so the connection ends with the State the lambda
    // points to.
    QObject::connect(&state->timer, &QTimer::timeout, &state->timer, [state] {
        state->longest = std::max(state->longest, state->sinceTick.restart());
    });
    state->sinceTick.start();
    state->timer.start();
}

// Defined here because unique_ptr needs the complete State to delete it.
UiStallProbe::~UiStallProbe() = default;

qint64 UiStallProbe::longestGapMs() const {
    // The gap still running counts too: with a longest of 6 ms and 300 ms since the last tick, the
    // result is 300.
    return std::max(m_state->longest, m_state->sinceTick.elapsed());
}

// An image sits in the text as a fragment with an image format; a tag shown as plain text has
// none.
bool hasImage(const QTextDocument* document) {
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                return true;
        }
    }
    return false;
}

} // namespace faulttest
