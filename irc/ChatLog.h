// The chat log: every line shown in a channel or private window is written to that window's
// log file (irc/core LogFiles.h) under the user's data folder, with its time stamp. The
// writing is done on the writer's thread (ChatLogWriter); a write that fails stops the
// logging with one notice in the server window of the connection that was logging.
#pragma once

#include "LogFiles.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <ctime>
#include <memory>
#include <string>

class ChatLogWriter;
class CIRCRView;
class IrcConnection;

class ChatLog : public QObject {
    Q_OBJECT
public:
    // Logging as the settings say.
    explicit ChatLog(QObject* parent = nullptr);
    // Writes what waits before it goes.
    ~ChatLog() override;

    // The folder the logs go to: "logs" in the program's data folder.
    static QString Folder();

    // Turning logging on again after a failure tries again.
    void SetEnabled(bool on);
    bool Enabled() const { return m_enabled; }

    // Every line window shows from now on is logged (while logging is on).
    void Watch(CIRCRView* window);
    // text, as shown in window, into its log.
    void Log(const CIRCRView* window, const QString& text);
    // Writes what waits and ends the writer's thread; later lines are not logged.
    void Stop();

signals:
    // Logging stopped: the text of the one notice.
    void Failed(const QString& notice);

private:
    void OnFailed(const QString& file, const QString& reason);

    // A window's log file, worked out again when its network, target or day changes.
    struct FilePath {
        const IrcConnection* connection = nullptr;
        std::string announced; // the server's NETWORK
        QString host;
        QString target;
        int year = 0, month = 0, day = 0; // the file's date
        QString path;
    };

    bool m_enabled = true;
    bool m_failed = false;
    QString m_folder;
    std::unique_ptr<ChatLogWriter> m_writer;
    QPointer<IrcConnection> m_lastConnection; // its server window hears of a failure
    QHash<const CIRCRView*, FilePath> m_paths;
    std::time_t m_stampSecond = 0;
    irc::LogStamp m_stamp;
};
