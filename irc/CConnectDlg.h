// The connection dialog: server, port, nickname, full name and e-mail address of one
// connection, with its alternate nicks, server password and account. It only collects and
// checks values; the server window connects. Its server list offers the remembered networks
// first (NetworkStore.h), then the presets; picking a remembered one fills every field from
// it, its passwords as the secret store answers.
#pragma once

#include <QDialog>
#include <QString>

#include "IrcConnection.h"
#include "PasswordStore.h"
#include "TextEncoding.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Control ids of dialog template 139.
inline constexpr int IDC_CONNECT_PORT = 1001;
inline constexpr int IDC_CONNECT_NICK = 1002;
inline constexpr int IDC_CONNECT_FULLNAME = 1003;
inline constexpr int IDC_CONNECT_SERVER = 1004;
inline constexpr int IDC_CONNECT_ANSWER = 1005;
inline constexpr int IDC_CONNECT_EMAIL = 1006;
inline constexpr int IDC_CONNECT_SSL = 1007;
inline constexpr int IDC_CONNECT_ENCODING = 1008;
// Below the template's fields.
inline constexpr int IDC_CONNECT_ALTERNATE_NICKS = 1009;
inline constexpr int IDC_CONNECT_SERVER_PASSWORD = 1010;
inline constexpr int IDC_CONNECT_ACCOUNT = 1011;
inline constexpr int IDC_CONNECT_ACCOUNT_PASSWORD = 1012;

class CConnectDlg : public QDialog {
    Q_OBJECT
public:
    // Opens with the most recently used remembered network, or the defaults when there is
    // none.
    explicit CConnectDlg(QWidget* parent = nullptr);

    // Every field from settings (after a refused attempt: what was typed).
    void Fill(const IrcConnectionSettings& settings);
    // Other connections are up on some remembered networks: the dialog opens with the most
    // recent of the others, so that a start brings each network back with one Enter.
    void SkipNetworksInUse(const std::vector<IrcConnectionSettings>& inUse);
    // The values as settings for a connection, valid after the dialog was accepted; no
    // channels (those are the network's, not the dialog's).
    IrcConnectionSettings Settings() const;

    // The values, valid after the dialog was accepted.
    QString m_strServer;
    QString m_strEmail;
    QString m_strNick;
    bool m_bAnswerQuestions = true;
    irc::TextEncoding m_encoding = irc::TextEncoding::Gbk; // "编码": what is sent
    int m_nPort = 0;
    QString m_strFullName;
    bool m_bUseSsl = false;      // "使用SSL": the connection is made over TLS
    QString m_strAlternateNicks; // as typed: nicks separated by commas or blanks
    QString m_strServerPassword;
    QString m_strAccount; // SASL's account; empty: none
    QString m_strAccountPassword;

    // The checks of "连接" (and Enter); closes the dialog when they pass.
    void OnOK();
    // Every way of accepting goes through the checks.
    void accept() override { OnOK(); }

    // The controls, for the server window and for tests.
    QComboBox* ServerBox() const { return m_wndServer; }
    QLineEdit* PortEdit() const { return m_wndPort; }
    QLineEdit* NickEdit() const { return m_wndNick; }
    QLineEdit* FullNameEdit() const { return m_wndFullName; }
    QLineEdit* EmailEdit() const { return m_wndEmail; }
    QCheckBox* AnswerCheck() const { return m_wndAnswer; }
    QCheckBox* SslCheck() const { return m_wndSsl; }
    QComboBox* EncodingBox() const { return m_wndEncoding; }
    QLineEdit* AlternateNicksEdit() const { return m_wndAlternateNicks; }
    QLineEdit* ServerPasswordEdit() const { return m_wndServerPassword; }
    QLineEdit* AccountEdit() const { return m_wndAccount; }
    QLineEdit* AccountPasswordEdit() const { return m_wndAccountPassword; }
    // The remembered networks at the top of the server list, in its order.
    int RememberedCount() const { return static_cast<int>(m_remembered.size()); }
    QPushButton* OkButton() const { return m_wndOk; }
    QPushButton* CancelButton() const { return m_wndCancel; }

private:
    // Moves fields to controls (false) or controls to fields (true), in the order of the
    // template's bindings. Reading stops at a port that is not a whole number: the
    // platform's message is shown, the fields after it keep their values, result false.
    bool UpdateData(bool saveAndValidate);
    // The server list's entry index was picked: a remembered network fills every field.
    void OnServerPicked(int index);
    // On connecting: a password the secret store filled in that the user has emptied is
    // removed from the store, so that it is not filled in again.
    void ForgetEmptiedPasswords();

    QComboBox* m_wndServer;
    QLineEdit* m_wndPort;
    QLineEdit* m_wndNick;
    QLineEdit* m_wndFullName;
    QCheckBox* m_wndAnswer;
    QPushButton* m_wndOk;
    QPushButton* m_wndCancel;
    QLineEdit* m_wndEmail;
    QCheckBox* m_wndSsl;
    QComboBox* m_wndEncoding;
    QLineEdit* m_wndAlternateNicks;
    QLineEdit* m_wndServerPassword;
    QLineEdit* m_wndAccount;
    QLineEdit* m_wndAccountPassword;
    std::vector<IrcConnectionSettings> m_remembered;
    // The password fields the store filled for the network picked last.
    struct StoredPassword {
        QLineEdit* edit;
        PasswordStore::Kind kind;
        QString server;
        int port;
    };
    std::vector<StoredPassword> m_storedPasswords;
};
