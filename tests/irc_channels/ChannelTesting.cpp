/*
 * Drives the program's windows for the channel tests and plays the server's side of its
 * connection. The window helpers ask the main frame anew on each call, so they see the windows
 * open at that moment. FakeConnection holds one end of a socket pair and hands the other to the
 * program's socket, so bytes pass between them as on a real connection. receive, tookBefore and
 * setEncoding go round the socket and act on the connection object itself. Those three and
 * takeSent find it through the main frame, so the server window must be open when they are called.
 */
#include "ChannelTesting.h"

#include "CChatRichEdit.h"
#include "CConnectDlg.h"
#include "CIRCRView.h"
#include "CIRCSocket.h"
#include "CIRCView.h"
#include "CInputEdit.h"
#include "CMainFrame.h"
#include "CTheChildFrame.h"
#include "IrcConnection.h"
#include "IrcTestAccess.h"
#include "Resource.h"
#include "TestSupport.h"
#include "core/Codec.h"

#include <QTest>

#include <cerrno>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace channeltest {

using testsupport::waitUntil;

CIRCView* openUnconnectedServerWindow() {
    frame()->OnCommand(ID_OPEN_IRC);
    CConnectDlg* dialog = nullptr;
    // The window is looked up before its dialog because either may still be absent while the
    // program works through the command.
    waitUntil([&] {
        CIRCView* view = serverView();
        dialog = view ? view->ConnectDialog() : nullptr;
        return dialog != nullptr;
    });
    if (!dialog)
        return nullptr;
    dialog->reject();
    // Waits until the view reports no dialog, so a caller does not start work with the cancelled
    // one still in place.
    waitUntil([] { return serverView() && !serverView()->ConnectDialog(); });
    return serverView();
}

CIRCRView* openChannelWindow(const std::string& channel) {
    return frame()->Irc()->OpenChannelWindow(QString::fromStdString(channel));
}

void appendGbk(CIRCRView* view, std::string_view gbk) {
    view->AppendUnicode(QString::fromStdString(ornex::text::GbkToUtf8(gbk)));
}

QString paneText(const CIRCRView* view) {
    return view->m_wndOutput->toPlainText();
}

void type(CInputEdit* input, const QString& line) {
    input->setText(line);
    QTest::keyClick(input, Qt::Key_Return);
}

QString serverPaneText() {
    CIRCView* view = serverView();
    return view ? view->m_wndOutput->toPlainText() : QString();
}

int channelWindowCount() {
    return static_cast<int>(frame()->Irc()->ChannelWindows().size());
}

// Null if no channel frame is recorded, or if the view active in it is not a CIRCRView.
CIRCRView* newestChannelWindow() {
    CTheChildFrame* child = frame()->m_pChannelFrame;
    return child ? qobject_cast<CIRCRView*>(child->GetActiveView()) : nullptr;
}

IrcConnection* connection() {
    return IrcTestAccess::connection(*frame()->Irc());
}

FakeConnection::FakeConnection(CIRCView* view, const std::string& nick) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return;
    // Stays -1 if the pair could not be made, which tells the destructor that there is nothing to
    // close.
    m_peer = fds[1];
    IrcConnection* connection = IrcTestAccess::connection(*view);
    auto socket = std::make_unique<CIRCSocket>();
    socket->setSocketDescriptor(fds[0]);
    IrcTestAccess::attach(*connection, std::move(socket), nick);
    // These tests are about where lines go; the answer bot is tested with its service.
    IrcTestAccess::setAnswerQuestions(*connection, false);
}

FakeConnection::~FakeConnection() {
    if (m_peer >= 0)
        ::close(m_peer);
}

std::string FakeConnection::takeSent() {
    // Output may still wait in the socket's own buffer, where recv on the other end cannot see it,
    // so it is flushed first.
    if (IrcConnection* connection = IrcTestAccess::connection(*frame()->Irc())) {
        if (CIRCSocket* socket = IrcTestAccess::socket(*connection))
            socket->flush();
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(m_peer, buffer, sizeof buffer, MSG_DONTWAIT);
        // With MSG_DONTWAIT an empty queue gives -1 instead of blocking, so the loop ends once
        // everything waiting has been taken.
        if (n <= 0)
            break;
        m_sent.append(buffer, static_cast<std::size_t>(n));
    }
    std::string sent;
    sent.swap(m_sent);
    return sent;
}

std::string FakeConnection::waitForSent(const std::string& expected, int timeoutMs) {
    std::string sent;
    waitUntil(
        [&] {
            // takeSent hands out each byte once, so the pieces are joined here: 10 expected bytes
            // that come as 4 and then 6 end the wait at the second look. Only the length is
            // compared; the content is for the caller to check.
            sent += takeSent();
            return sent.size() >= expected.size();
        },
        timeoutMs);
    return sent;
}

bool FakeConnection::waitUntilRead(int timeoutMs) {
    // A local stream socket's send queue holds what the other end has not read yet.
    return testsupport::waitUntil(
        [&] {
            int unread = 0;
            return ::ioctl(m_peer, SIOCOUTQ, &unread) == 0 && unread == 0;
        },
        timeoutMs);
}

void FakeConnection::serverSends(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // send may take fewer bytes than offered, so the next round goes on from done.
        const ssize_t n = ::send(m_peer, bytes.data() + done, bytes.size() - done, 0);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
}

void FakeConnection::receive(const std::string& line) {
    if (IrcConnection* connection = IrcTestAccess::connection(*frame()->Irc()))
        IrcTestAccess::receive(*connection, line);
}

void FakeConnection::tookBefore(const std::vector<std::string>& lines) {
    if (IrcConnection* connection = IrcTestAccess::connection(*frame()->Irc()))
        IrcTestAccess::tookBefore(*connection, lines);
}

void FakeConnection::setEncoding(irc::TextEncoding encoding) {
    if (IrcConnection* connection = IrcTestAccess::connection(*frame()->Irc()))
        IrcTestAccess::setEncoding(*connection, encoding);
}

} // namespace channeltest
