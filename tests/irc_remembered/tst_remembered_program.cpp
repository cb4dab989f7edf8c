// What the program remembers from one run to the next, with two real ngircd networks on
// loopback: the program is started, connects to both from its dialog, joins channels (one
// with a key), leaves one
// with /part and one by closing its window, tiles its windows, moves and resizes its main
// window and quits; started again on the same settings folder, its dialog offers the networks
// first with every field, connecting joins the remembered channels (with the key) and not the
// ones left, the next dialog offers the network not yet up, and the main window is where it
// was. The server asks for a password: without a
// secret store it is typed again, and no password ever reaches the settings file.
//
// One binary plays both parts: run without arguments it drives (the server, a second user
// watching, the settings file); with "first" or "second" and the server's port it is the
// program, the whole application started as the program starts.
#include "CChatRichEdit.h"
#include "CConnectDlg.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CMDIClient.h"
#include "CMainFrame.h"
#include "CORNEXApp.h"
#include "IrcConnection.h"
#include "IrcRouter.h"
#include "IrcTestClient.h"
#include "NetworkStore.h"
#include "NgircdServer.h"
#include "PasswordStore.h"
#include "ProgramWindows.h"
#include "Resource.h"
#include "Startup.h"
#include "TestSupport.h"
#include "WindowMenu.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

using testsupport::channelWindow;
using testsupport::frame;
using testsupport::waitUntil;

const QString kServerPassword = QStringLiteral("server-secret-1234");
const QString kAccountPassword = QStringLiteral("account-secret-5678");
const QRect kMainWindowPlace(40, 30, 900, 650);

int g_failures = 0;

bool check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "FAIL: %s\n", what);
        ++g_failures;
    }
    return condition;
}

bool remembers(int port, const QString& entry) {
    return NetworkStore::Channels(QStringLiteral("127.0.0.1"), port).contains(entry);
}

bool joined(const char* channel) {
    CIRCRView* window = channelWindow(channel);
    return window && testsupport::members(window).join(u' ').contains(QStringLiteral("keeper"));
}

// --- The program's first run ---

void firstRun(int port, int otherPort) {
    // The other network first, with a channel of its own.
    frame()->OnCommand(ID_OPEN_IRC);
    QPointer<CConnectDlg> other = testsupport::waitForDialog();
    if (!check(other, "the dialog opens"))
        return;
    check(other->RememberedCount() == 0, "nothing remembered on a first run");
    other->PortEdit()->setText(QString::number(otherPort));
    other->NickEdit()->setText(QStringLiteral("keeper"));
    other->OkButton()->click();
    if (!check(waitUntil([] { return NetworkStore::Networks().size() == 1; }),
               "the other network is remembered once welcomed")) {
        if (CIRCView* server = testsupport::serverView())
            std::fprintf(stderr, "%s\n", qPrintable(server->m_wndOutput->toPlainText()));
        return;
    }
    check(testsupport::typeJoin("#second"), "typed /join #second");
    check(waitUntil([&] { return remembers(otherPort, QStringLiteral("#second")); }),
          "#second remembered");

    frame()->OnCommand(ID_OPEN_IRC);
    QPointer<CConnectDlg> dlg = testsupport::waitForDialog(other);
    if (!check(dlg, "a second dialog opens"))
        return;
    dlg->PortEdit()->setText(QString::number(port));
    dlg->NickEdit()->setText(QStringLiteral("keeper"));
    dlg->FullNameEdit()->setText(QStringLiteral("Kept Name"));
    dlg->AlternateNicksEdit()->setText(QStringLiteral("keeper_, keeper2"));
    dlg->EncodingBox()->setCurrentIndex(1);
    dlg->AnswerCheck()->setChecked(false);
    dlg->ServerPasswordEdit()->setText(kServerPassword);
    dlg->AccountEdit()->setText(QStringLiteral("acct"));
    dlg->AccountPasswordEdit()->setText(kAccountPassword);
    dlg->OkButton()->click();
    if (!check(waitUntil([] { return NetworkStore::Networks().size() == 2; }),
               "the network is remembered once welcomed")) {
        if (CIRCView* server = testsupport::serverView())
            std::fprintf(stderr, "%s\n", qPrintable(server->m_wndOutput->toPlainText()));
        return;
    }

    check(testsupport::typeJoin("#kept"), "typed /join #kept");
    check(waitUntil([&] { return remembers(port, QStringLiteral("#kept")); }), "#kept remembered");
    testsupport::typeLine("/join #locked sesame");
    check(waitUntil([&] { return remembers(port, QStringLiteral("#locked sesame")); }),
          "#locked remembered with its key");
    for (const char* channel : {"#parted", "#closed"}) {
        testsupport::typeLine(std::string("/join ") + channel);
        check(waitUntil([&] { return remembers(port, QString::fromLatin1(channel)); }),
              "a channel to leave is remembered first");
    }
    // Left with /part in its window, and by closing the window.
    check(testsupport::activate(channelWindow("#parted")), "#parted's window is active");
    testsupport::typeLine("/part");
    check(waitUntil([&] { return !remembers(port, QStringLiteral("#parted")); }),
          "a channel left with /part is forgotten");
    if (CIRCRView* closed = channelWindow("#closed"))
        closed->parentWidget()->close();
    check(waitUntil([&] { return !remembers(port, QStringLiteral("#closed")); }),
          "a channel whose window was closed is forgotten");

    // Tiled from the 窗口 menu, the main window moved and resized.
    auto* windows = frame()->findChild<QMenu*>(QStringLiteral("windowMenu"));
    if (check(windows, "the window menu")) {
        emit windows->aboutToShow();
        if (auto* tile = windows->findChild<QAction*>(QString::fromLatin1(kTileItem)))
            tile->trigger();
        else
            check(false, "the window menu has its tile item");
    }
    frame()->setGeometry(kMainWindowPlace);
    check(waitUntil([] { return frame()->geometry() == kMainWindowPlace; }),
          "the main window takes its new place");
    frame()->OnCommand(ID_APP_EXIT);
}

// --- The second run on the same settings ---

void secondRun(int port, int otherPort, bool store) {
    check(frame()->geometry() == kMainWindowPlace, "the main window is where it was left");
    const QList<QMdiSubWindow*> children = frame()->MDIClient()->subWindowList();
    check(children.size() == 1 &&
              children.front()->size() == frame()->MDIClient()->viewport()->size(),
          "the launch window is tiled, as the windows were last arranged");

    frame()->OnCommand(ID_OPEN_IRC);
    QPointer<CConnectDlg> dlg = testsupport::waitForDialog();
    if (!check(dlg, "the dialog opens"))
        return;
    check(dlg->RememberedCount() == 2, "both networks are offered");
    check(dlg->ServerBox()->itemText(0) == QStringLiteral("127.0.0.1:%1").arg(port),
          "first in the server list");
    check(dlg->ServerBox()->currentText() == QStringLiteral("127.0.0.1"), "its server");
    check(dlg->PortEdit()->text() == QString::number(port), "its port");
    check(dlg->NickEdit()->text() == QStringLiteral("keeper"), "its nick");
    check(dlg->FullNameEdit()->text() == QStringLiteral("Kept Name"), "its full name");
    check(dlg->AlternateNicksEdit()->text() == QStringLiteral("keeper_ keeper2"),
          "its alternate nicks");
    check(dlg->EncodingBox()->currentIndex() == 1, "its encoding");
    check(!dlg->AnswerCheck()->isChecked(), "the bot as it was");
    check(dlg->AccountEdit()->text() == QStringLiteral("acct"), "its account");
    if (store) {
        // They come when the store answers; the dialog was usable before.
        check(waitUntil([&] {
                  return dlg->ServerPasswordEdit()->text() == kServerPassword &&
                         dlg->AccountPasswordEdit()->text() == kAccountPassword;
              }),
              "the passwords come back from the secret store");
    } else {
        // No secret store answers: the passwords are typed again.
        check(dlg->ServerPasswordEdit()->text().isEmpty(), "no server password without a store");
        check(dlg->AccountPasswordEdit()->text().isEmpty(), "no account password without a store");
        dlg->ServerPasswordEdit()->setText(kServerPassword);
    }
    dlg->OkButton()->click();

    check(waitUntil([] { return joined("#kept") && joined("#locked"); }),
          "the remembered channels are joined after the welcome, in windows of their own");
    check(!channelWindow("#parted") && !channelWindow("#closed"),
          "the channels left are not joined again");

    // The next dialog offers the other network, which one Enter brings back with its channel.
    frame()->OnCommand(ID_OPEN_IRC);
    QPointer<CConnectDlg> other = testsupport::waitForDialog(dlg);
    if (!check(other, "a second dialog opens"))
        return;
    check(other->ServerBox()->itemText(1) == QStringLiteral("127.0.0.1:%1").arg(otherPort),
          "the other network second in the list");
    check(other->PortEdit()->text() == QString::number(otherPort),
          "the dialog opens with the network not yet up");
    QTest::keyClick(other->PortEdit(), Qt::Key_Return);
    check(waitUntil([] { return joined("#second"); }), "the other network's channel is joined");
    // Tiled as the user last chose: no window over another.
    const QList<QMdiSubWindow*> all = frame()->MDIClient()->subWindowList();
    bool overlap = false;
    for (qsizetype i = 0; i < all.size(); ++i) {
        for (qsizetype j = i + 1; j < all.size(); ++j)
            overlap = overlap || all[i]->geometry().intersects(all[j]->geometry());
    }
    check(all.size() == 6 && !overlap, "the windows brought back are tiled");
    frame()->OnCommand(ID_APP_EXIT);
}

// --- With a secret store: a password the user empties is forgotten ---

// Picks the remembered network of port in the dialog's server list, as the user does.
bool pickNetwork(CConnectDlg* dlg, int port) {
    const int index = dlg->ServerBox()->findText(QStringLiteral("127.0.0.1:%1").arg(port));
    if (index < 0)
        return false;
    dlg->ServerBox()->setCurrentIndex(index);
    emit dlg->ServerBox()->activated(index);
    return true;
}

// Waits until the dialog has both passwords from the store.
bool passwordsFilled(CConnectDlg* dlg) {
    return waitUntil([&] {
        return dlg && dlg->ServerPasswordEdit()->text() == kServerPassword &&
               dlg->AccountPasswordEdit()->text() == kAccountPassword;
    });
}

void forgetRun(int port) {
    frame()->OnCommand(ID_OPEN_IRC);
    QPointer<CConnectDlg> dlg = testsupport::waitForDialog();
    if (!check(dlg && pickNetwork(dlg, port) && passwordsFilled(dlg),
               "the passwords come back from the secret store"))
        return;
    // The user empties the account password and connects (the server offers no SASL).
    dlg->AccountPasswordEdit()->clear();
    dlg->OkButton()->click();
    check(waitUntil([] { return joined("#kept"); }), "connected without the account password");
    frame()->OnCommand(ID_APP_EXIT);
}

void forgottenRun(int port) {
    frame()->OnCommand(ID_OPEN_IRC);
    QPointer<CConnectDlg> dlg = testsupport::waitForDialog();
    if (!check(dlg && pickNetwork(dlg, port) && waitUntil([&] {
                   return dlg && dlg->ServerPasswordEdit()->text() == kServerPassword;
               }),
               "the server password still comes from the store"))
        return;
    // The store answers in the order it was asked: a read asked now is answered after the
    // dialog's read of the account password.
    bool answered = false;
    QObject receiver;
    PasswordStore::Read(QStringLiteral("127.0.0.1"), port, PasswordStore::Kind::Server, &receiver,
                        [&](const QString&) { answered = true; });
    check(waitUntil([&] { return answered; }), "the store answers a later read");
    check(dlg && dlg->AccountPasswordEdit()->text().isEmpty(),
          "the emptied account password is not filled in again");
    if (dlg)
        dlg->CancelButton()->click();
    frame()->OnCommand(ID_APP_EXIT);
}

int runProgram(int argc, char** argv) {
    const QByteArray role = argv[1];
    const int port = QByteArray(argv[2]).toInt();
    const int otherPort = QByteArray(argv[3]).toInt();
    PrepareQtProcess();
    CORNEXApp app(argc, argv);
    if (!app.InitInstance())
        return 1;
    QTimer::singleShot(0, &app, [&] {
        if (role == "first")
            firstRun(port, otherPort);
        else if (role == "forget")
            forgetRun(port);
        else if (role == "forgotten")
            forgottenRun(port);
        else
            secondRun(port, otherPort, argc >= 5 && QByteArray(argv[4]) == "store");
        if (g_failures)
            app.exit(1);
    });
    const int status = app.exec();
    return g_failures ? 1 : status;
}

// --- The driver ---

// Where the program's runs keep what they keep: one folder per scenario.
struct Scenario {
    QString name;
    QProcessEnvironment env;
    QString configHome;
    bool store = false; // a secret store answers on the session bus
};

bool runChild(const Scenario& scenario, const QString& role, quint16 port, quint16 otherPort) {
    QProcess child;
    child.setProcessEnvironment(scenario.env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{role, QString::number(port), QString::number(otherPort)};
    if (scenario.store)
        arguments << QStringLiteral("store");
    if (scenario.store) {
        // A session bus of its own with the desktop's keyring on it, unlocked as a login
        // does; the keyring's files stay in the scenario's folder from one run to the next.
        arguments.prepend(QCoreApplication::applicationFilePath());
        arguments =
            QStringList{QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("printf 'test-keyring' | gnome-keyring-daemon --unlock "
                                       "--components=secrets >/dev/null && exec \"$@\""),
                        QStringLiteral("sh")} +
            arguments;
        child.start(QStringLiteral("dbus-run-session"), arguments);
    } else {
        child.start(QCoreApplication::applicationFilePath(), arguments);
    }
    if (!child.waitForStarted())
        return check(false, "the program starts");
    waitUntil([&] { return child.state() == QProcess::NotRunning; }, 120000);
    const QByteArray output = child.readAll();
    const bool ok = child.state() == QProcess::NotRunning &&
                    child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    if (!ok) {
        std::fprintf(stderr, "FAIL: %s, the %s run (status %d):\n%s\n", qPrintable(scenario.name),
                     qPrintable(role), child.exitCode(), output.constData());
        child.kill();
        child.waitForFinished();
        ++g_failures;
    }
    return ok;
}

QByteArray settingsFile(const QString& configHome) {
    QDirIterator files(configHome, {QStringLiteral("*.conf")}, QDir::Files,
                       QDirIterator::Subdirectories);
    if (!files.hasNext())
        return {};
    QFile file(files.next());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool inSettingsFile(const Scenario& scenario, const QString& text) {
    return settingsFile(scenario.configHome).contains(text.toUtf8());
}

void runScenario(const Scenario& scenario, quint16 port, quint16 otherPort,
                 testsupport::IrcTestClient& watcher) {
    const auto keeperJoinsLocked = [](const std::string& line) {
        return line.rfind(":keeper!", 0) == 0 && line.find(" JOIN :#locked") != std::string::npos;
    };
    if (!runChild(scenario, QStringLiteral("first"), port, otherPort))
        return;
    check(watcher.waitForLine(keeperJoinsLocked).has_value(),
          "the watcher sees the first run join with the key");
    const QByteArray file = settingsFile(scenario.configHome);
    check(file.contains("#kept") && file.contains("#locked") && file.contains("sesame"),
          "the settings file holds the channels joined, with the key");
    check(!file.contains("#parted") && !file.contains("#closed"), "and not the channels left");
    check(!inSettingsFile(scenario, kServerPassword) && !inSettingsFile(scenario, kAccountPassword),
          "no password in the settings file");
    check(file.contains("arrangement=tile"), "the arrangement chosen");
    runChild(scenario, QStringLiteral("second"), port, otherPort);
    // The server saw the second run join with the key.
    check(watcher.waitForLine(keeperJoinsLocked).has_value(),
          "the watcher sees the second run join with the key");
    check(!inSettingsFile(scenario, kServerPassword) && !inSettingsFile(scenario, kAccountPassword),
          "still no password in the settings file");
    if (scenario.store && runChild(scenario, QStringLiteral("forget"), port, otherPort))
        runChild(scenario, QStringLiteral("forgotten"), port, otherPort);
}

int drive(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    testsupport::NgircdServer::Options options;
    options.password = kServerPassword;
    testsupport::NgircdServer server(options);
    // A second network, of one ngircd more.
    testsupport::NgircdServer otherServer;
    if (!check(home.isValid() && server.start() && otherServer.start(), "ngircd starts"))
        return 1;
    // A second user holds #locked with its key, and watches who joins.
    testsupport::IrcTestClient watcher;
    const bool connected = watcher.connectTo(server.port());
    watcher.sendLine("PASS " + kServerPassword.toStdString());
    if (!check(connected && watcher.registerAs("watcher") && watcher.join("#locked") &&
                   watcher.join("#kept"),
               "the watcher is in its channels"))
        return 1;
    watcher.sendLine("MODE #locked +k sesame");
    check(watcher.waitForText("MODE #locked +k").has_value(), "#locked has its key");

    const auto scenario = [&](const QString& name, bool store) {
        Scenario made{name, QProcessEnvironment::systemEnvironment(),
                      home.filePath(name + QStringLiteral("/config")), store};
        made.env.insert(QStringLiteral("XDG_CONFIG_HOME"), made.configHome);
        made.env.insert(QStringLiteral("XDG_DATA_HOME"),
                        home.filePath(name + QStringLiteral("/data")));
        const QString runtime = home.filePath(name + QStringLiteral("/run"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        made.env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // Without a store: a session bus that is not there.
        made.env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                        QStringLiteral("unix:path=") +
                            home.filePath(name + QStringLiteral("/no-bus")));
        if (store)
            made.env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        return made;
    };
    runScenario(scenario(QStringLiteral("no store"), false), server.port(), otherServer.port(),
                watcher);
    if (!QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty() &&
        !QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty())
        runScenario(scenario(QStringLiteral("secret store"), true), server.port(),
                    otherServer.port(), watcher);
    else
        std::fprintf(stderr, "SKIP: no gnome-keyring-daemon or dbus-run-session\n");
    return g_failures ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4)
        return runProgram(argc, argv);
    return drive(argc, argv);
}
