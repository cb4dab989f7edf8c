// The program's own answer service: ornex-answerd started on a free loopback port when the
// environment names no service, asked by every question worker, stopped when the program
// ends.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>

class QTimer;

class LocalAnswerService : public QObject {
    Q_OBJECT
public:
    // program: the executable to run; empty: looked for beside this program, in the build
    // tree's service/, then in the install prefix's bin.
    explicit LocalAnswerService(QString program = {}, QObject* parent = nullptr);
    // Stops the service (see Stop).
    ~LocalAnswerService() override;

    // Whether ORNEX_QA_SERVICE names a service (set and not empty): then none is started.
    static bool EnvironmentNamesService();
    // The executable Start() would run; empty when there is none.
    static QString FindProgram();

    // Starts the service and returns at once; ready() or failed() follows. Questions asked
    // meanwhile wait for it in their workers.
    void Start();
    // SIGTERM, up to kLocalServiceStop for it to end, then kill. Questions go to the
    // environment's or the built-in service again.
    void Stop();

    bool IsReady() const { return m_ready; }
    qint64 ProcessId() const { return m_process->processId(); }

signals:
    // The service listens there, and questions are sent to it.
    void ready(const QString& host, quint16 port);
    // It did not start, or it stopped on its own; questions go to the built-in service.
    void failed(const QString& reason);

private:
    void OnOutput();
    void OnError(QProcess::ProcessError error);
    void OnFinished(int exitCode, QProcess::ExitStatus status);
    void Fail(const QString& reason);
    // After a failure: kills the process without waiting for it.
    void Abandon();

    QString m_program;
    QProcess* m_process;  // child of this object
    QTimer* m_startTimer; // child of this object
    QByteArray m_output;
    bool m_ready = false;
    bool m_failed = false;
    bool m_stopping = false;
};
