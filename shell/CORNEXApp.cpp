#include "CORNEXApp.h"

#include "CAboutDlg.h"
#include "CChildFrame.h"
#include "CMainFrame.h"
#include "CORNEXDoc.h"
#include "CORNEXView.h"
#include "DataPaths.h"
#include "InstanceFolder.h"
#include "LocalAnswerService.h"
#include "MessageBoxes.h"
#include "QuestionPool.h"
#include "Resource.h"
#include "Strings.h"
#include "WindowPlacement.h"

#include <QIcon>
#include <QSettings>
#include <QStatusBar>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The maker's name that follows the product in the settings key.
constexpr char kMakerName[] = "OrnexWorks";

bool CanCreateTcpSocket() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        fd = ::socket(AF_INET6, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::function<bool()>& SocketProbe() {
    static std::function<bool()> probe = CanCreateTcpSocket;
    return probe;
}

const platform::CommandMap<CORNEXApp>& MessageMap() {
    using Map = platform::CommandMap<CORNEXApp>;
    static const Map map = {
        Map::OnCommand(ID_APP_ABOUT, &CORNEXApp::OnAppAbout),
        Map::OnCommand(ID_APP_EXIT, &CORNEXApp::OnAppExit),
    };
    return map;
}

} // namespace

CORNEXApp::CORNEXApp(int& argc, char** argv) : QApplication(argc, argv) {
    // The application title is string 57344; it captions every message box.
    setApplicationName(LoadResString(AFX_IDS_APP_TITLE));
}

CORNEXApp::~CORNEXApp() {
    // First, so that no question still waits for it to come up.
    m_localService.reset();
    // No question outlives the application: pending ones are dropped, running ones stopped.
    QuestionPool::ShutdownInstance();
}

void CORNEXApp::SetSocketProbe(std::function<bool()> probe) {
    SocketProbe() = probe ? std::move(probe) : CanCreateTcpSocket;
}

bool CORNEXApp::InitInstance() {
    // 1. The network must be usable before any window exists.
    if (!SocketProbe()()) {
        platform::AfxMessageBox(LoadResString(IDP_SOCKETS_INIT_FAILED));
        return false;
    }

    // The folder of what this program writes, its own while it runs; the ones of programs
    // that were killed are removed first.
    platform::InstanceFolder::Open();

    // 2-5. Where the profile lives: the user's settings (remembered networks, where the
    // windows were), in the user's configuration folder.
    setOrganizationName(QStringLiteral("ORNEX for IRC(1.0)") + QLatin1String(kMakerName));
    QSettings::setDefaultFormat(QSettings::NativeFormat);

    // 7-8. The main frame.
    m_pMainWnd = std::make_unique<CMainFrame>();
    if (!m_pMainWnd->LoadFrame(IDR_MAINFRAME)) {
        m_pMainWnd.reset();
        return false;
    }

    // 10. Shown and painted first: starting the web engine for the launch window takes longer
    // than everything before it, and the user sees the window meanwhile.
    m_pMainWnd->show();
    if (platform::DataDir().isEmpty())
        m_pMainWnd->statusBar()->showMessage(
            LoadResString(IDS_NO_HOME_PAGE)
                .arg(platform::DataDirCandidates().join(LoadResString(IDS_LIST_SEPARATOR))));
    QCoreApplication::processEvents();

    // 9. The command line takes the new-document path: the launch browser window.
    if (!OnFileNew())
        return false;
    // Arranged as the user last chose.
    WindowPlacement::ApplyLastArrangement(m_pMainWnd->Workspace());
    return true;
}

void CORNEXApp::StartLocalAnswerService() {
    if (m_localService || LocalAnswerService::EnvironmentNamesService())
        return;
    m_localService = std::make_unique<LocalAnswerService>();
    connect(m_localService.get(), &LocalAnswerService::failed, this, [this](const QString& why) {
        if (m_pMainWnd)
            m_pMainWnd->statusBar()->showMessage(
                LoadResString(IDS_LOCAL_SERVICE_UNAVAILABLE).arg(why));
    });
    m_localService->Start();
}

bool CORNEXApp::OnFileNew() {
    auto* doc = new CORNEXDoc();
    if (!doc->OnNewDocument()) {
        delete doc;
        return false;
    }
    auto* frame = new CChildFrame(doc); // owns the document from here on
    auto* view = new CORNEXView();
    frame->setWidget(view);
    frame->setWindowIcon(QIcon(QStringLiteral(":/res/icon%1.png").arg(IDR_ORNEXTYPE)));
    m_pMainWnd->AddChildFrame(frame);
    view->OnInitialUpdate();
    return true;
}

void CORNEXApp::OnAppAbout() {
    CAboutDlg dlg;
    dlg.exec();
}

void CORNEXApp::OnAppExit() {
    if (m_pMainWnd)
        m_pMainWnd->close();
}

bool CORNEXApp::OnCmdMsg(int id, platform::CmdCall call, platform::CCmdUI* ui) {
    return MessageMap().Dispatch(this, id, call, ui);
}
