#include "CIRCRView.h"

#include "CChatRichEdit.h"
#include "CInputEdit.h"
#include "CMDIFrameWnd.h"
#include "Gbk.h"
#include "IrcSession.h"
#include "NamesReply.h"

#include <QListWidget>
#include <QTextDocument>

namespace {

// Members sort as a list box sorts them: case does not count, then it does (for a stable order).
class CMemberItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    bool operator<(const QListWidgetItem& other) const override {
        const int order = text().compare(other.text(), Qt::CaseInsensitive);
        return order != 0 ? order < 0 : text() < other.text();
    }
};

} // namespace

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
            session->HandleInputLine(platform::ToGbk(line));
        m_wndInput->clear();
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
    m_wndMembers->setSortingEnabled(true);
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

void CIRCRView::SetScrollBackLines(int lines) {
    m_wndOutput->SetLineLimit(lines);
}

void CIRCRView::RefreshNames() {
    if (IrcSession* session = IrcSession::Current())
        session->SendNames(m_strChannel);
}

void CIRCRView::OnNamesReplyLine(std::string_view line) {
    if (!m_pNames || m_pNames->Channel() != m_strChannel)
        m_pNames = std::make_unique<irc::NamesGatherer>(m_strChannel);
    std::optional<std::vector<std::string>> names = m_pNames->Feed(line);
    if (!names)
        return;
    SetMembers(*names);
    if (m_bGreetingPending) {
        m_bGreetingPending = false;
        if (IrcSession* session = IrcSession::Current())
            session->SendChannelText(m_strChannel, kChannelGreeting);
    }
}

void CIRCRView::SetMembers(const std::vector<std::string>& names) {
    // Filled unsorted and sorted once: a big channel has thousands of members.
    m_wndMembers->setUpdatesEnabled(false);
    m_wndMembers->setSortingEnabled(false);
    m_wndMembers->clear();
    for (const std::string& name : names)
        m_wndMembers->addItem(new CMemberItem(platform::FromGbk(name)));
    m_wndMembers->setSortingEnabled(true);
    m_wndMembers->sortItems();
    m_wndMembers->setUpdatesEnabled(true);
}
