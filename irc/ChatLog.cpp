#include "ChatLog.h"

#include "CIRCRView.h"
#include "ChatLogWriter.h"
#include "ChatPreferences.h"
#include "IrcConnection.h"
#include "LogFiles.h"
#include "Resource.h"
#include "Strings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStandardPaths>

#include <ctime>

namespace {

irc::LogStamp StampOf(const QDateTime& time) {
    const QDate date = time.date();
    const QTime clock = time.time();
    return irc::LogStamp{date.year(),  date.month(),   date.day(),
                         clock.hour(), clock.minute(), clock.second()};
}

} // namespace

ChatLog::ChatLog(QObject* parent) : QObject(parent), m_folder(Folder()) {
    m_enabled = chatprefs::LogsEnabled();
    // What waits is written while the application object still exists.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ChatLog::Stop);
}

ChatLog::~ChatLog() {
    Stop();
}

QString ChatLog::Folder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/logs");
}

void ChatLog::SetEnabled(bool on) {
    m_enabled = on;
    if (on)
        m_failed = false;
}

void ChatLog::Watch(CIRCRView* window) {
    connect(window, &CIRCRView::TextAppended, this,
            [this, window](const QString& text) { Log(window, text); });
    connect(window, &QObject::destroyed, this, [this, window] { m_paths.remove(window); });
}

void ChatLog::Log(const CIRCRView* window, const QString& text) {
    if (!m_enabled || m_failed || window->m_strChannel.isEmpty())
        return;
    IrcConnection* connection = window->Connection();
    if (!connection)
        return;
    if (!m_writer) {
        // The writer may report on its own thread: the notice is given on this one (and not
        // at all once this object is gone).
        m_writer =
            std::make_unique<ChatLogWriter>([this](const QString& file, const QString& reason) {
                QMetaObject::invokeMethod(
                    this, [this, file, reason] { OnFailed(file, reason); }, Qt::QueuedConnection);
            });
    }
    // The local time is worked out once a second: a flood logs many lines in each.
    const std::time_t now = std::time(nullptr);
    if (now != m_stampSecond) {
        m_stampSecond = now;
        m_stamp = StampOf(QDateTime::fromSecsSinceEpoch(now));
    }
    // A line the server stamped (server-time, as a bouncer plays back what was said) is
    // logged at that time, in that day's file.
    irc::LogStamp stamp = m_stamp;
    if (window->IsReceiving()) {
        if (const std::optional<QDateTime> sent = connection->SentTime())
            stamp = StampOf(*sent);
    }
    FilePath& file = m_paths[window];
    // What the network's name comes from, compared as it is: naming it costs a decoding.
    const std::string& announced = connection->Chat().Support().Network();
    const QString& host = connection->Settings().server;
    if (file.path.isEmpty() || file.connection != connection || file.announced != announced ||
        file.host != host || file.target != window->m_strChannel || file.day != stamp.day ||
        file.month != stamp.month || file.year != stamp.year) {
        file.connection = connection;
        file.announced = announced;
        file.host = host;
        file.target = window->m_strChannel;
        file.year = stamp.year;
        file.month = stamp.month;
        file.day = stamp.day;
        file.path = m_folder + u'/' +
                    QString::fromStdString(irc::LogFilePath(
                        connection->NetworkName().toStdString(), file.target.toStdString(),
                        connection->Chat().Support().Mapping(), stamp));
    }
    m_lastConnection = connection;
    // The text is shared, not copied; the writer's thread puts it in its logged form.
    if (!m_writer->Append(file.path, text, stamp))
        m_failed = true; // stopped, or the notice is on its way
}

void ChatLog::Stop() {
    if (m_writer)
        m_writer->Stop();
}

void ChatLog::OnFailed(const QString& file, const QString& reason) {
    m_failed = true;
    m_writer.reset(); // a new one starts when logging is turned on again
    const QString notice =
        file.isEmpty() ? LoadResString(IDS_LOG_FAILED).arg(m_folder, LoadResString(IDS_LOG_BEHIND))
                       : LoadResString(IDS_LOG_FAILED).arg(file, reason);
    emit Failed(notice);
    if (IrcConnection* connection = m_lastConnection.data())
        emit connection->Notice(notice);
}
