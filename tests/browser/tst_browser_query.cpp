// The browser window asking a real ornex-answerd: Enter, busy pane, the saved and shown answer
// page, failures, and the questions that must not start a worker.
#include "BrowserTesting.h"
#include "CSavedPageGuard.h"
#include "DataPaths.h"
#include "Gbk.h"
#include "GuiTestMain.h"
#include "MessageBoxes.h"
#include "QuestionPool.h"
#include "Resource.h"
#include "qa/core/QaSettings.h"
#include "qa/core/ServiceEndpoint.h"

#include "AnswerService.h"

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

#include <vector>

using namespace browsertest;

namespace {

QUrl homePage() {
    return QUrl::fromLocalFile(platform::HomePagePath());
}

// Points the workers at a listener that takes connections and never answers.
class SilentService {
public:
    SilentService() {
        m_server.listen(QHostAddress::LocalHost, 0);
        qa::SetServiceEndpoint(qa::QaEndpoint{"127.0.0.1", m_server.serverPort()});
    }
    ~SilentService() { qa::ClearServiceEndpoint(); }
    bool listening() const { return m_server.isListening(); }
    bool connected(int timeoutMs) { return m_server.waitForNewConnection(timeoutMs); }
    // Ends every connection, so a waiting worker sees the close.
    void hangUp() { m_server.close(); }

private:
    QTcpServer m_server;
};

} // namespace

class TestBrowserQuery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void answerPage_data();
    void answerPage();
    void unreachableService();
    void emptyLineDoesNothing();
    void secondQuestionWhileBusy();
    void workerOutlivesItsWindow();
    void backAfterHomeShowsTheAnswer();
    void historyMovesThroughTheAnswers();

private:
    QHash<QString, QByteArray> m_bodies; // page after its leading spaces, by question
};

void TestBrowserQuery::initTestCase() {
    QVERIFY(browserView());
    QVERIFY(QFileInfo::exists(testsupport::builtProgram("service/ornex-answerd")));
    QCOMPARE(browserView()->Browser()->url(), homePage());
}

void TestBrowserQuery::init() {
    CORNEXView* view = browserView();
    QVERIFY(view);
    activate(view);
    QVERIFY(testsupport::waitUntil([&] { return !view->IsBusy(); }));
    view->InputLine()->clear();
}

void TestBrowserQuery::cleanup() {
    qa::ClearServiceEndpoint();
}

void TestBrowserQuery::answerPage_data() {
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<QByteArray>("inPage");
    QTest::addColumn<QString>("shown");

    const QString france = QStringLiteral("what is the capital of France");
    QTest::newRow("content-length") << france << false << QByteArray("Paris") << "Paris";
    QTest::newRow("chunked") << france << true << QByteArray("Paris") << "Paris";
    QTest::newRow("plus sign reaches the service")
        << QStringLiteral("what is 1+1") << true << QByteArray("1 + 1 = 2") << "1 + 1 = 2";
    // The service shows the question back in the page, in the GBK bytes it was sent in.
    const QString chinese = QStringLiteral("北京是哪国的首都?");
    QTest::newRow("GBK question") << chinese << false
                                  << QByteArray::fromStdString(platform::ToGbk(chinese))
                                  << QString();
    // GBK lacks "ã": the question goes as UTF-8, which the service reads as such, and the
    // page names the city asked about.
    QTest::newRow("question GBK cannot hold")
        << QStringLiteral("where is São Paulo") << false
        << QByteArray("S&#227;o Paulo is in Brazil.") << QStringLiteral("São Paulo is in Brazil.");
}

void TestBrowserQuery::answerPage() {
    QFETCH(QString, question);
    QFETCH(bool, chunked);
    QFETCH(QByteArray, inPage);
    QFETCH(QString, shown);

    testsupport::AnswerService service(chunked ? QStringList{QStringLiteral("--chunked")}
                                               : QStringList{});
    QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
    CORNEXView* view = browserView();
    QFile::remove(platform::TempPagePath());
    QCOMPARE(qaPane(), kIdleText);

    LoadWatch loads(view->Browser());
    askByEnter(view, question);
    // From the moment of Enter until the page is shown.
    QVERIFY(view->IsBusy());
    QCOMPARE(qaPane(), kBusyText);
    QCOMPARE(view->InputLine()->text(), QString());

    QVERIFY(loads.waitForAnswer(view));
    QVERIFY(!view->IsBusy());
    QCOMPARE(qaPane(), kIdleText);

    const QByteArray page = fileBytes(platform::TempPagePath());
    QVERIFY2(page.contains(inPage), page.constData());
    QVERIFY(!page.contains(qa::QA_BACKLINK_ITEM));
    // The tail, which holds the end of the body and of the document, is gone.
    QVERIFY(!page.contains("</body>"));
    QVERIFY(!page.contains("</html>"));
    // The status line and header fields became leading spaces; chunk lines never arrive.
    const int firstTag = page.indexOf('<');
    QVERIFY(firstTag > int(sizeof("HTTP/1.1 200 OK")));
    QCOMPARE(page.left(firstTag), QByteArray(firstTag, ' '));
    QVERIFY(!page.contains("\r\n0\r\n"));
    // Both framings give the same page after the header.
    const QByteArray body = page.mid(firstTag);
    if (m_bodies.contains(question))
        QCOMPARE(body, m_bodies.value(question));
    m_bodies.insert(question, body);

    if (!shown.isEmpty())
        QVERIFY(testsupport::waitUntil([&] { return shownText(view).contains(shown); }));
}

void TestBrowserQuery::unreachableService() {
    CORNEXView* view = browserView();
    // A port that was free a moment ago: nothing listens there.
    const quint16 port = testsupport::freeLoopbackPort();
    QVERIFY(port != 0);
    qa::SetServiceEndpoint(qa::QaEndpoint{"127.0.0.1", port});

    // The box is recorded on the UI thread, with the state the view had at that moment.
    QStringList boxes;
    bool busyAtBox = false;
    platform::SetMessageBoxHook([&](const QString& text) {
        boxes << text;
        busyAtBox = view->IsBusy();
    });
    LoadWatch loads(view->Browser());
    askByEnter(view, QStringLiteral("what is the capital of France"));
    QCOMPARE(qaPane(), kBusyText);

    const bool home = loads.waitFor(homePage());
    platform::SetMessageBoxHook({});
    QVERIFY(home);
    QCOMPARE(boxes, QStringList{QStringLiteral("连接到服务器失败!无法完成请求！")});
    QVERIFY(busyAtBox); // the home page came after the box was closed
    QVERIFY(!view->IsBusy());
    QCOMPARE(qaPane(), kIdleText);
}

void TestBrowserQuery::emptyLineDoesNothing() {
    CORNEXView* view = browserView();
    SilentService service;
    QVERIFY(service.listening());
    testsupport::MessageBoxRecorder boxes;
    const QString pane = qaPane();

    QTest::keyClick(view->InputLine(), Qt::Key_Return);
    QVERIFY(!view->IsBusy());
    QCOMPARE(qaPane(), pane);
    // No worker: nobody connects to the service, and no box comes.
    QVERIFY(!service.connected(500));
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(qaPane(), pane);
}

void TestBrowserQuery::secondQuestionWhileBusy() {
    testsupport::AnswerService service;
    QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
    CORNEXView* view = browserView();
    testsupport::MessageBoxRecorder boxes;

    {
        LoadWatch loads(view->Browser());
        askByEnter(view, QStringLiteral("what is the capital of France"));
        // Still busy: the first worker cannot have reported before events are processed.
        askByEnter(view, QStringLiteral("what is the capital of Japan"));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Wait a moment please.I'm busy!")});
        QCOMPARE(view->InputLine()->text(), QString());
        QVERIFY(view->IsBusy());

        QVERIFY(loads.waitForAnswer(view));
        QVERIFY(!view->IsBusy());
        // The dropped question never reaches the service: no question is left on the pool,
        // one page, and it stays.
        QTRY_COMPARE(QuestionPool::Instance()->InFlight(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(loads.count(), 1);
        const QByteArray page = fileBytes(platform::TempPagePath());
        QVERIFY(page.contains("Paris"));
        QVERIFY(!page.contains("Tokyo"));
        QVERIFY(testsupport::waitUntil([&] { return shownText(view).contains("Paris"); }));
    }

    // Once idle, the next question is taken, and its page is saved over the first and shown.
    LoadWatch loads(view->Browser());
    askByEnter(view, QStringLiteral("what is the capital of Japan"));
    QVERIFY(loads.waitForAnswer(view));
    QVERIFY(fileBytes(platform::TempPagePath()).contains("Tokyo"));
    QVERIFY(testsupport::waitUntil([&] { return shownText(view).contains("Tokyo"); }));
    QCOMPARE(boxes.texts().size(), 1);
}

void TestBrowserQuery::workerOutlivesItsWindow() {
    SilentService service;
    CORNEXView* view = browserView();
    askByEnter(view, QStringLiteral("what is the capital of France"));
    QVERIFY(view->IsBusy());
    QVERIFY(service.connected(10000));

    QPointer<QMdiSubWindow> child = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    child->close();
    QVERIFY(testsupport::waitUntil([&] { return child.isNull(); }));
    QVERIFY(frame()->m_bCanOpenBrowser);
    QVERIFY(!frame()->m_pBrowserFrame);

    // The worker saves its page and reports to a window that has gone; that is dropped.
    QFile::remove(platform::TempPagePath());
    service.hangUp();
    QVERIFY(testsupport::waitUntil([] { return QFile::exists(platform::TempPagePath()); }));
    QTRY_COMPARE(QuestionPool::Instance()->InFlight(), 0);
    QCoreApplication::processEvents();

    // A new browser window opens idle on the home page.
    frame()->OnCommand(ID_OPEN_BROWSER);
    CORNEXView* reopened = browserView();
    QVERIFY(reopened);
    QVERIFY(!reopened->IsBusy());
    QCOMPARE(reopened->Browser()->url(), homePage());
    QCOMPARE(qaPane(), kIdleText);
}

void TestBrowserQuery::backAfterHomeShowsTheAnswer() {
    testsupport::AnswerService service;
    QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
    CORNEXView* view = browserView();
    LoadWatch loads(view->Browser());
    askByEnter(view, QStringLiteral("what is the capital of Japan"));
    QVERIFY(loads.waitForAnswer(view));
    const QUrl answer = view->AnswerUrl();
    QVERIFY(testsupport::waitUntil([&] { return shownText(view).contains("Tokyo"); }));

    view->OnInitialUpdate();
    QVERIFY(loads.waitFor(homePage()));
    // Back: the answer again, not an error page.
    LoadWatch back(view->Browser());
    view->OnBrowserBack();
    QVERIFY(back.waitFor(answer));
    QVERIFY(testsupport::waitUntil([&] { return shownText(view).contains("Tokyo"); }));
    // Forward: the home page.
    LoadWatch forward(view->Browser());
    view->OnBrowserForward();
    QVERIFY(forward.waitFor(homePage()));
}

void TestBrowserQuery::historyMovesThroughTheAnswers() {
    testsupport::AnswerService service;
    QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
    CORNEXView* view = browserView();
    {
        LoadWatch home(view->Browser());
        view->OnInitialUpdate();
        QVERIFY(home.waitFor(homePage()));
    }

    // The pages in the order shown, each with a text only it shows.
    struct Page {
        QString question;
        QString text;
        QUrl url;
    };
    std::vector<Page> pages = {
        {QString(), QStringLiteral("欢迎使用 ORNEX"), homePage()},
        {QStringLiteral("what is the capital of France"), QStringLiteral("Paris"), QUrl()},
        {QStringLiteral("what is the capital of Japan"), QStringLiteral("Tokyo"), QUrl()},
        {QStringLiteral("what is the biggest planet"), QStringLiteral("Jupiter"), QUrl()},
    };
    // Shows the page and no other: the text a page shows, not only the address it is at.
    const auto shows = [&](std::size_t index) {
        return testsupport::waitUntil([&] {
            const QString text = shownText(view);
            for (std::size_t i = 0; i < pages.size(); ++i) {
                if (text.contains(pages[i].text) != (i == index))
                    return false;
            }
            return true;
        });
    };
    for (std::size_t i = 1; i < pages.size(); ++i) {
        LoadWatch loads(view->Browser());
        askByEnter(view, pages[i].question);
        QVERIFY(loads.waitForAnswer(view));
        QVERIFY2(shows(i), qPrintable(pages[i].question));
        pages[i].url = view->AnswerUrl();
        // Each answer in a file of its own, in the view's folder inside the program's own,
        // which the guard lets the view load.
        const QString copy = pages[i].url.toLocalFile();
        QCOMPARE(QFileInfo(copy).absolutePath(), view->HistoryFolder());
        QVERIFY(!CSavedPageGuard::IsRefused(pages[i].url, platform::PageFolders()));
        for (std::size_t j = 1; j < i; ++j)
            QVERIFY(pages[j].url != pages[i].url);
    }
    // Every page was saved over the one before: the copies keep what each answer was.
    QVERIFY(!fileBytes(pages[1].url.toLocalFile()).contains("Tokyo"));

    struct Step {
        const char* name;
        void (CORNEXView::*command)();
        std::size_t shown; // index into pages
    };
    const Step steps[] = {
        {"back to the second answer", &CORNEXView::OnBrowserBack, 2},
        {"back to the first answer", &CORNEXView::OnBrowserBack, 1},
        {"back to the home page", &CORNEXView::OnBrowserBack, 0},
        {"forward to the first answer", &CORNEXView::OnBrowserForward, 1},
        {"forward to the second answer", &CORNEXView::OnBrowserForward, 2},
        {"forward to the third answer", &CORNEXView::OnBrowserForward, 3},
        {"home", &CORNEXView::OnInitialUpdate, 0},
        {"back after home: the last answer", &CORNEXView::OnBrowserBack, 3},
        {"refresh keeps the last answer", &CORNEXView::OnBrowserRefresh, 3},
        {"back again: the second answer", &CORNEXView::OnBrowserBack, 2},
        {"refresh keeps the second answer", &CORNEXView::OnBrowserRefresh, 2},
    };
    for (const Step& step : steps) {
        LoadWatch loads(view->Browser());
        (view->*step.command)();
        // A load came, and the view rests at the page's address with the page's text.
        QVERIFY2(testsupport::waitUntil([&] {
                     return loads.count() > 0 && restsAt(view->Browser(), pages[step.shown].url);
                 }),
                 step.name);
        QVERIFY2(shows(step.shown), step.name);
        // No error page on the way: every load succeeded.
        QVERIFY2(loads.failures() == 0, step.name);
    }

    // The copies go with their window.
    const QString folder = view->HistoryFolder();
    QVERIFY(QFileInfo(folder).isDir());
    QPointer<QMdiSubWindow> child = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    child->close();
    QVERIFY(testsupport::waitUntil([&] { return child.isNull(); }));
    QVERIFY(!QFileInfo::exists(folder));
    frame()->OnCommand(ID_OPEN_BROWSER);
    QVERIFY(browserView());
    QCOMPARE(browserView()->HistoryFolder(), QString());
}

ORNEX_GUI_TEST_MAIN(TestBrowserQuery)
#include "tst_browser_query.moc"
