// Command and status-pane update routing.
//
// Each command and status pane is offered to a route of targets: the active child's view,
// then its frame, then the main frame, then the application. The first target with a
// handler decides. A command with no handler on the route is disabled; a pane with no
// handler keeps its text. Targets declare their handlers in one table each (CommandMap).
#pragma once

#include <QString>

#include <initializer_list>
#include <optional>
#include <vector>

namespace platform {

// What an update handler may change of one command or pane.
class CCmdUI {
public:
    explicit CCmdUI(int id) : m_nID(id) {}

    void Enable(bool on = true) { m_enabled = on; }
    void SetText(const QString& text) { m_text = text; }

    const int m_nID;
    std::optional<bool> m_enabled;
    std::optional<QString> m_text;
};

// Run a command, ask its update handler, or only ask whether a command handler exists.
enum class CmdCall { Run, Update, Probe };

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // True when this target has a handler of that kind for id (and, for Run and Update, ran it).
    virtual bool OnCmdMsg(int id, CmdCall call, CCmdUI* ui) {
        return (void)id, (void)call, (void)ui, false;
    }
};

// A target's table of handlers, in the spirit of a message map.
template <class T> class CommandMap {
public:
    struct Entry {
        int first;
        int last; // inclusive; equal to first for a single command
        void (T::*command)();
        void (T::*update)(CCmdUI*);
    };

    CommandMap(std::initializer_list<Entry> entries) : m_entries(entries) {}

    bool Dispatch(T* self, int id, CmdCall call, CCmdUI* ui) const {
        for (const Entry& e : m_entries) {
            if (id < e.first || id > e.last)
                continue;
            if (call == CmdCall::Update && e.update && ui) {
                (self->*e.update)(ui);
                return true;
            }
            if (call == CmdCall::Probe && e.command)
                return true;
            if (call == CmdCall::Run && e.command) {
                (self->*e.command)();
                return true;
            }
        }
        return false;
    }

    // Entry helpers that read like a message map.
    static Entry OnCommand(int id, void (T::*fn)()) { return {id, id, fn, nullptr}; }
    static Entry OnUpdate(int id, void (T::*fn)(CCmdUI*)) { return {id, id, nullptr, fn}; }
    static Entry OnUpdateRange(int first, int last, void (T::*fn)(CCmdUI*)) {
        return {first, last, nullptr, fn};
    }

private:
    std::vector<Entry> m_entries;
};

using CmdRoute = std::vector<CCmdTarget*>;

// Runs command id on the first target of the route that handles it; false when none does.
bool RouteCommand(const CmdRoute& route, int id);

// Asks the route for the state of command or pane id. Commands with no handler come back
// disabled; ui.m_text is set only when a handler wrote a text.
CCmdUI RouteUpdate(const CmdRoute& route, int id);

} // namespace platform
