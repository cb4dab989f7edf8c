// Every user-visible text of the program's windows, keyed by resource or command id: the
// string table and the menu items' texts.
#pragma once

#include <QString>

// The text of string resource id; empty when there is none.
QString LoadResString(int id);

// The text of the menu item of command id ("&" before its access key); empty when none.
QString MenuTextOf(int commandId);

// The parts of a command prompt string: before the line feed the status-bar prompt,
// after it the tooltip.
QString PromptOf(int id);
QString TooltipOf(int id);
