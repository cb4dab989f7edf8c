// The server window's view: shows what its connection says about itself and the server's
// replies in blue, and runs the connection dialog. Opening shows the dialog; its answer opens
// the connection, which never blocks the UI thread. Lines typed here go to the router.
#pragma once

#include "CView.h"

#include <QPointer>
#include <QString>

#include <string>

class CChatRichEdit;
class CConnectDlg;
class CInputEdit;
class IrcConnection;

class CIRCView : public CView {
    Q_OBJECT
public:
    // The window of connection, which outlives it or goes with it.
    explicit CIRCView(IrcConnection* connection, QWidget* parent = nullptr);
    ~CIRCView() override;

    // Shows the connection dialog; the connect procedure goes on when it closes.
    void OnInitialUpdate() override;

    // Appends text at the end of the output pane, in blue (0x0000FF). Everything the program
    // puts into this pane goes through here or the one below.
    void AppendColoredUnicode(const QString& text);
    // text on a line of its own.
    void AppendNotice(const QString& text);

    // "开始IRC..." while the window has no connection up or being made: the dialog again.
    void OfferConnectDialog();
    // The dialog that is showing, if any (the connect procedure waits for it).
    CConnectDlg* ConnectDialog() const;

    // The connection this window shows (it goes with the window).
    IrcConnection* Connection() const;

    CInputEdit* m_wndInput;     // id 101, bottom, 20 pixels high
    CChatRichEdit* m_wndOutput; // id 102, above it; not read-only

signals:
    // A line ended with Enter in the input line.
    void LineTyped(const QString& line);
    // The dialog opened or closed.
    void DialogChanged();
    // The dialog's answer opened the connection.
    void Opened();
    // A link in the pane was clicked: an address or a channel.
    void LinkActivated(const QString& link);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend struct IrcTestAccess; // the widget tests reach the connection

    void OnSize();
    void ShowConnectDialog();
    void OnConnectDialogDone(int result);
    void OnWelcomed();

    QPointer<IrcConnection> m_connection;
    QPointer<CConnectDlg> m_connectDialog;
};
