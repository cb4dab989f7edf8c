#include "CmdUI.h"

namespace platform {

bool RouteCommand(const CmdRoute& route, int id) {
    for (CCmdTarget* target : route) {
        if (target && target->OnCmdMsg(id, CmdCall::Run, nullptr))
            return true;
    }
    return false;
}

CCmdUI RouteUpdate(const CmdRoute& route, int id) {
    CCmdUI ui(id);
    for (CCmdTarget* target : route) {
        if (target && target->OnCmdMsg(id, CmdCall::Update, &ui))
            return ui;
    }
    // No update handler: the command is enabled exactly when someone on the route runs it.
    bool runnable = false;
    for (CCmdTarget* target : route) {
        if (target && target->OnCmdMsg(id, CmdCall::Probe, nullptr)) {
            runnable = true;
            break;
        }
    }
    ui.m_enabled = runnable;
    return ui;
}

} // namespace platform
