/*
 * Collects and checks the values of one connection in a modal-style form. Values live twice, in
 * the controls and in the m_ fields: UpdateData copies them either way, Fill loads the fields from
 * settings, and Settings reads them back, so controls must be read with UpdateData(true) before
 * Settings reflects what was typed. Picking a remembered network goes through OnServerPicked,
 * which fills the form and asks PasswordStore for the passwords. OnOK reads the controls, refuses
 * empty required values, reads once more and only then closes. Password fields that were filled
 * from the store are noted in m_storedPasswords, so that emptying one and connecting removes it
 * there.
 */
#include "CConnectDlg.h"

#include "DialogUnits.h"
#include "IrcDialogSettings.h"
#include "MessageBoxes.h"
#include "NetworkStore.h"
#include "PasswordStore.h"
#include "Resource.h"
#include "ServerAddress.h"
#include "Strings.h"
#include "TlsPort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <algorithm>
#include <climits>

namespace {

// The dialog framework's whole-number reading: blanks around an optionally signed run of
// digits, nothing else, within the range of an int.
bool ParseWholeNumber(const QString& text, int& value) {
    // Written to value only on success, so a caller's number survives bad text. " +42 " gives 42;
    // "4 2", "+" and an empty text are refused.
    int i = 0;
    const int n = text.size();
    auto blank = [&](int at) { return text[at] == u' ' || text[at] == u'\t'; };
    while (i < n && blank(i))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    const int digitsBegin = i;
    long long number = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        number = number * 10 + (text[i].unicode() - u'0');
        // One past INT_MAX is let through here because "-2147483648" has that magnitude; the sign
        // is applied later and the final range check refuses it when positive. Stopping at once
        // also keeps a very long run of digits from overflowing number.
        if (number > static_cast<long long>(INT_MAX) + 1)
            return false;
        ++i;
    }
    // No digit was read: the text is empty, blank, or a sign alone.
    if (i == digitsBegin)
        return false;
    while (i < n && blank(i))
        ++i;
    // Something other than blanks follows the digits, as in "42x".
    if (i != n)
        return false;
    number = negative ? -number : number;
    if (number > INT_MAX || number < INT_MIN)
        return false;
    value = static_cast<int>(number);
    return true;
}

// A field's label, which also names the field to screen readers: the name is the label's
// text without its closing colon.
QLabel* MakeLabel(const QString& text, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setBuddy(field);
    // Trimmed first, so that a colon followed by blanks is still at the end and gets removed.
    QString name = text.trimmed();
    while (name.endsWith(u'\uFF1A') || name.endsWith(u':')) // full-width or plain colon
        name.chop(1);
    field->setAccessibleName(name);
    return label;
}

// The object name carries the control id: IDC_CONNECT_PORT, 1001, gives "edit1001". Combo boxes,
// check boxes and buttons are named the same way with their own prefix.
QLineEdit* MakeEdit(int id, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("edit%1").arg(id));
    return edit;
}

QLineEdit* MakePasswordEdit(int id, QWidget* parent) {
    QLineEdit* edit = MakeEdit(id, parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// The server list's text of a remembered network: the host alone would not tell two
// networks of one host apart.
QString RememberedItemText(const IrcConnectionSettings& network) {
    // The same "host:port" form that UpdateData takes apart, so an entry left as it stands in the
    // box still yields its host and port.
    return QStringLiteral("%1:%2").arg(network.server).arg(network.port);
}

} // namespace

// The preset and default values go into the fields first and reach the controls through UpdateData
// once all controls exist. A remembered network, when there is one, then replaces them.
CConnectDlg::CConnectDlg(QWidget* parent)
    : QDialog(parent), m_strServer(QString::fromLatin1(irc::kPresetServers[0])),
      m_strEmail(QString::fromUtf8(irc::kDefaultEmail)),
      m_strNick(QString::fromUtf8(irc::kDefaultNick)), m_bAnswerQuestions(true),
      m_nPort(irc::kDefaultPort), m_strFullName(QString::fromUtf8(irc::kDefaultFullName)) {
    setWindowTitle(LoadResString(IDS_CONNECT_TITLE));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    const DialogUnits du(this);
    // The template's size, grown by the rows below its fields.
    setFixedSize(du.size(229, 225));

    // Controls in template order, which is also the tab order.
    m_wndServer = new QComboBox(this);
    m_wndServer->setObjectName(QStringLiteral("combo%1").arg(IDC_CONNECT_SERVER));
    m_wndServer->setEditable(true);
    m_wndServer->setInsertPolicy(QComboBox::NoInsert); // typed hosts do not join the list
    // Remembered networks come first in the list, so a list index below RememberedCount() is also
    // the index in m_remembered. With two of them, indexes 0 and 1 fill the form and index 2 is
    // the first preset. OnServerPicked and SkipNetworksInUse rely on this.
    m_remembered = NetworkStore::Networks();
    for (const IrcConnectionSettings& network : m_remembered)
        m_wndServer->addItem(RememberedItemText(network));
    for (const char* host : irc::kPresetServers)
        m_wndServer->addItem(QString::fromLatin1(host));
    // The template's height includes the drop-down list; the closed box is one line high.
    const QRect serverRect = du.rect(57, 6, 105, 99);
    m_wndServer->setGeometry(serverRect.x(), serverRect.y(), serverRect.width(),
                             m_wndServer->sizeHint().height());

    m_wndPort = MakeEdit(IDC_CONNECT_PORT, this);
    m_wndPort->setGeometry(du.rect(57, 27, 45, 14));
    m_wndNick = MakeEdit(IDC_CONNECT_NICK, this);
    m_wndNick->setGeometry(du.rect(57, 57, 72, 14));
    m_wndFullName = MakeEdit(IDC_CONNECT_FULLNAME, this);
    m_wndFullName->setGeometry(du.rect(57, 78, 105, 14));

    m_wndAnswer = new QCheckBox(LoadResString(IDS_CONNECT_ANSWER), this);
    m_wndAnswer->setObjectName(QStringLiteral("check%1").arg(IDC_CONNECT_ANSWER));
    m_wndAnswer->setGeometry(du.rect(120, 30, 63, 10));

    m_wndOk = new QPushButton(LoadResString(IDS_CONNECT_OK), this);
    m_wndOk->setObjectName(QStringLiteral("button%1").arg(IDOK));
    m_wndOk->setDefault(true);
    m_wndOk->setGeometry(du.rect(174, 63, 50, 14));
    connect(m_wndOk, &QPushButton::clicked, this, &CConnectDlg::OnOK);

    m_wndCancel = new QPushButton(LoadResString(IDS_CONNECT_CANCEL), this);
    m_wndCancel->setObjectName(QStringLiteral("button%1").arg(IDCANCEL));
    // Otherwise Cancel would become the default button when it gets the focus, and Enter would no
    // longer go to the connect button.
    m_wndCancel->setAutoDefault(false);
    m_wndCancel->setGeometry(du.rect(174, 84, 50, 14));
    connect(m_wndCancel, &QPushButton::clicked, this, &QDialog::reject);

    MakeLabel(LoadResString(IDS_CONNECT_SERVER), m_wndServer, this)
        ->setGeometry(du.rect(7, 9, 49, 8));
    MakeLabel(LoadResString(IDS_CONNECT_PORT), m_wndPort, this)->setGeometry(du.rect(7, 31, 25, 8));
    auto* separator = new QFrame(this);
    separator->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    separator->setGeometry(du.rect(9, 48, 207, 1).adjusted(0, 0, 0, 1));
    MakeLabel(LoadResString(IDS_CONNECT_NICK), m_wndNick, this)->setGeometry(du.rect(7, 61, 25, 8));
    MakeLabel(LoadResString(IDS_CONNECT_NAME), m_wndFullName, this)
        ->setGeometry(du.rect(7, 82, 25, 8));

    m_wndEmail = MakeEdit(IDC_CONNECT_EMAIL, this);
    m_wndEmail->setGeometry(du.rect(57, 99, 105, 14));
    MakeLabel(LoadResString(IDS_CONNECT_EMAIL), m_wndEmail, this)
        ->setGeometry(du.rect(6, 103, 41, 8));

    // Ticking it swaps the usual plain and TLS ports; any other port typed stays.
    m_wndSsl = new QCheckBox(LoadResString(IDS_CONNECT_SSL), this);
    m_wndSsl->setObjectName(QStringLiteral("check%1").arg(IDC_CONNECT_SSL));
    m_wndSsl->setGeometry(du.rect(170, 9, 55, 10));
    connect(m_wndSsl, &QCheckBox::toggled, this, [this](bool tls) {
        int port = 0;
        // A port that is no whole number is left as typed, without a message: it is reported when
        // the user connects.
        if (!ParseWholeNumber(m_wndPort->text(), port))
            return;
        const int next = irc::PortAfterTlsToggle(port, tls);
        if (next != port)
            m_wndPort->setText(QString::number(next));
    });

    // After the other fields: what the lines typed in the chat windows are sent in.
    m_wndEncoding = new QComboBox(this);
    m_wndEncoding->setObjectName(QStringLiteral("combo%1").arg(IDC_CONNECT_ENCODING));
    m_wndEncoding->setEditable(false);
    // The order matters: UpdateData takes index 1 for UTF-8 and index 0 for GBK.
    m_wndEncoding->addItem(QStringLiteral("GBK"));
    m_wndEncoding->addItem(QStringLiteral("UTF-8"));
    const QRect encodingRect = du.rect(57, 120, 60, 14);
    m_wndEncoding->setGeometry(encodingRect.x(), encodingRect.y(), encodingRect.width(),
                               m_wndEncoding->sizeHint().height());
    MakeLabel(LoadResString(IDS_CONNECT_ENCODING), m_wndEncoding, this)
        ->setGeometry(du.rect(7, 123, 25, 8));

    // Below the template's fields, one row each.
    m_wndAlternateNicks = MakeEdit(IDC_CONNECT_ALTERNATE_NICKS, this);
    m_wndAlternateNicks->setGeometry(du.rect(57, 141, 105, 14));
    MakeLabel(LoadResString(IDS_CONNECT_ALTERNATE_NICKS), m_wndAlternateNicks, this)
        ->setGeometry(du.rect(7, 144, 49, 8));
    m_wndServerPassword = MakePasswordEdit(IDC_CONNECT_SERVER_PASSWORD, this);
    m_wndServerPassword->setGeometry(du.rect(57, 162, 105, 14));
    MakeLabel(LoadResString(IDS_CONNECT_SERVER_PASSWORD), m_wndServerPassword, this)
        ->setGeometry(du.rect(7, 165, 49, 8));
    m_wndAccount = MakeEdit(IDC_CONNECT_ACCOUNT, this);
    m_wndAccount->setGeometry(du.rect(57, 183, 105, 14));
    MakeLabel(LoadResString(IDS_CONNECT_ACCOUNT), m_wndAccount, this)
        ->setGeometry(du.rect(7, 186, 49, 8));
    m_wndAccountPassword = MakePasswordEdit(IDC_CONNECT_ACCOUNT_PASSWORD, this);
    m_wndAccountPassword->setGeometry(du.rect(57, 204, 105, 14));
    MakeLabel(LoadResString(IDS_CONNECT_ACCOUNT_PASSWORD), m_wndAccountPassword, this)
        ->setGeometry(du.rect(7, 207, 49, 8));

    QWidget* tabOrder[] = {m_wndServer,   m_wndPort,           m_wndNick,
                           m_wndFullName, m_wndAnswer,         m_wndOk,
                           m_wndCancel,   m_wndEmail,          m_wndSsl,
                           m_wndEncoding, m_wndAlternateNicks, m_wndServerPassword,
                           m_wndAccount,  m_wndAccountPassword};
    // Each call links one pair only, so the pairs are made front to back, each starting where the
    // last one ended.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    m_wndServer->setFocus();

    // No signal blocker is needed here, unlike in Fill: m_bUseSsl starts false and the box starts
    // unticked, so nothing toggles and the port stays.
    UpdateData(false);
    // Picked from the list (not typed): a remembered network fills the rest.
    connect(m_wndServer, &QComboBox::activated, this, &CConnectDlg::OnServerPicked);
    if (!m_remembered.empty()) {
        // Setting the index from code does not emit activated, so OnServerPicked is called by
        // hand.
        m_wndServer->setCurrentIndex(0);
        OnServerPicked(0);
    }
}

void CConnectDlg::OnServerPicked(int index) {
    // Presets have no stored values: picking one changes the server text and leaves the other
    // fields alone.
    if (index < 0 || index >= RememberedCount())
        return;
    IrcConnectionSettings network = m_remembered[static_cast<std::size_t>(index)];
    Fill(network);
    // The notes belong to the network picked before. They point to the same two password fields,
    // which now hold another network's values.
    m_storedPasswords.clear();
    // The passwords come when the secret store answers; what the user typed meanwhile stays.
    const auto fillIfStill = [this, index, network](QLineEdit* edit, PasswordStore::Kind kind) {
        // Everything is captured by value, since an answer can arrive after OnServerPicked has
        // returned. The edit pointer belongs to a child control of the dialog.
        return [this, index, network, edit, kind](const QString& password) {
            // An answer for a network that is no longer the picked one is dropped. The index can
            // be relied on after Fill, because setEditText changes the shown text but not the
            // current index.
            if (m_wndServer->currentIndex() != index || !edit->text().isEmpty())
                return;
            edit->setText(password);
            // Noted only when the password was really put in the field: one the user typed first
            // is not the store's, and emptying it must not remove anything.
            m_storedPasswords.push_back({edit, kind, network.server, network.port});
        };
    };
    PasswordStore::Read(network.server, network.port, PasswordStore::Kind::Server, this,
                        fillIfStill(m_wndServerPassword, PasswordStore::Kind::Server));
    // Without an account there is nothing for an account password to belong to, so the store is
    // not asked.
    if (!network.account.isEmpty())
        PasswordStore::Read(network.server, network.port, PasswordStore::Kind::Account, this,
                            fillIfStill(m_wndAccountPassword, PasswordStore::Kind::Account));
}

// Compares with m_strServer and m_nPort, so it must run after a successful UpdateData(true);
// before that they may still describe the network last filled in.
void CConnectDlg::ForgetEmptiedPasswords() {
    for (const StoredPassword& stored : m_storedPasswords) {
        // Only for the network it was filled for: a field emptied after the user typed
        // another server says nothing of the remembered one.
        if (stored.edit->text().isEmpty() && stored.port == m_nPort &&
            stored.server.compare(m_strServer, Qt::CaseInsensitive) == 0)
            PasswordStore::Remove(stored.server, stored.port, stored.kind);
    }
    // Each note is acted on once.
    m_storedPasswords.clear();
}

void CConnectDlg::SkipNetworksInUse(const std::vector<IrcConnectionSettings>& inUse) {
    for (int index = 0; index < RememberedCount(); ++index) {
        const IrcConnectionSettings& network = m_remembered[static_cast<std::size_t>(index)];
        // In use means the same port and the same host regardless of case: a second port on one
        // host counts as another network.
        const bool used =
            std::any_of(inUse.begin(), inUse.end(), [&](const IrcConnectionSettings& other) {
                return other.port == network.port &&
                       other.server.compare(network.server, Qt::CaseInsensitive) == 0;
            });
        if (used)
            continue;
        // The current entry has been filled already. Filling it again would overwrite what was
        // typed since and ask the store a second time.
        if (index != m_wndServer->currentIndex()) {
            m_wndServer->setCurrentIndex(index);
            OnServerPicked(index);
        }
        // The first free network wins. When all are in use, or none is remembered, the loop runs
        // out and the dialog stays as it was.
        return;
    }
}

// Replaces every field, passwords included, so nothing of the previously shown network remains;
// then shows the fields in the controls.
void CConnectDlg::Fill(const IrcConnectionSettings& settings) {
    m_strServer = settings.server;
    m_nPort = settings.port;
    m_strNick = settings.nick;
    m_strFullName = settings.fullName;
    m_strEmail = settings.email;
    m_bUseSsl = settings.useSsl;
    m_bAnswerQuestions = settings.answerQuestions;
    m_encoding = settings.encoding;
    // Joined with blanks, which Settings splits again: two nicks "a" and "b" show as "a b".
    m_strAlternateNicks = settings.alternateNicks.join(u' ');
    m_strServerPassword = settings.serverPassword;
    m_strAccount = settings.account;
    m_strAccountPassword = settings.accountPassword;
    // The port follows the network, not the TLS box's swap of the usual ports.
    const QSignalBlocker noSwap(m_wndSsl);
    UpdateData(false);
}

// Built from the fields, not the controls: text typed since the last UpdateData(true) is not in
// it.
IrcConnectionSettings CConnectDlg::Settings() const {
    IrcConnectionSettings settings;
    settings.server = m_strServer;
    settings.port = m_nPort;
    settings.nick = m_strNick;
    settings.fullName = m_strFullName;
    settings.email = m_strEmail;
    settings.useSsl = m_bUseSsl;
    settings.answerQuestions = m_bAnswerQuestions;
    settings.encoding = m_encoding;
    // A run of blanks and commas is one separator: " a, b ,c" gives "a", "b" and "c". The empty
    // part before a leading separator is skipped, and an empty text gives an empty list.
    static const QRegularExpression kSeparators(QStringLiteral("[\\s,]+"));
    settings.alternateNicks = m_strAlternateNicks.split(kSeparators, Qt::SkipEmptyParts);
    settings.serverPassword = m_strServerPassword;
    // An account of blanks only thus counts as none. Passwords are passed on untrimmed, since a
    // blank may be part of one.
    settings.account = m_strAccount.trimmed();
    settings.accountPassword = m_strAccountPassword;
    return settings;
}

bool CConnectDlg::UpdateData(bool saveAndValidate) {
    if (!saveAndValidate) {
        m_wndServer->setEditText(m_strServer);
        m_wndEmail->setText(m_strEmail);
        m_wndNick->setText(m_strNick);
        m_wndAnswer->setChecked(m_bAnswerQuestions);
        m_wndPort->setText(QString::number(m_nPort));
        m_wndFullName->setText(m_strFullName);
        m_wndEncoding->setCurrentIndex(m_encoding == irc::TextEncoding::Utf8 ? 1 : 0);
        // Set after the port text: if this changes the box, the toggled handler may swap the port
        // just written. Fill blocks the signal for that reason.
        m_wndSsl->setChecked(m_bUseSsl);
        m_wndAlternateNicks->setText(m_strAlternateNicks);
        m_wndServerPassword->setText(m_strServerPassword);
        m_wndAccount->setText(m_strAccount);
        m_wndAccountPassword->setText(m_strAccountPassword);
        return true;
    }
    m_bUseSsl = m_wndSsl->isChecked();
    m_strServer = m_wndServer->currentText();
    if (const auto address = irc::SplitServerAddress(m_strServer.trimmed().toStdString())) {
        // "host:port", as the list shows a remembered network and as users write servers:
        // the port written there is the one meant.
        m_strServer = QString::fromStdString(address->host);
        // Both controls are rewritten before the port is read below, so "host:7000" typed as the
        // server wins over whatever the port field held, and the user sees the result. The closing
        // exchange in OnOK then reads the separated values.
        m_wndServer->setEditText(m_strServer);
        m_wndPort->setText(QString::number(address->port));
    }
    m_strEmail = m_wndEmail->text();
    m_strNick = m_wndNick->text();
    m_bAnswerQuestions = m_wndAnswer->isChecked();
    m_encoding =
        m_wndEncoding->currentIndex() == 1 ? irc::TextEncoding::Utf8 : irc::TextEncoding::Gbk;
    // On failure m_nPort keeps its earlier number, while the fields read above already hold the
    // new values.
    if (!ParseWholeNumber(m_wndPort->text(), m_nPort)) {
        platform::AfxMessageBox(LoadResString(IDS_CONNECT_NOT_A_NUMBER), this);
        m_wndPort->setFocus();
        m_wndPort->selectAll();
        return false;
    }
    m_strFullName = m_wndFullName->text();
    m_strAlternateNicks = m_wndAlternateNicks->text();
    m_strServerPassword = m_wndServerPassword->text();
    m_strAccount = m_wndAccount->text();
    m_strAccountPassword = m_wndAccountPassword->text();
    return true;
}

// Checks stop at the first empty value, show its message and leave the dialog open with everything
// typed still in place.
void CConnectDlg::OnOK() {
    UpdateData(true); // a failed exchange has shown its message; the checks run anyway
    if (m_strServer.isEmpty()) {
        platform::AfxMessageBox(LoadResString(IDS_CONNECT_NO_SERVER), this);
        return;
    }
    // Asks the control, not m_nPort: after a failed reading m_nPort still holds an earlier number
    // and would hide an empty field.
    if (m_wndPort->text().isEmpty()) {
        platform::AfxMessageBox(LoadResString(IDS_CONNECT_NO_PORT), this);
        return;
    }
    if (m_strNick.isEmpty()) {
        platform::AfxMessageBox(LoadResString(IDS_CONNECT_NO_NICK), this);
        return;
    }
    if (m_strEmail.isEmpty()) {
        platform::AfxMessageBox(LoadResString(IDS_CONNECT_NO_EMAIL), this);
        return;
    }
    if (m_strFullName.isEmpty()) {
        platform::AfxMessageBox(LoadResString(IDS_CONNECT_NO_NAME), this);
        return;
    }
    // The closing exchange: a port that still is no whole number keeps the dialog open.
    if (UpdateData(true)) {
        // Runs only here, once the server and port are final: cancelling or failing a check leaves
        // the stored passwords untouched.
        ForgetEmptiedPasswords();
        // Named with its class on purpose: the dialog's own accept() calls OnOK, so an unqualified
        // call would recurse without end.
        QDialog::accept();
    }
}
