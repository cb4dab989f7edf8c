#include "BrowserQueryThread.h"

#include "DataPaths.h"
#include "MessageBoxes.h"
#include "qa/core/BrowserQuery.h"
#include "qa/core/QaMessages.h"

#include <QFile>
#include <QString>

#include <system_error>
#include <thread>

unsigned BrowserQueryThread(BrowserQuery query) {
    // Worker boxes are shown by the UI thread; this thread waits until the user closed it.
    const qa::MessageBoxFn messageBox = [](const std::string& utf8Text) {
        platform::WorkerMessageBox(QString::fromStdString(utf8Text));
    };
    const std::string savePath = QFile::encodeName(platform::TempPagePath()).toStdString();
    const qa::BrowserQueryResult result =
        qa::RunBrowserQuery(query.m_strQuestion, savePath, messageBox);
    if (result == qa::BrowserQueryResult::PageReady) {
        platform::PostMessage(query.m_hWnd, qa::WM_QA_PAGE_READY);
        return 1;
    }
    platform::PostMessage(query.m_hWnd, qa::WM_QA_FAILED);
    return 0;
}

void StartBrowserQueryThread(BrowserQuery query) {
    const platform::HWND window = query.m_hWnd;
    try {
        std::thread(BrowserQueryThread, std::move(query)).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the question fails at once, so the view does not stay busy.
        platform::PostMessage(window, qa::WM_QA_FAILED);
    }
}
