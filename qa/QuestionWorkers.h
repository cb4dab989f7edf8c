// The two kinds of question the program asks the answer service, as tasks on the question
// pool: the browser window's (the answer page, saved) and the answer bot's (one line of
// text). Each task has a record of its own, so nothing is shared with whoever asked, which
// may ask again or go away while the task runs. A failure the user must see comes back as
// the text of its message box, shown by the receiver on the UI thread.
#pragma once

#include "QuestionPool.h"

#include <QString>

#include <functional>
#include <string>

// A browser window's question.
struct BrowserQuery {
    std::string m_strQuestion; // form-encoded GBK bytes
};

struct BrowserQueryOutcome {
    bool m_bPageReady = false; // the answer page is saved as temp.htm
    QString m_strBox;          // after a failure: the box to show, if any
};

// A question addressed to the bot in IRC.
struct ChannelQuestion {
    std::string m_strQuestion; // GBK bytes after the own nickname, line end included
    std::string m_strOrigin;   // where the answer goes: the channel, or the sender of a
                               // private question
};

struct ChannelAnswer {
    std::string m_strOrigin;
    std::string m_strAnswer; // one line of plain text, GBK as the service sent it; may be empty
    bool m_bFailed = false;  // the request did not go out
    QString m_strBox;        // after a failure: the box to show
};

// Asks the service, saves the answer page under the working directory and reports to
// onDone, guarded by receiver. UI thread only.
QuestionPool::Admission StartBrowserQuery(QObject* receiver, BrowserQuery query,
                                          std::function<void(BrowserQueryOutcome)> onDone);

// Asks the service and reduces its page to one line; reports to onDone, guarded by receiver.
// UI thread only.
QuestionPool::Admission StartChannelAnswer(QObject* receiver, ChannelQuestion question,
                                           std::function<void(ChannelAnswer)> onDone);
