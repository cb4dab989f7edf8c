// Message boxes with an OK button and the application title as caption.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace platform {

// Shows a modal box on the UI thread and returns when the user has closed it.
void AfxMessageBox(const QString& text, QWidget* parent = nullptr);

// Tests observe boxes instead of clicking them: while a hook is set, every box calls it
// (on the UI thread) and is not shown.
using MessageBoxHook = std::function<void(const QString& text)>;
void SetMessageBoxHook(MessageBoxHook hook);

} // namespace platform
