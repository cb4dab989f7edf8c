#include "CIRCRView.h"

#include "CChatRichEdit.h"
#include "CIRCView.h"
#include "CInputEdit.h"
#include "CMDIFrameWnd.h"
#include "ChatTexts.h"
#include "DisplayLines.h"
#include "Gbk.h"
#include "InputComfort.h"
#include "IrcDispatcher.h"
#include "IrcSession.h"
#include "NamesReply.h"

#include <QEvent>
#include <QListWidget>
#include <QTextDocument>

CIRCRView::CIRCRView(QWidget* parent) : CView(parent) {
    OnCreate();
}

CIRCRView::~CIRCRView() {
    // The main frame's newest channel frame must not outlive it. The frame is being taken
    // apart around this view, so only its address is compared.
    platform::CMDIFrameWnd* frame = AfxGetMainWnd();
    if (frame && frame->m_pChannelFrame &&
        static_cast<QWidget*>(frame->m_pChannelFrame) == parentWidget())
        frame->m_pChannelFrame = nullptr;
}

void CIRCRView::OnCreate() {
    m_wndInput = new CInputEdit(this);
    m_wndInput->setObjectName(QStringLiteral("input101"));
    m_wndInput->SetMode(INPUT_MODE_CHANNEL);
    connect(m_wndInput, &CInputEdit::LineSubmitted, this, [this](const QString& line) {
        if (IrcSession* session = IrcSession::Current())
            session->HandleInputLine(line);
        m_wndInput->clear();
    });

    // Up and Down recall what was typed here; Tab completes a member's nick.
    new InputComfort(m_wndInput, [this] {
        InputComfort::Nicks nicks;
        IrcSession* session = IrcSession::Current();
        CIRCView* server = session ? session->ServerView() : nullptr;
        if (!server)
            return nicks;
        const irc::ChatState& chat = IrcDispatcher::ForView(server)->Chat();
        nicks.nicks = chat.Lists().Nicks(m_strChannel, chat.Support());
        nicks.mapping = chat.Support().Mapping();
        return nicks;
    });

    m_wndOutput = new CChatRichEdit(this);
    m_wndOutput->setObjectName(QStringLiteral("output102"));
    m_wndOutput->setReadOnly(true);
    // Shown disabled while there is nothing to scroll, as the pane always had it.
    m_wndOutput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_wndOutput->document()->setUndoRedoEnabled(false); // read-only: nothing to undo
    // The selection stays visible when the pane loses the focus.
    QPalette palette = m_wndOutput->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    m_wndOutput->setPalette(palette);

    m_wndMembers = new QListWidget(this);
    m_wndMembers->setObjectName(QStringLiteral("members103"));
    m_wndMembers->setFrameShape(QFrame::Box);
    m_wndMembers->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Kept in the order it is given: ops, then voices, then the rest.
    m_wndMembers->setUniformItemSizes(true);

    OnSize();
}

void CIRCRView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    OnSize();
}

void CIRCRView::OnSize() {
    const QRect client = rect();
    const int paneHeight = std::max(0, client.height() - kInputHeight);
    m_wndInput->setGeometry(client.left(), client.top() + paneHeight, client.width(), kInputHeight);
    m_wndOutput->setGeometry(client.left(), client.top(),
                             std::max(0, client.width() - kMembersWidth), paneHeight);
    m_wndMembers->setGeometry(client.left() + client.width() - kMembersWidth, client.top(),
                              kMembersWidth, paneHeight);
}

void CIRCRView::AppendText(std::string_view text) {
    ::AppendText(*m_wndOutput, text);
}

void CIRCRView::AppendUnicode(const QString& text) {
    m_wndOutput->AppendPlain(text);
}

void CIRCRView::SetScrollBackLines(int lines) {
    m_wndOutput->SetLineLimit(lines);
}

void CIRCRView::SetTarget(const std::string& target) {
    m_strChannel = target;
    const std::size_t start = target.find_first_not_of(' ');
    const std::string name = start == std::string::npos ? std::string() : target.substr(start);
    QWidget* frame = parentWidget();
    if (!frame)
        return;
    frame->setWindowTitle(platform::FromGbk(irc::WindowTitle(name.substr(0, name.find(' ')))));
    if (!m_bWatchingFrame) {
        m_bWatchingFrame = true;
        frame->installEventFilter(this);
    }
}

bool CIRCRView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Close && event->isAccepted()) {
        if (IrcSession* session = IrcSession::Current())
            session->LeaveWithWindow(this);
    }
    return CView::eventFilter(watched, event);
}

void CIRCRView::RefreshNames() {
    if (IrcSession* session = IrcSession::Current())
        session->SendNames(m_strChannel);
}

void CIRCRView::OnNamesReplyLine(std::string_view line) {
    if (!m_pNames || m_pNames->Channel() != m_strChannel)
        m_pNames = std::make_unique<irc::NamesGatherer>(m_strChannel);
    std::optional<std::vector<std::string>> names = m_pNames->Feed(line);
    // The list itself comes from the connection's member lists; the end of a reply only
    // lets the greeting go out.
    if (!names)
        return;
    if (m_bGreetingPending) {
        m_bGreetingPending = false;
        IrcSession* session = IrcSession::Current();
        if (!session)
            return;
        session->SendChannelText(m_strChannel, kChannelGreeting);
        // Said in the user's name, so shown as the user's own line.
        if (CIRCView* server = session->ServerView())
            AppendText(irc::WithLineEnd(irc::OwnLine(server->m_strNick, kChannelGreeting)));
    }
}

void CIRCRView::SetMembers(const std::vector<std::string>& names) {
    // Filled with updates off: a big channel has thousands of members.
    m_wndMembers->setUpdatesEnabled(false);
    m_wndMembers->clear();
    for (const std::string& name : names)
        m_wndMembers->addItem(platform::FromGbk(name));
    m_wndMembers->setUpdatesEnabled(true);
}
