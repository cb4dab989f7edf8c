// This running program's own writable folder: $XDG_RUNTIME_DIR/ornex-<pid>, or
// <cache>/ornex/ornex-<pid> (~/.cache/ornex/...) where the session has no runtime folder.
//
// Everything the program writes goes there (the saved answer page temp.htm, the browser
// windows' copies of their answers), so a second program of the same user never reads or
// overwrites the first one's pages. The folder holds a lock of its owner's (.lock) and is
// removed with its contents when the application object goes; folders of programs that were
// killed or crashed are removed when the next program starts.
#pragma once

#include <QString>

namespace platform {

class InstanceFolder {
public:
    // Makes the folder (after removing the ones that programs which have ended left behind)
    // and arranges for it to be removed when the application object is destroyed. Called
    // once at start; later calls, and Path(), return the same folder.
    static QString Open();
    // The folder, made by Open() if it was not yet (or again, if it was removed from outside);
    // empty only if it cannot be made. On the UI thread, as Open().
    static QString Path();

    // The folder under which every instance's folder lies.
    static QString Parent();
};

} // namespace platform
