/*
 * Runs the question service as a child process and publishes the address it reports. Start
 * launches it under a time limit, OnOutput reads the first line of its standard output, and a
 * usable address is set as the service endpoint before ready is emitted. Failures meet in Fail,
 * which withdraws the endpoint and emits failed at most once per launch. Stop and Abandon mark the
 * exit as expected, so that OnFinished does not report it.
 */
#include "LocalAnswerService.h"

#include "DataPaths.h"
#include "Resource.h"
#include "Strings.h"
#include "core/Limits.h"
#include "qa/core/LocalService.h"
#include "qa/core/ServiceEndpoint.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <sys/prctl.h>

#include <csignal>

namespace limits = ornex::limits;

LocalAnswerService::LocalAnswerService(QString program, QObject* parent)
    : QObject(parent), m_program(std::move(program)), m_process(new QProcess(this)),
      m_startTimer(new QTimer(this)) {
    // Standard error passes through to this program's own, so only standard output reaches
    // OnOutput and log text there cannot be taken for the address line.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The service ends with this program even when the program is killed.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_startTimer->setSingleShot(true);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &LocalAnswerService::OnOutput);
    connect(m_process, &QProcess::errorOccurred, this, &LocalAnswerService::OnError);
    connect(m_process, &QProcess::finished, this, &LocalAnswerService::OnFinished);
    connect(m_startTimer, &QTimer::timeout, this, [this] {
        Fail(LoadResString(IDS_LOCAL_SERVICE_NOT_READY)
                 .arg(std::chrono::duration_cast<std::chrono::seconds>(limits::kLocalServiceStart)
                          .count()));
        Abandon();
    });
}

LocalAnswerService::~LocalAnswerService() {
    Stop();
}

bool LocalAnswerService::EnvironmentNamesService() {
    return !qEnvironmentVariableIsEmpty(qa::QA_SERVICE_ENV);
}

QString LocalAnswerService::FindProgram() {
    const std::string programDir = QCoreApplication::applicationDirPath().toStdString();
    // The first candidate that is an executable file wins, so the order of the list is the order
    // of preference.
    for (const std::string& path : qa::LocalServiceCandidates(programDir, ORNEX_INSTALL_BINDIR)) {
        const QFileInfo file(QString::fromStdString(path));
        if (file.isFile() && file.isExecutable())
            return file.canonicalFilePath();
    }
    return {};
}

void LocalAnswerService::Start() {
    if (m_process->state() != QProcess::NotRunning || m_ready)
        return;
    const QString program = m_program.isEmpty() ? FindProgram() : m_program;
    if (program.isEmpty()) {
        Fail(LoadResString(IDS_LOCAL_SERVICE_NOT_FOUND)
                 .arg(QLatin1String(qa::LOCAL_SERVICE_PROGRAM)));
        return;
    }
    m_failed = false;
    m_stopping = false;
    m_output.clear();
    // Announced before the launch and with the same limit as the timer, so questions wait no
    // longer than the start itself may take.
    qa::ExpectServiceEndpoint(limits::kLocalServiceStart);
    m_startTimer->start(limits::kLocalServiceStart);
    QStringList arguments{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                          QStringLiteral("--port"), QStringLiteral("0")};
    // The service reads its data from the program's own data folder, wherever the two were
    // started from; without one it looks for its own and says where it looked.
    if (!platform::DataDir().isEmpty())
        arguments << QStringLiteral("--data") << platform::DataDir();
    m_process->start(program, arguments);
}

void LocalAnswerService::Stop() {
    m_startTimer->stop();
    // With no child running and none ready, the endpoint is left as it is.
    if (m_ready || m_process->state() != QProcess::NotRunning)
        qa::ClearServiceEndpoint();
    m_ready = false;
    if (m_process->state() == QProcess::NotRunning)
        return;
    // Must precede terminate: waitForFinished can emit finished from inside the wait, and
    // OnFinished would then report a failure. The two waits block for up to twice
    // kLocalServiceStop.
    m_stopping = true;
    m_process->terminate();
    if (!m_process->waitForFinished(static_cast<int>(limits::kLocalServiceStop.count()))) {
        m_process->kill();
        m_process->waitForFinished(static_cast<int>(limits::kLocalServiceStop.count()));
    }
}

void LocalAnswerService::Abandon() {
    m_stopping = true;
    if (m_process->state() != QProcess::NotRunning)
        m_process->kill(); // reaped when it has gone, without waiting here
}

void LocalAnswerService::OnOutput() {
    if (m_ready) {
        m_process->readAllStandardOutput(); // it says nothing more; never let it pile up
        return;
    }
    // The line may arrive in pieces, so they are gathered until a newline comes; 1025 bytes
    // without one count as a failure, while 1024 still wait.
    m_output += m_process->readAllStandardOutput();
    const int newline = m_output.indexOf('\n');
    if (newline < 0) {
        if (m_output.size() > 1024) {
            Fail(LoadResString(IDS_LOCAL_SERVICE_NO_ADDRESS));
            Abandon();
        }
        return;
    }
    // With the newline at index 5, six bytes are parsed, newline included, while the error text
    // below shows only the first five.
    const auto endpoint = qa::ParseListeningLine(m_output.left(newline + 1).toStdString());
    if (!endpoint) {
        Fail(LoadResString(IDS_LOCAL_SERVICE_BAD_ADDRESS)
                 .arg(QString::fromUtf8(m_output.left(newline))));
        Abandon();
        return;
    }
    m_startTimer->stop();
    m_ready = true;
    qa::SetServiceEndpoint(*endpoint);
    emit ready(QString::fromStdString(endpoint->host), endpoint->port);
}

void LocalAnswerService::OnError(QProcess::ProcessError error) {
    // A child that never started emits no finished signal, so it is reported here; a crash also
    // emits finished and is left to OnFinished.
    if (error == QProcess::FailedToStart)
        Fail(LoadResString(IDS_LOCAL_SERVICE_START_FAILED).arg(m_process->errorString()));
}

void LocalAnswerService::OnFinished(int exitCode, QProcess::ExitStatus status) {
    if (m_stopping)
        return;
    // Even exit code 0 is a failure here, since the service is expected to run until stopped.
    Fail(status == QProcess::CrashExit ? LoadResString(IDS_LOCAL_SERVICE_CRASHED)
                                       : LoadResString(IDS_LOCAL_SERVICE_EXITED).arg(exitCode));
}

void LocalAnswerService::Fail(const QString& reason) {
    m_startTimer->stop();
    m_ready = false;
    // Questions waiting for it go to the environment's or the built-in service now.
    qa::ClearServiceEndpoint();
    if (m_failed)
        return;
    // Set before the signal, so a slot that calls Start again does not have its reset of the flag
    // overwritten.
    m_failed = true;
    emit failed(reason);
}
