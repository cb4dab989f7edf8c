#include "CORNEXApp.h"
#include "Startup.h"

int main(int argc, char** argv) {
    PrepareQtProcess();
    CORNEXApp app(argc, argv);
    if (!app.InitInstance())
        return 0;
    app.StartLocalAnswerService();
    return app.exec();
}
