// The connection dialog: template 139, its defaults and presets, and the checks of "连接".
#include "CConnectDlg.h"
#include "DialogUnits.h"
#include "GuiTestMain.h"
#include "IrcDialogSettings.h"
#include "NetworkStore.h"
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

#include <algorithm>
#include <utility>

namespace {

// These texts are compared for equality with what the message box recorder caught, so a message
// changed in the dialog has to be changed here as well.
const QString kNoInteger = QStringLiteral("请输入一个整数。");
const QString kNoServer = QStringLiteral("服务器地址不能为空!");
const QString kNoPort = QStringLiteral("端口不能为空!");
const QString kNoNick = QStringLiteral("请输入有个有效的昵称");
const QString kNoEmail = QStringLiteral("请输入邮件地址!");
const QString kNoFullName = QStringLiteral("请输入姓名!");

// A field left as its default.
const QString kKeep = QStringLiteral("<default>");

} // namespace

// Each slot builds its own dialogs, but they share the networks kept in the default QSettings. A
// remembered network changes the list and the opening values, so tests that count on seven entries
// and port 6667 need that store empty.
class TestConnectDlg : public QObject {
    Q_OBJECT
private slots:
    void templateAndDefaults();
    void presetsFillServer();
    void checks_data();
    void checks();
    void cancelChecksNothing();
    void enterRunsChecks();
    void sslBoxSwapsUsualPorts_data();
    void sslBoxSwapsUsualPorts();
    void newFieldsReachTheSettings();
    void rememberedNetworksComeFirst();
    void fieldsAreNamedByTheirLabels();
};

// The dialog is never shown here: size, geometry, texts and focus chain are read as the
// constructor left them.
void TestConnectDlg::templateAndDefaults() {
    CConnectDlg dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("连接IRC服务器"));
    // The expected rectangles are converted from template units through the dialog itself, so the
    // test holds no pixel numbers of its own.
    const DialogUnits du(&dlg);
    // The template's size, with rows for the encoding, the alternate nicks, the server
    // password and the account below the other fields.
    QCOMPARE(dlg.size(), du.size(229, 225));

    QCOMPARE(dlg.ServerBox()->currentText(), QStringLiteral("127.0.0.1"));
    QCOMPARE(dlg.PortEdit()->text(), QStringLiteral("6667"));
    // These three are only required to be filled. Their exact defaults are compared in checks(),
    // once the dialog has been accepted.
    QVERIFY(!dlg.NickEdit()->text().isEmpty());
    QVERIFY(!dlg.FullNameEdit()->text().isEmpty());
    QVERIFY(!dlg.EmailEdit()->text().isEmpty());
    QVERIFY(dlg.AnswerCheck()->isChecked());
    QCOMPARE(dlg.AnswerCheck()->text(), QStringLiteral("开启ORNEX"));
    QCOMPARE(dlg.OkButton()->text(), QStringLiteral("连接"));
    QVERIFY(dlg.OkButton()->isDefault());
    QCOMPARE(dlg.CancelButton()->text(), QStringLiteral("取消"));

    // Positions come from the template's dialog units.
    QCOMPARE(dlg.PortEdit()->geometry(), du.rect(57, 27, 45, 14));
    QCOMPARE(dlg.NickEdit()->geometry(), du.rect(57, 57, 72, 14));
    QCOMPARE(dlg.FullNameEdit()->geometry(), du.rect(57, 78, 105, 14));
    QCOMPARE(dlg.EmailEdit()->geometry(), du.rect(57, 99, 105, 14));
    QCOMPARE(dlg.AnswerCheck()->geometry(), du.rect(120, 30, 63, 10));
    QCOMPARE(dlg.OkButton()->geometry(), du.rect(174, 63, 50, 14));
    QCOMPARE(dlg.CancelButton()->geometry(), du.rect(174, 84, 50, 14));
    // In a Windows dialog template the height of a combo box takes in its dropped-down list, here
    // 99 units, so only the top left corner of the two combo boxes is compared.
    QCOMPARE(dlg.ServerBox()->geometry().topLeft(), du.rect(57, 6, 105, 99).topLeft());
    QCOMPARE(dlg.EncodingBox()->geometry().topLeft(), du.rect(57, 120, 60, 14).topLeft());
    QCOMPARE(dlg.AlternateNicksEdit()->geometry(), du.rect(57, 141, 105, 14));
    QCOMPARE(dlg.ServerPasswordEdit()->geometry(), du.rect(57, 162, 105, 14));
    QCOMPARE(dlg.AccountEdit()->geometry(), du.rect(57, 183, 105, 14));
    QCOMPARE(dlg.AccountPasswordEdit()->geometry(), du.rect(57, 204, 105, 14));
    // The new fields start empty; passwords are not shown as typed.
    for (QLineEdit* edit : {dlg.AlternateNicksEdit(), dlg.ServerPasswordEdit(), dlg.AccountEdit(),
                            dlg.AccountPasswordEdit()})
        QVERIFY(edit->text().isEmpty());
    QCOMPARE(dlg.ServerPasswordEdit()->echoMode(), QLineEdit::Password);
    QCOMPARE(dlg.AccountPasswordEdit()->echoMode(), QLineEdit::Password);
    QCOMPARE(dlg.AccountEdit()->echoMode(), QLineEdit::Normal);

    // The encoding: a fixed choice of two, GBK first and chosen.
    QVERIFY(!dlg.EncodingBox()->isEditable());
    QCOMPARE(dlg.EncodingBox()->count(), 2);
    QCOMPARE(dlg.EncodingBox()->itemText(0), QStringLiteral("GBK"));
    QCOMPARE(dlg.EncodingBox()->itemText(1), QStringLiteral("UTF-8"));
    QCOMPARE(dlg.EncodingBox()->currentIndex(), 0);

    // Tab order is template order: the e-mail edit after the buttons, then SSL, the
    // encoding and the rows below.
    const QList<QWidget*> expected = {
        dlg.ServerBox(),    dlg.PortEdit(),           dlg.NickEdit(),
        dlg.FullNameEdit(), dlg.AnswerCheck(),        dlg.OkButton(),
        dlg.CancelButton(), dlg.EmailEdit(),          dlg.SslCheck(),
        dlg.EncodingBox(),  dlg.AlternateNicksEdit(), dlg.ServerPasswordEdit(),
        dlg.AccountEdit(),  dlg.AccountPasswordEdit()};
    // The walk starts at the server box and steps through the focus chain to the next listed
    // widget that accepts focus, passing over labels and the inner parts of the combo boxes. The
    // first stop must be the port edit, the second the nick edit, and so on. The chain is a ring,
    // so the inner loop ends even if a widget is missing from it.
    QWidget* w = dlg.ServerBox();
    for (int i = 1; i < expected.size(); ++i) {
        do
            w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || !expected.contains(w));
        QCOMPARE(w, expected[i]);
    }
}

void TestConnectDlg::presetsFillServer() {
    CConnectDlg dlg;
    QComboBox* box = dlg.ServerBox();
    QVERIFY(box->isEditable());
    // Seven is the count with no remembered networks. Those would come in front of the presets and
    // shift the indexes used below.
    QCOMPARE(box->count(), 7);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(box->itemText(i), QString::fromLatin1(irc::kPresetServers[i]));

    testsupport::MessageBoxRecorder boxes;
    boxes.clear();
    // open() shows the dialog and returns at once, where exec() would wait for it to close, so the
    // test can work the widgets itself.
    dlg.open();
    // setCurrentIndex() puts the entry's text in the edit field but does not emit activated(), so
    // this covers the plain combo box behaviour. The remembered networks need the signal as well
    // and are tested separately.
    box->setCurrentIndex(3);
    QCOMPARE(box->currentText(), QString::fromLatin1(irc::kPresetServers[3]));
    dlg.OkButton()->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.m_strServer, QString::fromLatin1(irc::kPresetServers[3]));
    QVERIFY(boxes.texts().isEmpty());

    // A host typed by hand is taken as well, and does not join the list.
    CConnectDlg typed;
    typed.open();
    typed.ServerBox()->setEditText(QStringLiteral("irc.example.net"));
    typed.OkButton()->click();
    QCOMPARE(typed.result(), int(QDialog::Accepted));
    QCOMPARE(typed.m_strServer, QStringLiteral("irc.example.net"));
    QCOMPARE(typed.ServerBox()->count(), 7);
}

// A row gives the text for each field, the boxes expected in order, and the outcome. portValue is
// compared only when the row is accepted, so refused rows carry 0.
void TestConnectDlg::checks_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("portValue");

    // An empty string clears the field it is set on, whereas kKeep leaves the field untouched. The
    // two must stay different for the rows about empty fields to mean anything.
    const QString e;
    const QString k = kKeep;
    QTest::newRow("defaults") << k << k << k << k << k << true << QStringList{} << true << 6667;
    QTest::newRow("box cleared") << k << k << k << k << k << false << QStringList{} << true << 6667;
    QTest::newRow("other port, blanks around it")
        << k << QStringLiteral(" 7000 ") << k << k << k << true << QStringList{} << true << 7000;
    // A bad port brings two boxes: one while the fields are read, one from the checks that follow.
    // An empty port gets its own message the second time, while text that is no number gets the
    // same message again.
    QTest::newRow("empty port") << k << e << k << k << k << true << QStringList{kNoInteger, kNoPort}
                                << false << 0;
    QTest::newRow("port not a whole number") << k << QStringLiteral("66a7") << k << k << k << true
                                             << QStringList{kNoInteger, kNoInteger} << false << 0;
    // This one is all digits, but 99999999999 is above the int maximum of 2147483647, so it is
    // refused just like letters.
    QTest::newRow("port beyond an int") << k << QStringLiteral("99999999999") << k << k << k << true
                                        << QStringList{kNoInteger, kNoInteger} << false << 0;
    // The exchange stops at the port: the full name keeps its earlier value, so only the
    // whole-number message comes, twice.
    QTest::newRow("bad port hides empty full name")
        << k << QStringLiteral("x") << k << e << k << true << QStringList{kNoInteger, kNoInteger}
        << false << 0;
    // The server is checked before the port: the second box is about the server, although the port
    // is empty too.
    QTest::newRow("empty server and port")
        << e << e << k << k << k << true << QStringList{kNoInteger, kNoServer} << false << 0;
    // The default port reads without a message, so a single box comes. The first failed check ends
    // the run and the empty nick goes unmentioned.
    QTest::newRow("empty server and nick")
        << e << k << e << k << k << true << QStringList{kNoServer} << false << 0;
    QTest::newRow("empty nick") << k << k << e << k << k << true << QStringList{kNoNick} << false
                                << 0;
    // The e-mail address is checked before the full name, although its field stands below it in
    // the dialog. Swapping the two checks would fail this row.
    QTest::newRow("empty e-mail and full name")
        << k << k << k << e << e << true << QStringList{kNoEmail} << false << 0;
    QTest::newRow("empty full name")
        << k << k << k << e << k << true << QStringList{kNoFullName} << false << 0;
    // "host:port" in the server field, as the list shows remembered networks: that port.
    QTest::newRow("server with its port") << QStringLiteral("127.0.0.1:7000") << k << k << k << k
                                          << true << QStringList{} << true << 7000;
    // A port found in the server text replaces the port field before that is read as a number, so
    // the x there raises no box. The blanks around the address are dropped as well.
    QTest::newRow("server's port over a bad port field")
        << QStringLiteral(" 127.0.0.1:7001 ") << QStringLiteral("x") << k << k << k << true
        << QStringList{} << true << 7001;
    QTest::newRow("signed port") << k << QStringLiteral("-5") << k << k << k << true
                                 << QStringList{} << true << -5;
}

// One row runs through a fresh dialog: set the fields that are not kKeep, press the button, then
// compare the boxes, whether the dialog is still open and, if accepted, the values it holds.
void TestConnectDlg::checks() {
    QFETCH(QString, server);
    QFETCH(QString, port);
    QFETCH(QString, nick);
    QFETCH(QString, fullName);
    QFETCH(QString, email);
    QFETCH(bool, ticked);
    QFETCH(QStringList, boxes);
    QFETCH(bool, accepted);
    QFETCH(int, portValue);

    testsupport::MessageBoxRecorder recorder;
    recorder.clear();
    CConnectDlg dlg;
    dlg.open();
    if (server != kKeep)
        dlg.ServerBox()->setEditText(server);
    if (port != kKeep)
        dlg.PortEdit()->setText(port);
    if (nick != kKeep)
        dlg.NickEdit()->setText(nick);
    if (fullName != kKeep)
        dlg.FullNameEdit()->setText(fullName);
    if (email != kKeep)
        dlg.EmailEdit()->setText(email);
    dlg.AnswerCheck()->setChecked(ticked);

    // The click is handled before it returns, so the boxes and the dialog's state can be compared
    // straight away.
    dlg.OkButton()->click();
    QCOMPARE(recorder.texts(), boxes);
    // Acceptance hides the dialog and a refusal leaves it open, so visibility is the opposite of
    // accepted.
    QCOMPARE(dlg.isVisible(), !accepted);
    if (!accepted) {
        // Still open with what the user typed.
        if (port != kKeep)
            QCOMPARE(dlg.PortEdit()->text(), port);
        // A refused dialog is closed by hand, and its members are not compared, since their values
        // count only after acceptance.
        dlg.reject();
        return;
    }
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.m_nPort, portValue);
    QCOMPARE(dlg.m_bAnswerQuestions, ticked);
    QCOMPARE(dlg.m_strServer, QStringLiteral("127.0.0.1"));
    // No accepted row changes the nick, the full name or the e-mail address, so the defaults are
    // expected in all of them. An accepted row with its own nick would need another column here.
    QCOMPARE(dlg.m_strNick, QString::fromUtf8(irc::kDefaultNick));
    QCOMPARE(dlg.m_strFullName, QString::fromUtf8(irc::kDefaultFullName));
    QCOMPARE(dlg.m_strEmail, QString::fromUtf8(irc::kDefaultEmail));
}

// The server is emptied and the port made unreadable, either of which brings boxes with the
// connect button. An empty recorder therefore shows that the checks did not run at all.
void TestConnectDlg::cancelChecksNothing() {
    testsupport::MessageBoxRecorder recorder;
    recorder.clear();
    CConnectDlg dlg;
    dlg.open();
    dlg.ServerBox()->setEditText(QString());
    dlg.PortEdit()->setText(QStringLiteral("bad"));
    dlg.CancelButton()->click();
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!dlg.isVisible());
    QVERIFY(recorder.texts().isEmpty());

    // Esc cancels the same way.
    CConnectDlg esc;
    esc.open();
    esc.NickEdit()->setText(QString());
    // The key goes to the dialog itself, where QDialog turns Escape into reject(), the same result
    // as the button's.
    QTest::keyClick(&esc, Qt::Key_Escape);
    QCOMPARE(esc.result(), int(QDialog::Rejected));
    QVERIFY(recorder.texts().isEmpty());
}

// A line edit lets Return pass on to the dialog, which then presses its default button. This
// relies on the connect button being the default, as templateAndDefaults() checks.
void TestConnectDlg::enterRunsChecks() {
    testsupport::MessageBoxRecorder recorder;
    recorder.clear();
    CConnectDlg dlg;
    dlg.open();
    dlg.NickEdit()->setText(QString());
    QTest::keyClick(dlg.FullNameEdit(), Qt::Key_Return);
    QCOMPARE(recorder.texts(), QStringList{kNoNick});
    QVERIFY(dlg.isVisible());
    // The same dialog is used again after the refusal, so the second Return also shows that a
    // failed check leaves it fit for another try.
    dlg.NickEdit()->setText(QStringLiteral("someone"));
    QTest::keyClick(dlg.FullNameEdit(), Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.m_strNick, QStringLiteral("someone"));
}

// Each row follows the port text through two clicks on the box. Only the usual ports are
// exchanged, 6667 for 6697 and back; other text must come through both clicks unchanged.
void TestConnectDlg::sslBoxSwapsUsualPorts_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ticked");   // the port after ticking "使用SSL"
    QTest::addColumn<QString>("unticked"); // and after unticking it again
    QTest::newRow("plain port") << "6667"
                                << "6697"
                                << "6667";
    // Ticking finds the TLS port already there and leaves it. Unticking still turns it into 6667,
    // so the field does not go back to what was typed: the swap looks at the present text and
    // keeps no memory.
    QTest::newRow("TLS port typed, then ticked") << "6697"
                                                 << "6697"
                                                 << "6667";
    QTest::newRow("another port stays") << "7000"
                                        << "7000"
                                        << "7000";
    QTest::newRow("no number stays") << "abc"
                                     << "abc"
                                     << "abc";
}

// The dialog need not be open for this, as click() works on a hidden button too. The box starts
// unticked, so the first click ticks it and the second unticks it.
void TestConnectDlg::sslBoxSwapsUsualPorts() {
    QFETCH(QString, typed);
    QFETCH(QString, ticked);
    QFETCH(QString, unticked);
    CConnectDlg dlg;
    QCOMPARE(dlg.SslCheck()->text(), QStringLiteral("使用SSL"));
    QVERIFY(!dlg.SslCheck()->isChecked());
    dlg.PortEdit()->setText(typed);
    // click() changes the state and emits the signals a user's click would, so whatever the dialog
    // has connected to the box runs.
    dlg.SslCheck()->click();
    QCOMPARE(dlg.PortEdit()->text(), ticked);
    dlg.SslCheck()->click();
    QCOMPARE(dlg.PortEdit()->text(), unticked);
    // Accepted with the box ticked, the dialog says so.
    if (typed != QStringLiteral("abc")) {
        // The box is unticked by now, so this third click ticks it again and the port returns to
        // the ticked column: 6667 typed gives 6697 in m_nPort. The abc row stays out because the
        // checks would refuse it with message boxes, and no recorder is set up here.
        dlg.SslCheck()->click();
        dlg.OkButton()->click();
        QVERIFY(dlg.m_bUseSsl);
        QCOMPARE(dlg.m_nPort, ticked.toInt());
    }
}

// The text goes from the fields into Settings(), from there into a second dialog by Fill(), and
// out again, so splitting and joining are checked in both directions.
void TestConnectDlg::newFieldsReachTheSettings() {
    CConnectDlg dlg;
    dlg.open();
    // Blanks and commas both separate nicks, and a run of them counts as one. This text gives
    // second, third and fourth, with no empty entry from the leading blank or the two commas at
    // the end.
    dlg.AlternateNicksEdit()->setText(QStringLiteral(" second, third  fourth,,"));
    dlg.ServerPasswordEdit()->setText(QStringLiteral("server secret"));
    // The account loses the blanks around it, while the passwords keep the blank inside them.
    dlg.AccountEdit()->setText(QStringLiteral(" someone "));
    dlg.AccountPasswordEdit()->setText(QStringLiteral("account secret"));
    // Entry 1 is UTF-8, in the order that templateAndDefaults() fixes.
    dlg.EncodingBox()->setCurrentIndex(1);
    dlg.OkButton()->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    const IrcConnectionSettings settings = dlg.Settings();
    QCOMPARE(
        settings.alternateNicks,
        (QStringList{QStringLiteral("second"), QStringLiteral("third"), QStringLiteral("fourth")}));
    QCOMPARE(settings.serverPassword, QStringLiteral("server secret"));
    QCOMPARE(settings.account, QStringLiteral("someone"));
    QCOMPARE(settings.accountPassword, QStringLiteral("account secret"));
    QCOMPARE(settings.encoding, irc::TextEncoding::Utf8);
    QVERIFY(settings.channels.isEmpty());

    // What one dialog gave, another shows again field by field (after a refused attempt).
    CConnectDlg again;
    again.Fill(settings);
    // The list is shown joined by single blanks, not with the commas first typed. Since the
    // splitting accepts either, accepting this dialog gives the same list again, as compared
    // below.
    QCOMPARE(again.AlternateNicksEdit()->text(), QStringLiteral("second third fourth"));
    QCOMPARE(again.ServerPasswordEdit()->text(), QStringLiteral("server secret"));
    QCOMPARE(again.AccountPasswordEdit()->text(), QStringLiteral("account secret"));
    QCOMPARE(again.EncodingBox()->currentIndex(), 1);
    again.open();
    again.OkButton()->click();
    QCOMPARE(again.Settings().alternateNicks, settings.alternateNicks);
    QCOMPARE(again.Settings().port, settings.port);
}

// Two networks are put in the store before any dialog exists, because the dialogs here find them
// on construction. They differ in each field compared below, so a value left over from the other
// network would show.
void TestConnectDlg::rememberedNetworksComeFirst() {
    IrcConnectionSettings older;
    older.server = QStringLiteral("irc.example.org");
    older.port = 6697;
    older.useSsl = true;
    older.nick = QStringLiteral("olderNick");
    older.alternateNicks = {QStringLiteral("olderNick_")};
    older.fullName = QStringLiteral("Older Name");
    older.email = QStringLiteral("older@example.org");
    older.encoding = irc::TextEncoding::Utf8;
    older.account = QStringLiteral("olderAccount");
    // The box is ticked by default, so only a stored false can show that this field is restored.
    older.answerQuestions = false;
    IrcConnectionSettings newer;
    newer.server = QStringLiteral("127.0.0.1");
    newer.port = 7001;
    newer.nick = QStringLiteral("newerNick");
    newer.fullName = QStringLiteral("Newer Name");
    newer.email = QStringLiteral("newer@example.org");
    // Remembering puts a network at the front, so the order of these two calls makes newer the
    // first entry.
    NetworkStore::Remember(older);
    NetworkStore::Remember(newer);

    CConnectDlg dlg;
    QComboBox* box = dlg.ServerBox();
    // The remembered networks, the most recent first, then the presets.
    QCOMPARE(dlg.RememberedCount(), 2);
    // Entries 0 and 1 are the networks and 2 to 8 the presets, so a preset's place in the list is
    // its own index plus 2.
    QCOMPARE(box->count(), 2 + 7);
    QCOMPARE(box->itemText(0), QStringLiteral("127.0.0.1:7001"));
    QCOMPARE(box->itemText(1), QStringLiteral("irc.example.org:6697"));
    QCOMPARE(box->itemText(2), QString::fromLatin1(irc::kPresetServers[0]));
    // It opens with the most recent one.
    QCOMPARE(box->currentText(), QStringLiteral("127.0.0.1"));
    QCOMPARE(dlg.PortEdit()->text(), QStringLiteral("7001"));
    QCOMPARE(dlg.NickEdit()->text(), QStringLiteral("newerNick"));
    QVERIFY(!dlg.SslCheck()->isChecked());

    // Picking the other fills every field from it; the TLS box does not swap its port.
    box->setCurrentIndex(1);
    // Qt emits activated() only when the user picks an entry, not for setCurrentIndex(), so the
    // test emits it to have the dialog fill its fields.
    emit box->activated(1);
    QCOMPARE(box->currentText(), QStringLiteral("irc.example.org"));
    QCOMPARE(dlg.PortEdit()->text(), QStringLiteral("6697"));
    QVERIFY(dlg.SslCheck()->isChecked());
    QCOMPARE(dlg.NickEdit()->text(), QStringLiteral("olderNick"));
    QCOMPARE(dlg.AlternateNicksEdit()->text(), QStringLiteral("olderNick_"));
    QCOMPARE(dlg.FullNameEdit()->text(), QStringLiteral("Older Name"));
    QCOMPARE(dlg.EmailEdit()->text(), QStringLiteral("older@example.org"));
    QCOMPARE(dlg.EncodingBox()->currentIndex(), 1);
    QCOMPARE(dlg.AccountEdit()->text(), QStringLiteral("olderAccount"));
    QVERIFY(!dlg.AnswerCheck()->isChecked());
    // The store keeps no passwords, so picking a remembered network leaves this field empty and
    // the user types it again.
    QVERIFY(dlg.ServerPasswordEdit()->text().isEmpty());

    // Picked from the list's popup, as a user picks it: the host goes to the server field,
    // not the entry's text with its port.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    box->showPopup();
    QVERIFY(QTest::qWaitForWindowExposed(box->view()->window()));
    box->view()->setCurrentIndex(box->model()->index(0, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    // The popup may close only after more events have run, hence the retrying check.
    QTRY_VERIFY(!box->view()->isVisible());
    QCOMPARE(box->currentText(), QStringLiteral("127.0.0.1"));
    QCOMPARE(dlg.PortEdit()->text(), QStringLiteral("7001"));
    // Back to the older network, so that its nick is in the field when the preset is picked next.
    box->setCurrentIndex(1);
    emit box->activated(1);

    // A preset picked after it changes the server only.
    box->setCurrentIndex(4);
    emit box->activated(4);
    QCOMPARE(box->currentText(), QString::fromLatin1(irc::kPresetServers[2]));
    QCOMPARE(dlg.NickEdit()->text(), QStringLiteral("olderNick"));

    // With the most recent network up on another connection, the next one is offered first.
    CConnectDlg next;
    // The call is given the settings of the networks already connected. The newer one is passed
    // over, and the fields are filled from the older one.
    next.SkipNetworksInUse({newer});
    QCOMPARE(next.ServerBox()->currentText(), QStringLiteral("irc.example.org"));
    QCOMPARE(next.NickEdit()->text(), QStringLiteral("olderNick"));
    // All up: the most recent one stays.
    CConnectDlg all;
    // With no free network left to offer, the dialog keeps what it opened with: 7001 is the newer
    // network's port.
    all.SkipNetworksInUse({older, newer});
    QCOMPARE(all.PortEdit()->text(), QStringLiteral("7001"));

    // The next test starts without remembered networks.
    QSettings().remove(QStringLiteral("networks"));
    QCOMPARE(CConnectDlg().RememberedCount(), 0);
}

void TestConnectDlg::fieldsAreNamedByTheirLabels() {
    // A screen reader (or anything that finds the fields by accessibility) tells the fields
    // apart by the labels beside them: each label is its field's buddy, and a line edit takes
    // the label's words as its name. A combo box is named by the label relation alone, its
    // name being its text.
    CConnectDlg dlg;
    // The names are written without the full-width colon that ends each label. The label's text is
    // compared with the colon, the line edit's own name without it.
    const std::pair<QWidget*, QString> fields[] = {
        {dlg.ServerBox(), QStringLiteral("服务器地址")},
        {dlg.PortEdit(), QStringLiteral("端口")},
        {dlg.NickEdit(), QStringLiteral("昵称")},
        {dlg.FullNameEdit(), QStringLiteral("姓名")},
        {dlg.EmailEdit(), QStringLiteral("邮件地址")},
        {dlg.EncodingBox(), QStringLiteral("编码")},
        {dlg.AlternateNicksEdit(), QStringLiteral("备用昵称")},
        {dlg.ServerPasswordEdit(), QStringLiteral("服务器密码")},
        {dlg.AccountEdit(), QStringLiteral("账号(SASL)")},
        {dlg.AccountPasswordEdit(), QStringLiteral("账号密码")},
    };
    const QList<QLabel*> labels = dlg.findChildren<QLabel*>();
    for (const auto& [field, name] : fields) {
        // The search goes from the labels to the field, because a label knows its buddy but a
        // field does not know its label.
        const auto buddy = std::find_if(labels.begin(), labels.end(),
                                        [&](QLabel* label) { return label->buddy() == field; });
        QVERIFY2(buddy != labels.end(), qPrintable(name));
        QCOMPARE((*buddy)->text(), name + QStringLiteral("："));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        QVERIFY(accessible);
        bool labelled = false;
        // Each relation pairs another accessible object with the kind of link. One whose name is
        // the label's full text, colon included, is enough.
        for (const auto& [other, relation] : accessible->relations(QAccessible::Label))
            labelled = labelled || other->text(QAccessible::Name) == (*buddy)->text();
        QVERIFY2(labelled, qPrintable(name));
        // The cast leaves out the two combo boxes, so the name itself is compared for the eight
        // line edits.
        if (qobject_cast<QLineEdit*>(field))
            QCOMPARE(accessible->text(QAccessible::Name), name);
    }
}

ORNEX_GUI_TEST_MAIN(TestConnectDlg)
#include "tst_connectdlg.moc"
