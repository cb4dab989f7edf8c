// Helpers of the fault tests: the program's windows and panes, connecting and joining as a
// user does, and the checks every fault test makes of what went on the wire.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class CIRCRView;
class CIRCView;
class CMainFrame;
class QTextDocument;
class QWidget;

namespace faulttest {

CMainFrame* frame();
CIRCView* serverView();
QString serverPane();
QString channelPane(const CIRCRView* window);
// The open window of channel ("#c"; leading space and case ignored), null when none.
CIRCRView* channelWindow(const std::string& channel);
QStringList members(const CIRCRView* window);

// Makes the child window holding view the active one, as a click on it would.
bool activate(QWidget* view);
// Waits until the dispatcher's present burst has ended, so that the next line starts a burst
// of its own with the active window as the one that takes the lines without a window.
bool waitForQuiet();
// Closes every child window and waits until they have gone.
bool closeAllWindows();

// Opens the server window with its menu command and confirms the dialog for 127.0.0.1:port
// with nick ("开启ORNEX" as given); true once connected.
bool connectProgram(quint16 port, const QString& nick, bool answerQuestions, QString* why);
// Types "/join channel" and Enter into the input line of the active IRC window.
bool typeJoin(const std::string& channel);

// The lines of a byte stream, each with its LF (a last line without one too).
std::vector<std::string> splitLines(const std::string& bytes);
// What is wrong with the lines the program wrote: longer than 512 bytes with CR LF, not ended
// by CR LF, a CR or LF inside, a NUL. Empty when nothing is.
QStringList wireProblems(const std::string& bytes);

// Watches the UI thread with a timer of short period and keeps the longest gap between its
// ticks: how long the user interface was held at most. For the record only; tests do not
// assert on time.
class UiStallProbe {
public:
    UiStallProbe();
    ~UiStallProbe();
    UiStallProbe(const UiStallProbe&) = delete;
    UiStallProbe& operator=(const UiStallProbe&) = delete;
    qint64 longestGapMs() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// True when the document holds an image (an <img> taken as markup).
bool hasImage(const QTextDocument* document);

} // namespace faulttest
