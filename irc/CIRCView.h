// The server window's view: owns the one IRC connection, shows the server's replies in blue.
//
// Opening runs the connection dialog; connecting never blocks the UI thread: the socket
// reports connected or failed by signal, and every failure brings a fresh dialog back. Once
// connected, the socket hands complete lines to OnSocketReceive.
#pragma once

#include "CView.h"
#include "TextEncoding.h"

#include <QPointer>
#include <QString>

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

    // Complete received lines (each with its CR LF), all those of one read notification, in
    // order. Called by the socket for every line after the server's first reply.
    void OnSocketReceive(const std::vector<std::string>& lines);

    // A line the client was about to send held a CR, LF or NUL: it went cut there, or not
    // at all. Said in this pane.
    void OnLineRefused(bool cut);

    // The complete lines of the first read after NICK and USER: shown raw, in blue.
    void OnFirstReply(const std::vector<std::string>& lines);

    // The answer bot's results from its questions (irc/ServerAnswerHandlers.cpp), on the UI
    // thread: the worker's box if it had one, then the answer or "查询失败" goes back where
    // its question came from, and the own line is shown.
    void OnChannelAnswer(const ChannelAnswer& answer);
    // A question to the bot was not asked: too many are waiting for the service.
    void OnQuestionRefusedBusy(const std::string& origin);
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
    std::string m_strNick;     // GBK; also the USER line's user name and the own nickname
    std::string m_strFullName; // GBK
    int m_nPort = 0;
    bool m_bAnswerQuestions = true; // the dialog's "开启ORNEX"
    // The dialog's "编码": what typed lines are sent in.
    irc::TextEncoding m_encoding = irc::TextEncoding::Gbk;
    bool m_bConnected = false; // from connected until the connection ends

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class State { Idle, Dialog, Connecting, Connected, Closed };

    void OnSize();
    void ShowConnectDialog();
    void OnConnectDialogDone(int result);
    void OnConnected();
    void OnSocketError();
    void OnConnectFailed();
    void OnConnectionClosed();
    // Stops signals, lets the socket go after its current notification.
    void DiscardSocket();
    // Clears this connection from the main frame.
    void ClearMainFrameConnection();
    // Sends text to origin and shows it as the own line (ServerAnswerHandlers.cpp).
    void ReplyToQuestion(const std::string& origin, const std::string& text);

    State m_state = State::Idle;
    QPointer<CConnectDlg> m_pConnectDlg;
};
