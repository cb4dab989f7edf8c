// Helpers of the fault tests: the program's windows and panes, connecting and joining as a
// user does, and the checks every fault test makes of what went on the wire.
#pragma once

#include "ProgramWindows.h"
#include "ScriptedHttpServer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CIRCRView;
class QTextDocument;

namespace testsupport {
class ScriptedIrcServer;
}

namespace faulttest {

// The windows, connecting and joining, as the other suites that drive the program do them.
using testsupport::activate;
using testsupport::channelWindow;
using testsupport::closeAllWindows;
using testsupport::connectProgram;
using testsupport::frame;
using testsupport::members;
using testsupport::serverView;
using testsupport::typeJoin;

QString serverPane();
QString channelPane(const CIRCRView* window);
// Waits until the connection has handled every line it has received.
bool waitForQuiet();
// Connects the program to server as "me" (the answer bot on when bot) and joins "#c" as a
// user does: the channel window once the program's greeting went out and the scripted peer
// is in the member list; nullptr with *why set otherwise.
CIRCRView* joinScriptedChannel(testsupport::ScriptedIrcServer& server, QString* why,
                               bool bot = false);
// The lines of a byte stream, each with its LF (a last line without one too).
std::vector<std::string> splitLines(const std::string& bytes);
// What is wrong with the lines the program wrote: longer than 512 bytes with CR LF, not ended
// by CR LF, a CR or LF inside, a NUL. Empty when nothing is.
QStringList wireProblems(const std::string& bytes);

// The question service of a fault: a scripted server that plays script, or, when script is
// empty, a port that refuses every connection. The question workers are pointed at it.
struct FaultService {
    explicit FaultService(std::function<testsupport::HttpScript()> script);
    // The scripted server listens (a refusing port always refuses).
    bool ready() const { return !scripted || scripted->isListening(); }

    std::unique_ptr<testsupport::ScriptedHttpServer> scripted; // null when refusing
    std::unique_ptr<testsupport::RefusingPort> refusing;
};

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
