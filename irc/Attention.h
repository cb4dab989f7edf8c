// Which windows have something the user has not seen: a message shown in a window that is
// not in front counts as unread there, and a line that says the own nickname (as a word,
// under the server's case rules) or a private message marks it as wanting the user. Bringing
// the window to the front clears both. A mention or a private message also alerts the
// taskbar entry while the main window is not active, and raises a desktop notification
// unless the user has turned them off.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>

class CIRCRView;
class DesktopNotifier;
class QMdiArea;
class QMdiSubWindow;

class Attention : public QObject {
    Q_OBJECT
public:
    struct Mark {
        int unread = 0;      // messages shown since the window was last in front
        bool wanted = false; // among them a mention or a private message
    };

    // Follows the windows of workspace, a child of it.
    explicit Attention(QMdiArea* workspace);
    ~Attention() override;

    // A message from someone else was shown in window; privateMessage: in a private window.
    void MessageShown(CIRCRView* window, const QString& text, bool privateMessage);

    Mark MarkOf(const QMdiSubWindow* window) const { return m_marks.value(window); }
    // title with the window's unread count and mark: "#chan (3)", "★ #chan (3)".
    static QString MarkedTitle(const QString& title, Mark mark);

    void SetNotificationsEnabled(bool on) { m_notify = on; }
    bool NotificationsEnabled() const { return m_notify; }

signals:
    // A window's mark changed.
    void Changed();

private:
    void Clear(QMdiSubWindow* window);
    bool Mentions(const CIRCRView* window, const QString& text) const;

    QMdiArea* const m_workspace;
    QHash<const QMdiSubWindow*, Mark> m_marks;
    QHash<const QMdiSubWindow*, std::chrono::steady_clock::time_point> m_lastNotified;
    DesktopNotifier* m_notifier;
    bool m_notify = true;
};
