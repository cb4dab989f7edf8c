// The program's string table, keyed by resource id.
#pragma once

#include <QString>

// The text of string resource id; empty when there is none.
QString LoadResString(int id);

// The parts of a command prompt string: before the line feed the status-bar prompt,
// after it the tooltip.
QString PromptOf(int id);
QString TooltipOf(int id);
