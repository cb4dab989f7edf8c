// What the input line does with a line ended by Enter in the server or a channel window.
#include "CInputEdit.h"

void CInputEdit::HandleInputLine(const std::string& line) { (void)line; }
