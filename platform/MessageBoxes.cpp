/*
 * Shows a modal OK box, or hands its text to a hook when one is set.
 */
#include "MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

#include <mutex>

namespace platform {
namespace {

std::mutex g_hookMutex;
MessageBoxHook g_hook;

MessageBoxHook CurrentHook() {
    // Returns a copy, so the hook runs after the mutex is released and may itself call
    // SetMessageBoxHook without deadlock.
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return g_hook;
}

} // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hook = std::move(hook);
}

void AfxMessageBox(const QString& text, QWidget* parent) {
    if (auto hook = CurrentHook()) {
        hook(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    parent ? parent : QApplication::activeWindow());
    // Otherwise Qt could take text that looks like HTML for markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace platform
