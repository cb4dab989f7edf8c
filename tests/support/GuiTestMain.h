// main() of a widget test: the real application, launched as the program launches, then the
// QtTest object. Tests reach the windows through AfxGetMainFrame(). Each run starts as a new
// user would: its settings (remembered networks, window places) go to a folder of its own,
// removed at the end; so do its chat logs (XDG_DATA_HOME).
#pragma once

#include "CMainFrame.h"
#include "CORNEXApp.h"
#include "Startup.h"

#include <QTemporaryDir>
#include <QTest>

#define ORNEX_GUI_TEST_MAIN(TestObject)                                                            \
    int main(int argc, char** argv) {                                                              \
        QTemporaryDir settingsHome;                                                                \
        qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());                             \
        qputenv("XDG_DATA_HOME", settingsHome.filePath(QStringLiteral("data")).toLocal8Bit());     \
        PrepareQtProcess();                                                                        \
        CORNEXApp app(argc, argv);                                                                 \
        if (!app.InitInstance())                                                                   \
            return 1;                                                                              \
        TestObject tc;                                                                             \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
