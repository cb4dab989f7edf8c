/*
 * Lays out a server window's pane and input line, fills the pane from the connection's signals and
 * runs the connect dialog. Control goes round: ShowConnectDialog opens a dialog without waiting,
 * OnConnectDialogDone opens or aborts the connection by its result, and a ConnectFailed signal
 * brings up a new dialog. m_connectDialog is the shared state that keeps a second dialog from
 * being opened by these paths while one is showing.
 */
#include "CIRCView.h"

#include "CChatRichEdit.h"
#include "CConnectDlg.h"
#include "CInputEdit.h"
#include "ChatTexts.h"
#include "ConnectionTexts.h"
#include "InputComfort.h"
#include "IrcConnection.h"
#include "NetworkStore.h"
#include "Resource.h"
#include "Strings.h"

#include <QShortcut>

namespace {

constexpr int kInputHeight = 20;
const QColor kServerTextColor(0, 0, 255);

} // namespace

CIRCView::CIRCView(IrcConnection* connection, QWidget* parent)
    : CView(parent), m_connection(connection) {
    m_wndInput = new CInputEdit(this);
    m_wndInput->setObjectName(QStringLiteral("input101"));
    m_wndInput->setAccessibleName(LoadResString(IDS_NAME_INPUT));
    m_wndInput->SetMode(INPUT_MODE_SERVER);
    connect(m_wndInput, &CInputEdit::LineSubmitted, this, [this](const QString& line) {
        emit LineTyped(line);
        m_wndInput->clear();
    });
    new InputComfort(m_wndInput, nullptr); // Up and Down recall what was typed here
    m_wndOutput = new CChatRichEdit(this);
    m_wndOutput->setObjectName(QStringLiteral("output102"));
    m_wndOutput->setAccessibleName(LoadResString(IDS_NAME_SERVER_MESSAGES));
    m_wndOutput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(m_wndOutput, &CChatRichEdit::LinkActivated, this, &CIRCView::LinkActivated);
    // What the server says is shown at the time of its line (its own, when it stamps it).
    m_wndOutput->SetTimeSource(
        [this] { return m_connection ? m_connection->LineTime() : QDateTime::currentDateTime(); });
    auto* find = new QShortcut(QKeySequence::Find, this);
    // Works while the focus is in this view or one of its children, so the find key in another
    // window does not open this pane's bar.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, m_wndOutput, &CChatRichEdit::ShowFindBar);
    if (connection) {
        connect(connection, &IrcConnection::Notice, this, &CIRCView::AppendNotice);
        connect(connection, &IrcConnection::ServerText, this, &CIRCView::AppendColoredUnicode);
        connect(connection, &IrcConnection::Welcomed, this, &CIRCView::OnWelcomed);
        // A failed attempt brings the dialog back with what was typed.
        connect(connection, &IrcConnection::ConnectFailed, this, [this] {
            // ShowConnectDialog sets m_connectDialog and returns at once, so the new dialog can be
            // filled on the next line.
            if (!m_connectDialog && m_connection) {
                ShowConnectDialog();
                m_connectDialog->Fill(m_connection->Settings());
            }
        });
    }
    // Places the controls now, before the first resize event comes.
    OnSize();
}

CIRCView::~CIRCView() {
    // The dialog is a child of the main window and would outlive this view, so it is deleted here.
    // It is disconnected first, so that none of its signals reach a view being destroyed. The
    // pointer is null if the dialog has already gone.
    if (CConnectDlg* dialog = m_connectDialog.data()) {
        dialog->disconnect(this);
        delete dialog;
    }
}

void CIRCView::OnInitialUpdate() {
    ShowConnectDialog();
}

CConnectDlg* CIRCView::ConnectDialog() const {
    return m_connectDialog.data();
}

void CIRCView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    OnSize();
}

void CIRCView::OnSize() {
    const QRect client = rect();
    // QRect::bottom() is the last row inside, hence the + 1. In a client 300 high it is 299, so
    // the input starts at 280 and the pane takes the 280 rows above it. Below 20 the pane's height
    // is held at 0.
    m_wndInput->setGeometry(client.left(), client.bottom() + 1 - kInputHeight, client.width(),
                            kInputHeight);
    m_wndOutput->setGeometry(client.left(), client.top(), client.width(),
                             std::max(0, client.height() - kInputHeight));
}

void CIRCView::AppendColoredUnicode(const QString& text) {
    PaneMarkup markup;
    // With the connection gone the text is still shown, with the markup's default mapping and
    // channel types.
    if (const IrcConnection* connection = m_connection.data()) {
        markup.mapping = connection->Chat().Support().Mapping();
        markup.channelTypes = QString::fromLatin1(connection->Chat().Support().ChannelTypes());
    }
    m_wndOutput->AppendPlain(text, kServerTextColor, markup);
}

void CIRCView::AppendNotice(const QString& text) {
    // A line break goes in front only when the pane's last line is unfinished, so notices in a row
    // leave no blank lines between them.
    AppendColoredUnicode((m_wndOutput->EndsWithLineEnd() ? QString() : QStringLiteral("\n")) +
                         text + u'\n');
}

void CIRCView::ShowConnectDialog() {
    // The dialog belongs to the main window, not to this one.
    auto* dialog = new CConnectDlg(window());
    // Set before DialogChanged is emitted, so that a slot asking ConnectDialog() gets the new
    // dialog.
    m_connectDialog = dialog;
    // The connections of the other server windows (the router's children, as this one).
    if (QObject* router = m_connection ? m_connection->parent() : nullptr) {
        std::vector<IrcConnectionSettings> inUse;
        for (const IrcConnection* other :
             router->findChildren<IrcConnection*>(QString(), Qt::FindDirectChildrenOnly)) {
            // This window's own connection is left out, and so are the idle ones.
            if (other != m_connection && other->IsActive())
                inUse.push_back(other->Settings());
        }
        dialog->SkipNetworksInUse(inUse);
    }
    connect(dialog, &QDialog::finished, this, &CIRCView::OnConnectDialogDone);
    emit DialogChanged();
    dialog->open();
}

void CIRCView::OfferConnectDialog() {
    if (m_connection && !m_connection->IsActive() && !m_connectDialog)
        ShowConnectDialog();
}

void CIRCView::OnConnectDialogDone(int result) {
    CConnectDlg* dialog = m_connectDialog.data();
    // Cleared before anything else, so that a ConnectFailed raised from here on finds no dialog
    // showing and may open a new one.
    m_connectDialog = nullptr;
    if (!dialog)
        return;
    dialog->disconnect(this);
    // Deleted later, not now: this runs inside the dialog's own finished signal, and its
    // Settings() are still read below.
    dialog->deleteLater();
    IrcConnection* connection = m_connection.data();
    if (result != QDialog::Accepted || !connection) {
        // Cancelled: any failure messages stay; no socket remains.
        if (connection)
            connection->Abort();
        emit DialogChanged();
        return;
    }
    IrcConnectionSettings settings = dialog->Settings();
    // A remembered network's channels are joined again, however its server was chosen.
    settings.channels = NetworkStore::Channels(settings.server, settings.port);
    connection->Open(settings);
    emit Opened();
    emit DialogChanged();
}

void CIRCView::OnWelcomed() {
    const IrcConnectionSettings& settings = m_connection->Settings();
    if (QWidget* frame = parentWidget())
        frame->setWindowTitle(QString::fromStdString(irc::WindowTitle(
            QStringLiteral("%1:%2").arg(settings.server).arg(settings.port).toStdString())));
}

IrcConnection* CIRCView::Connection() const {
    return m_connection.data();
}
