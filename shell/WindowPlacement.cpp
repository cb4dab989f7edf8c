/*
 * Reads and writes the window settings through short-lived QSettings objects, which find the right
 * store from the application-wide names and format, so those must be set beforehand. The
 * arrangement is stored as a word, and ApplyLastArrangement turns it back into a call on the
 * workspace.
 */
#include "WindowPlacement.h"

#include <QMdiArea>
#include <QSettings>

namespace {

const QString kGeometry = QStringLiteral("window/geometry");
const QString kArrangement = QStringLiteral("window/arrangement");
const QString kCascade = QStringLiteral("cascade");
const QString kTile = QStringLiteral("tile");

} // namespace

QByteArray WindowPlacement::MainWindowGeometry() {
    const QVariant value = QSettings().value(kGeometry);
    // A missing key gives an invalid QVariant, which fails this type check just as a value of
    // another type does.
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

void WindowPlacement::SetMainWindowGeometry(const QByteArray& geometry) {
    QSettings().setValue(kGeometry, geometry);
}

WindowPlacement::Arrangement WindowPlacement::LastArrangement() {
    const QString value = QSettings().value(kArrangement).toString();
    if (value == kCascade)
        return Arrangement::Cascade;
    if (value == kTile)
        return Arrangement::Tile;
    return Arrangement::None;
}

void WindowPlacement::SetLastArrangement(Arrangement arrangement) {
    QSettings settings;
    // None has no word of its own: removing the key makes LastArrangement fall through to None.
    if (arrangement == Arrangement::None)
        settings.remove(kArrangement);
    else
        settings.setValue(kArrangement, arrangement == Arrangement::Tile ? kTile : kCascade);
}

void WindowPlacement::ApplyLastArrangement(QMdiArea* workspace) {
    if (!workspace || workspace->subWindowList().isEmpty())
        return;
    switch (LastArrangement()) {
    case Arrangement::Cascade:
        workspace->cascadeSubWindows();
        break;
    case Arrangement::Tile:
        workspace->tileSubWindows();
        break;
    case Arrangement::None:
        break;
    }
}
