// The application object: sets everything up before the first event is handled.
#pragma once

#include "CmdUI.h"

#include <QApplication>

#include <functional>
#include <memory>

class CMainFrame;
class LocalAnswerService;

class CORNEXApp : public QApplication, public platform::CCmdTarget {
    Q_OBJECT
public:
    CORNEXApp(int& argc, char** argv);
    ~CORNEXApp() override;

    static CORNEXApp* instance() { return qobject_cast<CORNEXApp*>(QCoreApplication::instance()); }

    // False ends the program at once.
    bool InitInstance();
    void OnAppAbout();
    void OnAppExit();

    // The launch path of the document template: one document, frame and browser view.
    bool OnFileNew();

    CMainFrame* MainFrame() const { return m_pMainWnd.get(); }

    bool OnCmdMsg(int id, platform::CmdCall call, platform::CCmdUI* ui) override;

    // Unless the environment names a question service, starts the program's own on a free
    // loopback port and sends questions there; the status bar says when it cannot.
    void StartLocalAnswerService();

    // Whether the machine can make TCP sockets; replaceable so the failure path is tested.
    static void SetSocketProbe(std::function<bool()> probe);

private:
    std::unique_ptr<LocalAnswerService> m_localService;
    std::unique_ptr<CMainFrame> m_pMainWnd;
};
