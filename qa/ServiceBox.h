// The box about a question service that could not be reached: at most one at a time for
// the whole program, since one failing service fails every question in flight and a stack
// of boxes, one per asker, helps nobody.
#pragma once

#include <QString>

class QWidget;

namespace qa {

// Shows text as a box and returns once the user has closed it (true); while another such
// box is showing, puts text into the main window's status bar instead and returns false
// at once.
bool ShowServiceBox(const QString& text, QWidget* parent = nullptr);

} // namespace qa
