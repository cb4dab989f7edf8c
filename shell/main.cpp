#include "CORNEXApp.h"
#include "StallLog.h"
#include "Startup.h"

int main(int argc, char** argv) {
    PrepareQtProcess();
    CORNEXApp app(argc, argv);
    platform::StallLog::FromEnvironment(&app); // a diagnostic, only when asked for
    if (!app.InitInstance())
        return 0;
    app.StartLocalAnswerService();
    return app.exec();
}
