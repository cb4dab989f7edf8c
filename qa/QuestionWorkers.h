// The two kinds of question the program asks the answer service, as tasks on the question
// pool: the browser window's (the answer page, saved) and the answer bot's (one line of
// text). Each task has a record of its own, so nothing is shared with whoever asked, which
// may ask again or go away while the task runs. A failure the user must see comes back as
// the text of its message box, shown by the receiver on the UI thread.
#pragma once

#include "QuestionPool.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <string>

// A browser window's question.
struct BrowserQuery {
    std::string m_strQuestion; // form-encoded GBK bytes, UTF-8 when GBK lacks a character
};

struct BrowserQueryOutcome {
    bool m_bPageReady = false; // a page to show is saved as temp.htm
    QString m_strBox;          // after a failure: the box to show, if any
    QString m_strFailure;      // the page saved is the program's own, saying this
};

// A question addressed to the bot in IRC.
struct ChannelQuestion {
    std::string m_strQuestion;         // GBK (or UTF-8) bytes after the own nickname, line end
                                       // included
    std::string m_strOrigin;           // where the answer goes: the channel, or the sender of a
                                       // private question
    std::string m_strAsker;            // the nick that asked, folded by the server's case rules
    std::size_t m_nAnswersWaiting = 0; // answers to that nick still waiting to be sent
};

struct ChannelAnswer {
    std::string m_strOrigin;
    std::string m_strAsker;
    std::string m_strAnswer; // one line of plain text, GBK as the service sent it; may be empty
    bool m_bFailed = false;  // the request did not go out
    QString m_strBox;        // after a failure: the box to show
};

// Asks the service, saves the answer page under the working directory and reports to
// onDone, guarded by receiver; *ticket names the question for QuestionPool::Cancel. When the
// service brings no page (out of time, closed without one, too long) a page of the
// program's own saying so is saved instead. UI thread only.
QuestionPool::Admission StartBrowserQuery(QObject* receiver, BrowserQuery query,
                                          std::function<void(BrowserQueryOutcome)> onDone,
                                          QuestionPool::Ticket* ticket = nullptr);

// Asks the service and reduces its page to one line; reports to onDone, guarded by receiver.
// Refused (not asked at all) when the asker is owed ornex::limits::kAnswersPerAsker answers
// already, counting those still waiting to be sent. UI thread only.
QuestionPool::Admission StartChannelAnswer(QObject* receiver, ChannelQuestion question,
                                           std::function<void(ChannelAnswer)> onDone);
