// The server window's view: owns the one IRC connection, shows the server's replies in blue.
//
// Opening runs the connection dialog; connecting never blocks the UI thread: the socket
// reports connected or failed by signal, and every failure brings a fresh dialog back. Once
// connected, the socket hands complete lines to OnSocketReceive.
#pragma once

#include "CView.h"
#include "Reconnect.h"
#include "SendQueue.h"
#include "TextEncoding.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class CChatRichEdit;
class CConnectDlg;
class CIRCSocket;
class CInputEdit;
struct ChannelAnswer;

class CIRCView : public CView {
    Q_OBJECT
public:
    explicit CIRCView(QWidget* parent = nullptr);
    ~CIRCView() override;

    // Shows the connection dialog; the connect procedure goes on when it closes.
    void OnInitialUpdate() override;

    // Appends GBK text at the end of the output pane, in blue (0x0000FF). Everything the
    // program puts into this pane goes through here.
    void AppendColoredText(std::string text);
    void AppendColoredUnicode(const QString& text); // already decoded

    // Complete received lines (each with its CR LF), all those of one read notification, in
    // order. Called by the socket for every line after the server's first reply.
    void OnSocketReceive(const std::vector<std::string>& lines);

    // A line the client was about to send held a CR, LF or NUL: it went cut there, or not
    // at all. Said in this pane.
    void OnLineRefused(bool cut);

    // The complete lines of the first read after NICK and USER: shown raw, in blue.
    void OnFirstReply(const std::vector<std::string>& lines);

    // From the connection's upkeep: a line about the connection itself (UTF-8), shown in
    // this pane; the nickname in use now (GBK), which the bot's trigger follows; the
    // server's welcome, after which a reconnected window joins its channels again; and the
    // send queue's text, empty while it is not to be shown.
    void OnUpkeepNotice(const std::string& utf8);
    void OnNickInUse(const std::string& nick);
    void OnRegistered();
    void OnSendQueueText(const std::string& utf8);
    // "发送队列：N 行" while the queue is long, else empty.
    QString SendQueueText() const { return m_strQueueText; }

    // "开始IRC..." while the window has no connection up or being made: the dialog again.
    void OfferConnectDialog();
    // Whether a connection is up or being made (or a reconnect is waiting).
    bool ConnectionActive() const;

    // The answer bot's results from its questions (irc/ServerAnswerHandlers.cpp), on the UI
    // thread: the worker's box if it had one, then the answer or "查询失败" goes back where
    // its question came from, and the own line is shown.
    void OnChannelAnswer(const ChannelAnswer& answer);
    // A question to the bot was not asked: too many are waiting for the service.
    void OnQuestionRefusedBusy(const std::string& origin, const std::string& asker);
    void OnAnswerReady(const ChannelAnswer& answer);
    void OnQueryFailed(const ChannelAnswer& failure);

    bool OnCmdMsg(int id, platform::CmdCall call, platform::CCmdUI* ui) override;
    void OnUpdateIRCStatus(platform::CCmdUI* ui);

    // The dialog that is showing, if any (the connect procedure waits for it).
    CConnectDlg* ConnectDialog() const;

    CInputEdit* m_wndInput;                // id 101, bottom, 20 pixels high
    CChatRichEdit* m_wndOutput;            // id 102, above it; not read-only
    std::unique_ptr<CIRCSocket> m_pSocket; // null before a connection and after it ended
    QString m_strServer;
    std::string m_strNick;       // GBK; the nickname in use (the bot's trigger follows it)
    std::string m_strWantedNick; // GBK; the one typed, also the USER line's user name
    std::string m_strFullName;   // GBK
    int m_nPort = 0;
    bool m_bAnswerQuestions = true; // the dialog's "开启ORNEX"
    bool m_bConnected = false;      // from connected until the connection ends
    bool m_bUseSsl = false;         // the dialog's "使用SSL"
    // The dialog's "编码": what typed lines are sent in.
    irc::TextEncoding m_encoding = irc::TextEncoding::Gbk;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class State { Idle, Dialog, Connecting, Connected, Waiting, Closed };

    void OnSize();
    void ShowConnectDialog();
    void OnConnectDialogDone(int result);
    void OnConnected();
    void OnSocketError();
    void OnConnectFailed();
    void OnConnectionClosed();
    // Makes the socket for one attempt and starts it.
    void StartAttempt();
    // A connection ended or an attempt failed while reconnecting: the plan says what next.
    void PlanNextAttempt();
    void OnReconnectTimer();
    // Pushes whether "开始IRC..." may be used to the main frame.
    void UpdateOpenCommand();
    // Stops signals, lets the socket go after its current notification.
    void DiscardSocket();
    // Clears this connection from the main frame.
    void ClearMainFrameConnection();
    // Sends text to origin and shows it as the own line (ServerAnswerHandlers.cpp).
    void ReplyToQuestion(const std::string& origin, const std::string& text,
                         const std::string& asker, irc::SendKind kind = irc::SendKind::Bot);
    std::vector<std::string> JoinedChannels();

    State m_state = State::Idle;
    QPointer<CConnectDlg> m_pConnectDlg;
    irc::ReconnectPlan m_plan;    // for the connection the dialog asked for
    bool m_bReconnecting = false; // the attempt under way follows a lost connection
    // The channels the lost connection was in, joined again once a new one is registered;
    // kept over failed attempts until then.
    std::vector<std::string> m_rejoinChannels;
    bool m_bRejoinPending = false;
    std::size_t m_nServerNickLen = 0; // the server's NICKLEN, from an earlier connection
    QString m_strTlsError;            // why the certificate was refused, for this attempt
    QString m_strQueueText;
    QTimer m_reconnectTimer;
    QTimer m_attemptTimer; // ends an attempt that takes longer than kConnectWait
};
