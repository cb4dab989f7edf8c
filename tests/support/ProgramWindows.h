// The running program's windows as a user works them: the main frame, the server window and
// channel windows, activating and closing them, connecting through the dialog and joining by
// typing. Shared by the suites that drive the whole program.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

class CConnectDlg;
class CIRCRView;
class CIRCView;
class CMainFrame;
class QWidget;

namespace testsupport {

CMainFrame* frame();
// The server window's view, null when there is none.
CIRCView* serverView();
// The open window of channel ("#c"; leading space and case ignored), null when none.
CIRCRView* channelWindow(const std::string& channel);
// The member list's entries in the order shown (none for a null window).
QStringList members(const CIRCRView* window);

// Makes the child window holding view the active one, as a click on it would; true when view
// is then the active view.
bool activate(QWidget* view);
// Closes every child window and waits until they have gone.
bool closeAllWindows();

// The connection dialog the server window shows next (not previous), once it is visible;
// null when none comes.
CConnectDlg* waitForDialog(const QPointer<CConnectDlg>& previous = {});
// Opens the server window with its menu command and confirms the dialog for 127.0.0.1:port
// with nick; "开启ORNEX" is set to answerQuestions, or left as the dialog has it when none is
// given. True once connected, else why says what went wrong.
bool connectProgram(quint16 port, const QString& nick, std::optional<bool> answerQuestions,
                    QString* why);
// Types "/join channel" and Enter into the input line of the active IRC window; false when no
// IRC window is active.
bool typeJoin(const std::string& channel);
// line (UTF-8) as if typed into the active IRC window (the server window when no channel
// window is active).
void typeLine(const std::string& line);

} // namespace testsupport
