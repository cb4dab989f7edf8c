// main() of a widget test: the real application, launched as the program launches, then the
// QtTest object. Tests reach the windows through AfxGetMainFrame().
#pragma once

#include "CMainFrame.h"
#include "CORNEXApp.h"
#include "Startup.h"

#include <QTest>

#define ORNEX_GUI_TEST_MAIN(TestObject)                                                            \
    int main(int argc, char** argv) {                                                              \
        PrepareQtProcess();                                                                        \
        CORNEXApp app(argc, argv);                                                                 \
        if (!app.InitInstance())                                                                   \
            return 1;                                                                              \
        TestObject tc;                                                                             \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
