#include "Attention.h"

#include "CIRCRView.h"
#include "ChatPreferences.h"
#include "DesktopNotifier.h"
#include "Highlight.h"
#include "IrcConnection.h"
#include "Resource.h"
#include "Strings.h"
#include "core/Limits.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

Attention::Attention(QMdiArea* workspace)
    : QObject(workspace), m_workspace(workspace), m_notifier(new DesktopNotifier(this)) {
    m_notify = chatprefs::NotificationsEnabled();
    connect(workspace, &QMdiArea::subWindowActivated, this, &Attention::Clear);
}

Attention::~Attention() = default;

bool Attention::Mentions(const CIRCRView* window, const QString& text) const {
    const IrcConnection* connection = window->Connection();
    if (!connection)
        return false;
    // Case rules touch only ASCII bytes, so the UTF-8 of both compares as the wire would.
    return irc::MentionsNick(text.toStdString(), connection->Nick().toStdString(),
                             connection->Chat().Support().Mapping());
}

void Attention::MessageShown(CIRCRView* window, const QString& text, bool privateMessage) {
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!frame)
        return;
    const bool inFront = frame == m_workspace->currentSubWindow();
    QWidget* mainWindow = m_workspace->window();
    // A line the user is looking at asks for nothing (a flood in the window in front costs
    // no search for the nick).
    if (inFront && mainWindow->isActiveWindow())
        return;
    const bool wanted = privateMessage || Mentions(window, text);
    if (!inFront) {
        if (!m_marks.contains(frame))
            connect(frame, &QObject::destroyed, this, [this, frame] {
                m_marks.remove(frame);
                m_lastNotified.remove(frame);
            });
        Mark& mark = m_marks[frame];
        ++mark.unread;
        mark.wanted = mark.wanted || wanted;
        emit Changed();
    }
    if (!wanted)
        return;
    QApplication::alert(mainWindow); // nothing while the main window is active
    if (!m_notify)
        return;
    // One notification per window in a while: a flood of mentions is one event to the user.
    const auto now = std::chrono::steady_clock::now();
    const auto last = m_lastNotified.find(frame);
    if (last != m_lastNotified.end() && now - *last < ornex::limits::kNotificationGap)
        return;
    m_lastNotified[frame] = now;
    const QString summary = privateMessage
                                ? LoadResString(IDS_NOTIFY_PRIVATE).arg(window->m_strChannel)
                                : LoadResString(IDS_NOTIFY_MENTION).arg(window->m_strChannel);
    m_notifier->Notify(summary, text.trimmed());
}

void Attention::Clear(QMdiSubWindow* window) {
    if (window && m_marks.remove(window) > 0)
        emit Changed();
}

QString Attention::MarkedTitle(const QString& title, Mark mark) {
    QString text = title;
    if (mark.unread > 0)
        text = LoadResString(IDS_WINDOW_UNREAD).arg(text, QString::number(mark.unread));
    if (mark.wanted)
        text = LoadResString(IDS_WINDOW_HIGHLIGHTED).arg(text);
    return text;
}
