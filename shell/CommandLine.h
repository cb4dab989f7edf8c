// The program's command line, read before the application object exists: --help and
// --version print and end the program without opening a display, and an argument it does not
// know ends it with a message and status 2, as other command-line programs do.
#pragma once

#include <optional>

// The exit status when the command line ends the program (help, version, an unknown
// option); nullopt when the program goes on to open its windows. Qt's own options
// (-platform, -display, -style ...) are accepted and left for the application object.
std::optional<int> HandleCommandLine(int argc, char** argv);
