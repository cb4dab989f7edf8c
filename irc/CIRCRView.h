// A channel window's view: the channel's traffic in a read-only output pane, its members in a
// list at the right (ops, then voices, then the rest), an input line at the bottom. A private
// window is the same with a nick in place of the channel and an empty list.
//
// The window keeps the channel it was opened for (m_strChannel, GBK, exactly as the JOIN
// command's argument gave it, leading space and all). Its member list is filled from the
// connection's member lists (the server window's dispatcher keeps them up to date).
#pragma once

#include "CView.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CChatRichEdit;
class CInputEdit;
class QListWidget;

namespace irc {
class NamesGatherer;
}

class CIRCRView : public CView {
    Q_OBJECT
public:
    // Geometry of the three controls, in pixels.
    static constexpr int kInputHeight = 20;
    static constexpr int kMembersWidth = 110;

    explicit CIRCRView(QWidget* parent = nullptr);
    ~CIRCRView() override;

    // Appends GBK text at the end of the output pane, as plain text in the default colour.
    // Adds no line break: line ends come only from the text.
    void AppendText(std::string_view text);
    void AppendUnicode(const QString& text); // already decoded: keeps what GBK lacks

    // The channel or nick this window talks to; the window's title names it. Closing the
    // last window of a joined channel leaves it ("PART #chan").
    void SetTarget(const std::string& target);

    // Asks the server for the channel's members. Returns at once; the list is refilled when
    // the reply has arrived (OnNamesReplyLine).
    void RefreshNames();

    // Offers one line of a names reply (353 or 366) of any channel. At the end of a reply
    // for this window's channel the member list is refilled with its names, and the greeting
    // goes out if the window is waiting to send it.
    void OnNamesReplyLine(std::string_view line);

    // Lines kept by the output pane (ornex::limits::kPaneLines unless changed); 0 keeps all.
    void SetScrollBackLines(int lines);

    // Replaces the member list with names, in their order (GBK).
    void SetMembers(const std::vector<std::string>& names);

    // The greeting is sent to the channel at the end of the next names reply (a join).
    void SetGreetingPending(bool pending) { m_bGreetingPending = pending; }
    bool GreetingPending() const { return m_bGreetingPending; }

    CInputEdit* m_wndInput;     // id 101, channel mode
    CChatRichEdit* m_wndOutput; // id 102, read-only
    QListWidget* m_wndMembers;  // id 103, in the order of SetMembers
    std::string m_strChannel;   // empty until JoinChannel sets it

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The window's frame closing: the channel is left (see SetTarget).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCreate();
    void OnSize();

    std::unique_ptr<irc::NamesGatherer> m_pNames; // for m_strChannel as it was when made
    bool m_bGreetingPending = false;
    bool m_bWatchingFrame = false;
};

// The greeting a channel gets when the user joins it.
inline constexpr const char kChannelGreeting[] =
    "hello,I'm clever Dick,Glad to see all!You can ask me any question,format:My name,Question.";
