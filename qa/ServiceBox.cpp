/*
 * Lets one box show at a time: the pass taken from the program's single gate is held until the
 * user closes the box, and callers meanwhile use the status bar, if there is a main window.
 */
#include "ServiceBox.h"

#include "CMDIFrameWnd.h"
#include "MessageBoxes.h"
#include "qa/core/QueryFailure.h"

#include <QStatusBar>

namespace qa {
namespace {

ServiceBoxGate& ProgramGate() {
    static ServiceBoxGate gate;
    return gate;
}

} // namespace

bool ShowServiceBox(const QString& text, QWidget* parent) {
    std::optional<ServiceBoxGate::Pass> pass = ProgramGate().tryShow();
    if (!pass) {
        if (platform::CMDIFrameWnd* frame = AfxGetMainWnd())
            frame->statusBar()->showMessage(text);
        return false;
    }
    platform::AfxMessageBox(text, parent);
    return true;
}

} // namespace qa
