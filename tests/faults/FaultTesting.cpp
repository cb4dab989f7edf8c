#include "FaultTesting.h"

#include "CChatRichEdit.h"
#include "CConnectDlg.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CInputEdit.h"
#include "CMDIClient.h"
#include "CMainFrame.h"
#include "CTheChildFrame.h"
#include "IrcDispatcher.h"
#include "Resource.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTimer>

namespace faulttest {

using testsupport::waitUntil;

CMainFrame* frame() {
    return AfxGetMainFrame();
}

CIRCView* serverView() {
    CTheChildFrame* child = frame() ? frame()->m_pServerFrame : nullptr;
    return child ? qobject_cast<CIRCView*>(child->GetActiveView()) : nullptr;
}

QString serverPane() {
    CIRCView* view = serverView();
    return view ? view->m_wndOutput->toPlainText() : QString();
}

QString channelPane(const CIRCRView* window) {
    return window ? window->m_wndOutput->toPlainText() : QString();
}

CIRCRView* channelWindow(const std::string& channel) {
    return IrcDispatcher::FindChannelWindow(channel);
}

QStringList members(const CIRCRView* window) {
    QStringList names;
    for (int i = 0; window && i < window->m_wndMembers->count(); ++i)
        names << window->m_wndMembers->item(i)->text();
    return names;
}

bool activate(QWidget* view) {
    QWidget* widget = view;
    while (widget && !qobject_cast<QMdiSubWindow*>(widget))
        widget = widget->parentWidget();
    auto* child = qobject_cast<QMdiSubWindow*>(widget);
    if (!child)
        return false;
    frame()->MDIClient()->setActiveSubWindow(child);
    return static_cast<QWidget*>(frame()->GetActiveView()) == view;
}

bool waitForQuiet() {
    IrcDispatcher* dispatcher = IrcDispatcher::ForView(serverView());
    return dispatcher &&
           waitUntil([&] { return !dispatcher->InBurst(); }, IrcDispatcher::kBurstQuietMs * 3);
}

bool closeAllWindows() {
    QList<QPointer<QMdiSubWindow>> children;
    for (QMdiSubWindow* child : frame()->MDIClient()->subWindowList())
        children.append(child);
    for (const QPointer<QMdiSubWindow>& child : children) {
        if (child)
            child->close();
    }
    return waitUntil([&] {
        for (const QPointer<QMdiSubWindow>& child : children) {
            if (child)
                return false;
        }
        return true;
    });
}

bool connectProgram(quint16 port, const QString& nick, bool answerQuestions, QString* why) {
    frame()->OnCommand(ID_OPEN_IRC);
    CConnectDlg* dialog = nullptr;
    waitUntil([&] {
        CIRCView* view = serverView();
        dialog = view ? view->ConnectDialog() : nullptr;
        return dialog && dialog->isVisible();
    });
    if (!dialog) {
        *why = QStringLiteral("no connection dialog");
        return false;
    }
    // The default server is this machine.
    dialog->PortEdit()->setText(QString::number(port));
    dialog->NickEdit()->setText(nick);
    dialog->AnswerCheck()->setChecked(answerQuestions);
    dialog->OkButton()->click();
    if (!waitUntil([] { return frame()->m_bIRCConnected; })) {
        *why = QStringLiteral("the program did not connect to port %1").arg(port);
        return false;
    }
    return true;
}

bool typeJoin(const std::string& channel) {
    CView* active = frame()->GetActiveView();
    CInputEdit* input = nullptr;
    if (auto* server = qobject_cast<CIRCView*>(active))
        input = server->m_wndInput;
    else if (auto* window = qobject_cast<CIRCRView*>(active))
        input = window->m_wndInput;
    if (!input)
        return false;
    input->setText(QStringLiteral("/join %1").arg(QString::fromStdString(channel)));
    QTest::keyClick(input, Qt::Key_Return);
    return true;
}

std::vector<std::string> splitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < bytes.size()) {
        const std::size_t lf = bytes.find('\n', from);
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
        const QString where =
            QStringLiteral("line %1 (%2 bytes, \"%3...\")")
                .arg(number)
                .arg(line.size())
                .arg(QString::fromLatin1(line.substr(0, 40).c_str()).toHtmlEscaped());
        if (line.size() > 512)
            problems << where + QStringLiteral(": longer than 512 bytes");
        if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) {
            problems << where + QStringLiteral(": not ended by CR LF");
            continue;
        }
        const std::string body = line.substr(0, line.size() - 2);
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
    QObject::connect(&state->timer, &QTimer::timeout, &state->timer, [state] {
        state->longest = std::max(state->longest, state->sinceTick.restart());
    });
    state->sinceTick.start();
    state->timer.start();
}

UiStallProbe::~UiStallProbe() = default;

qint64 UiStallProbe::longestGapMs() const {
    return std::max(m_state->longest, m_state->sinceTick.elapsed());
}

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
