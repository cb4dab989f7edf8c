/*
 * Both preferences live in one static Values, which Cached fills from QSettings on first use.
 * Setters change that copy and write the setting through; Reload only marks it stale, and the next
 * access reads again.
 */
#include "ViewSettings.h"

#include <QSettings>

namespace {

const QString kStripFormattingKey = QStringLiteral("view/stripFormatting");
const QString kTimeStampsKey = QStringLiteral("view/timeStamps");

struct Values {
    bool loaded = false;
    bool showFormatting = true;
    bool timeStamps = false;
};

Values& Cached() {
    static Values values;
    if (!values.loaded) {
        QSettings settings;
        // The stored key means the opposite: when it is missing, stripping is off and formatting
        // is shown.
        values.showFormatting = !settings.value(kStripFormattingKey, false).toBool();
        values.timeStamps = settings.value(kTimeStampsKey, false).toBool();
        values.loaded = true;
    }
    return values;
}

} // namespace

bool ViewSettings::ShowFormatting() {
    return Cached().showFormatting;
}

void ViewSettings::SetShowFormatting(bool show) {
    Cached().showFormatting = show;
    QSettings().setValue(kStripFormattingKey, !show);
}

bool ViewSettings::TimeStamps() {
    return Cached().timeStamps;
}

void ViewSettings::SetTimeStamps(bool on) {
    Cached().timeStamps = on;
    QSettings().setValue(kTimeStampsKey, on);
}

void ViewSettings::Reload() {
    Cached().loaded = false;
}
