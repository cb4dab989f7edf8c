// Keeps the pages of the browser window from reaching anything but the program's own files.
//
// The answer page is remote content saved as temp.htm in the program's own folder and shown
// from a copy in a folder inside it, so the web view would treat it as a local file with local
// rights. The view shows only the program's pages (the home page in the data folder, the saved
// answers in the program's own folder), so every request its profile makes must be for a file
// in one of those folders or a folder inside them: anything else
// (other local files, blob: and data: frames, ws:, wss:, ftp:, http:) is refused. The page's
// content policy and the view's settings already forbid most of these; this is the last line
// that holds whatever they miss.
#pragma once

#include <QString>
#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>

class QUrl;

class CSavedPageGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    // folders: absolute paths of the folders of the program's pages.
    explicit CSavedPageGuard(const QStringList& folders, QObject* parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    // True when a request for requestUrl must be refused: it is not a local file inside one
    // of folders.
    static bool IsRefused(const QUrl& requestUrl, const QStringList& folders);

private:
    const QStringList m_folders; // set once, read on whatever thread the profile asks on
};
