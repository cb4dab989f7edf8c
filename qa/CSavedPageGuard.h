// Keeps the pages of the browser window from reaching anything but the program's own files.
//
// The answer page is remote content saved as data/temp.htm and shown from a copy in a folder
// inside data/, so the web view would treat it as a local file with local rights. The view
// shows only the program's pages in data/ (the home page and the saved answers), so every
// request its profile makes must be for a file in data/ or a folder inside it: anything else
// (other local files, blob: and data: frames, ws:, wss:, ftp:, http:) is refused. The page's
// content policy and the view's settings already forbid most of these; this is the last line
// that holds whatever they miss.
#pragma once

#include <QString>
#include <QWebEngineUrlRequestInterceptor>

class QUrl;

class CSavedPageGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    // dataFolder: absolute path of the folder of the program's pages.
    explicit CSavedPageGuard(const QString& dataFolder, QObject* parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    // True when a request for requestUrl must be refused: it is not a local file inside
    // dataFolder.
    static bool IsRefused(const QUrl& requestUrl, const QString& dataFolder);

private:
    const QString m_strDataFolder; // set once, read on whatever thread the profile asks on
};
