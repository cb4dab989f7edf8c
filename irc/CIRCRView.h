// A channel window's view: the channel's traffic in a read-only output pane, its members in a
// list at the right (ops, then voices, then the rest), an input line at the bottom; above the
// pane the channel's topic, above the list how many members and operators it has, both as the
// connection keeps them. A private window is the same with a nick in place of the channel, an
// empty list and no header.
//
// The window keeps the channel or nick it talks to (m_strChannel, as text). It only
// shows and takes input: what is typed goes to the router, the member list is given to it,
// and its connection answers Tab completion.
#pragma once

#include "CView.h"
#include "PaneMarkup.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <string>

class CChatRichEdit;
class CInputEdit;
class IrcConnection;
class QLabel;
class TopicField;
class QListWidget;

class CIRCRView : public CView {
    Q_OBJECT
public:
    // Geometry of the three controls, in pixels.
    static constexpr int kInputHeight = 20;
    static constexpr int kMembersWidth = 110;
    static constexpr int kHeaderHeight = 20; // the topic and the counts, channels only

    explicit CIRCRView(QWidget* parent = nullptr);
    ~CIRCRView() override;

    // The connection whose channel or nick this window shows (it may go first).
    void SetConnection(IrcConnection* connection);
    // The connection, or null (none yet, or gone).
    IrcConnection* Connection() const;

    // Appends text at the end of the output pane, as plain text in the default colour, its
    // formatting and links shown. Adds no line break: line ends come only from the text.
    void AppendUnicode(const QString& text);
    // The same for a received line, shown at the line's time; in someone's message (said)
    // the own nick is bold.
    void AppendReceived(const QString& text, bool said);

    // The channel or nick this window talks to (as typed: blanks and a key are dropped); the
    // window's title names it.
    void SetTarget(const QString& target);

    // Replaces the member list with names, in their order.
    void SetMembers(const QStringList& names);

    // The channel is no longer joined (the connection ended, or the user left it): why is
    // shown on a line of its own (nothing when empty) and the member list is greyed, as it
    // tells who was there, not who is. Lines typed for the channel are not sent meanwhile.
    void SetLeft(const QString& why);
    // The channel is joined (again): the member list is live.
    void SetJoined();
    bool HasLeft() const { return m_left; }
    // A received line is being appended (its time is the line's, see IrcConnection::LineTime).
    bool IsReceiving() const { return m_bReceiving; }

    CInputEdit* m_wndInput;     // id 101, channel mode
    CChatRichEdit* m_wndOutput; // id 102, read-only
    QListWidget* m_wndMembers;  // id 103, in the order of SetMembers
    TopicField* m_wndTopic;     // id 104, read-only: the channel's topic, selectable, links
    QLabel* m_wndCounts;        // id 105: members and operators
    QString m_strChannel;       // empty until SetTarget

signals:
    // text was appended to the output pane (the chat log follows it).
    void TextAppended(const QString& text);
    // A line ended with Enter in the input line.
    void LineTyped(const QString& line);
    // The window's frame is closing (the router leaves the channel with its last window).
    void Closing();
    // A link in the pane was clicked: an address or a channel.
    void LinkActivated(const QString& link);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCreate();
    void OnSize();
    // The markup of this window's lines; withNick: the own nick is shown bold.
    const PaneMarkup& Markup(bool withNick);
    // Whether name is this window's channel, under its server's case rules.
    bool IsOwnChannel(const QString& name) const;
    void ShowTopic(const QString& topic);
    void ShowCounts();
    // The header shows the channel's state as the connection has it now.
    void RefreshHeader();

    QPointer<IrcConnection> m_connection;
    bool m_watchingFrame = false;
    bool m_left = false;
    bool m_bReceiving = false; // a received line is being appended: its time is the line's
    // The markup of lines without and with the own nick, and what it was made of.
    PaneMarkup m_markup[2];
    bool m_bMarkupMade = false;
    std::string m_markupTypes;
    std::string m_markupNick;
};
