#include "CIRCRView.h"

#include "CChatRichEdit.h"
#include "CInputEdit.h"
#include "ChannelName.h"
#include "ChatTexts.h"
#include "InputComfort.h"
#include "IrcConnection.h"
#include "Resource.h"
#include "Strings.h"
#include "TopicField.h"
#include "ViewSettings.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QShortcut>
#include <QTextDocument>

CIRCRView::CIRCRView(QWidget* parent) : CView(parent) {
    OnCreate();
}

CIRCRView::~CIRCRView() = default;

void CIRCRView::SetConnection(IrcConnection* connection) {
    if (m_connection)
        m_connection->disconnect(this);
    m_connection = connection;
    m_bMarkupMade = false;
    if (connection) {
        connect(connection, &IrcConnection::TopicChanged, this,
                [this](const QString& channel, const QString& topic) {
                    if (IsOwnChannel(channel))
                        ShowTopic(topic);
                });
        connect(connection, &IrcConnection::MembersChanged, this, [this](const QString& channel) {
            if (IsOwnChannel(channel))
                ShowCounts();
        });
    }
    RefreshHeader();
}

bool CIRCRView::IsOwnChannel(const QString& name) const {
    if (!m_connection || m_strChannel.isEmpty())
        return false;
    return irc::SameChannel(m_connection->WireName(name), m_connection->WireName(m_strChannel),
                            m_connection->Chat().Support().Mapping());
}

void CIRCRView::ShowTopic(const QString& topic) {
    PaneMarkup markup = Markup(false);
    markup.showFormatting = ViewSettings::ShowFormatting();
    m_wndTopic->SetTopic(topic, markup);
}

void CIRCRView::ShowCounts() {
    irc::MemberCounts counts;
    if (m_connection) {
        const irc::ChatState& chat = m_connection->Chat();
        counts = chat.Lists().Counts(m_connection->WireName(m_strChannel), chat.Support());
    }
    m_wndCounts->setText(LoadResString(IDS_MEMBER_COUNTS)
                             .arg(static_cast<qulonglong>(counts.members))
                             .arg(static_cast<qulonglong>(counts.ops)));
}

void CIRCRView::RefreshHeader() {
    const bool channel = irc::IsChannelName(m_strChannel.toStdString());
    m_wndTopic->setVisible(channel);
    m_wndCounts->setVisible(channel);
    OnSize();
    if (!channel)
        return;
    ShowTopic(m_connection ? m_connection->Topic(m_strChannel) : QString());
    ShowCounts();
}

IrcConnection* CIRCRView::Connection() const {
    return m_connection.data();
}

void CIRCRView::OnCreate() {
    m_wndInput = new CInputEdit(this);
    m_wndInput->setObjectName(QStringLiteral("input101"));
    m_wndInput->setAccessibleName(LoadResString(IDS_NAME_INPUT));
    m_wndInput->SetMode(INPUT_MODE_CHANNEL);
    connect(m_wndInput, &CInputEdit::LineSubmitted, this, [this](const QString& line) {
        emit LineTyped(line);
        m_wndInput->clear();
    });

    // Up and Down recall what was typed here; Tab completes a member's nick.
    new InputComfort(m_wndInput, [this] {
        InputComfort::Nicks nicks;
        if (!m_connection)
            return nicks;
        const irc::ChatState& chat = m_connection->Chat();
        nicks.nicks = chat.Lists().Nicks(m_connection->WireName(m_strChannel), chat.Support());
        nicks.mapping = chat.Support().Mapping();
        return nicks;
    });

    m_wndOutput = new CChatRichEdit(this);
    m_wndOutput->setObjectName(QStringLiteral("output102"));
    m_wndOutput->setAccessibleName(LoadResString(IDS_NAME_CHAT));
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
    connect(m_wndOutput, &CChatRichEdit::LinkActivated, this, &CIRCRView::LinkActivated);
    m_wndOutput->SetTimeSource([this] {
        return m_bReceiving && m_connection ? m_connection->LineTime()
                                            : QDateTime::currentDateTime();
    });
    // Ctrl+F finds in the scrollback wherever the focus is in the window.
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, m_wndOutput, &CChatRichEdit::ShowFindBar);

    m_wndTopic = new TopicField(this);
    m_wndTopic->setObjectName(QStringLiteral("topic104"));
    m_wndTopic->setAccessibleName(LoadResString(IDS_NAME_TOPIC));
    m_wndTopic->setPlaceholderText(LoadResString(IDS_NO_TOPIC));
    connect(m_wndTopic, &TopicField::LinkActivated, this, &CIRCRView::LinkActivated);
    m_wndCounts = new QLabel(this);
    m_wndCounts->setObjectName(QStringLiteral("counts105"));
    m_wndCounts->setAlignment(Qt::AlignCenter);
    // A member count is a number, never markup.
    m_wndCounts->setTextFormat(Qt::PlainText);

    m_wndMembers = new QListWidget(this);
    m_wndMembers->setObjectName(QStringLiteral("members103"));
    m_wndMembers->setAccessibleName(LoadResString(IDS_NAME_MEMBERS));
    m_wndMembers->setFrameShape(QFrame::Box);
    m_wndMembers->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Kept in the order it is given: ops, then voices, then the rest.
    m_wndMembers->setUniformItemSizes(true);

    RefreshHeader();
}

void CIRCRView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    OnSize();
}

void CIRCRView::OnSize() {
    const QRect client = rect();
    const int header = m_wndTopic->isHidden() ? 0 : kHeaderHeight;
    const int paneHeight = std::max(0, client.height() - kInputHeight - header);
    const int paneWidth = std::max(0, client.width() - kMembersWidth);
    const int top = client.top() + header;
    m_wndInput->setGeometry(client.left(), top + paneHeight, client.width(), kInputHeight);
    m_wndTopic->setGeometry(client.left(), client.top(), paneWidth, header);
    m_wndCounts->setGeometry(client.left() + paneWidth, client.top(), kMembersWidth, header);
    m_wndOutput->setGeometry(client.left(), top, paneWidth, paneHeight);
    m_wndMembers->setGeometry(client.left() + paneWidth, top, kMembersWidth, paneHeight);
}

const PaneMarkup& CIRCRView::Markup(bool withNick) {
    // Made again only when what it is made of changed: it is asked for every line.
    const IrcConnection* connection = m_connection.data();
    const irc::ServerSupport* support = connection ? &connection->Chat().Support() : nullptr;
    const std::string types = support ? support->ChannelTypes() : std::string();
    const std::string nick = connection ? connection->WireNick() : std::string();
    const irc::CaseMapping mapping = support ? support->Mapping() : irc::CaseMapping::Rfc1459;
    if (!m_bMarkupMade || types != m_markupTypes || nick != m_markupNick ||
        mapping != m_markup[0].mapping) {
        m_bMarkupMade = true;
        m_markupTypes = types;
        m_markupNick = nick;
        for (PaneMarkup& markup : m_markup) {
            markup = PaneMarkup{};
            if (support) {
                markup.mapping = mapping;
                markup.channelTypes = QString::fromLatin1(types);
            }
        }
        if (connection)
            m_markup[1].ownNick = connection->Nick();
    }
    return m_markup[withNick ? 1 : 0];
}

// Every line this window shows comes through these two. In a flood the pane may drop a line
// unwritten (it would only be pushed out again): whatever must see every line takes it here,
// from TextAppended, not from the pane.
void CIRCRView::AppendUnicode(const QString& text) {
    m_wndOutput->AppendPlain(text, QColor(), Markup(false));
    emit TextAppended(PlainShownText(text));
}

void CIRCRView::AppendReceived(const QString& text, bool said) {
    m_bReceiving = true;
    m_wndOutput->AppendPlain(text, QColor(), Markup(said));
    emit TextAppended(PlainShownText(text)); // the log takes the line's time too
    m_bReceiving = false;
}

void CIRCRView::SetTarget(const QString& target) {
    // Kept parsed: a key typed after the channel and blanks around it are no part of it (the
    // blanks that end it are ASCII, so its UTF-8 is parsed as well as its wire bytes).
    m_strChannel = QString::fromStdString(irc::ChannelOf(target.toStdString()).channel);
    RefreshHeader();
    QWidget* frame = parentWidget();
    if (!frame)
        return;
    frame->setWindowTitle(QString::fromStdString(irc::WindowTitle(m_strChannel.toStdString())));
    if (!m_watchingFrame) {
        m_watchingFrame = true;
        frame->installEventFilter(this);
    }
}

bool CIRCRView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Close && event->isAccepted())
        emit Closing();
    return CView::eventFilter(watched, event);
}

void CIRCRView::SetMembers(const QStringList& names) {
    // Filled with updates off: a big channel has thousands of members.
    m_wndMembers->setUpdatesEnabled(false);
    m_wndMembers->clear();
    m_wndMembers->addItems(names);
    m_wndMembers->setUpdatesEnabled(true);
}

void CIRCRView::SetLeft(const QString& why) {
    m_left = true;
    // What the window last knew of the channel stays to be read, greyed: it is no longer
    // kept up to date.
    m_wndMembers->setEnabled(false);
    m_wndTopic->setEnabled(false);
    m_wndCounts->setEnabled(false);
    if (!why.isEmpty())
        AppendUnicode((m_wndOutput->EndsWithLineEnd() ? QString() : QStringLiteral("\n")) + why +
                      u'\n');
}

void CIRCRView::SetJoined() {
    m_left = false;
    m_wndMembers->setEnabled(true);
    m_wndTopic->setEnabled(true);
    m_wndCounts->setEnabled(true);
}
