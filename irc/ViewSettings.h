// The panes' preferences, kept in the user's settings: whether formatting is shown and
// whether lines get their time. Read once, then kept: a pane asks for every line.
#pragma once

class ViewSettings {
public:
    // Colours, bold and the other formatting codes shown (on unless the user turned it off).
    static bool ShowFormatting();
    static void SetShowFormatting(bool show);
    // "[HH:MM] " before each line shown (off unless the user turned it on).
    static bool TimeStamps();
    static void SetTimeStamps(bool on);
    // Reads the settings again (after the settings' folder changed under the program).
    static void Reload();
};
