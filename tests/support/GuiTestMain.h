// main() of a widget test: the real application, launched as the program launches, then the
// QtTest object. Tests reach the windows through AfxGetMainFrame(). Each run has data and
// settings folders of its own (XDG_DATA_HOME, XDG_CONFIG_HOME): chat logs and settings never
// go to the user's, nor from one test run to the next.
#pragma once

#include "CMainFrame.h"
#include "CORNEXApp.h"
#include "Startup.h"

#include <QTemporaryDir>
#include <QTest>

#define ORNEX_GUI_TEST_MAIN(TestObject)                                                            \
    int main(int argc, char** argv) {                                                              \
        QTemporaryDir userFolders;                                                                 \
        qputenv("XDG_DATA_HOME", QFile::encodeName(userFolders.filePath(QStringLiteral("data")))); \
        qputenv("XDG_CONFIG_HOME",                                                                 \
                QFile::encodeName(userFolders.filePath(QStringLiteral("config"))));                \
        PrepareQtProcess();                                                                        \
        CORNEXApp app(argc, argv);                                                                 \
        if (!app.InitInstance())                                                                   \
            return 1;                                                                              \
        TestObject tc;                                                                             \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
