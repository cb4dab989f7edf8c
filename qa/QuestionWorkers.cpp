/*
 * Packs the two kinds of question into work functions for the program's QuestionPool. Each
 * function owns copies of its inputs, runs on a worker and returns an outcome record, which the
 * pool hands to onDone on the UI thread. A browser question leaves its page in a file, while a
 * channel question brings its answer inside the record. Without an application object there is no
 * pool, and both are refused.
 */
#include "QuestionWorkers.h"

#include "CAnswerPage.h"
#include "DataPaths.h"
#include "Gbk.h"
#include "core/Limits.h"
#include "qa/core/BrowserQuery.h"
#include "qa/core/ChannelAnswer.h"
#include "qa/core/FailurePage.h"
#include "qa/core/QaMessages.h"

#include <QFile>
#include <QUrl>

namespace {

// The worker's box is not shown from its thread: its text travels with the result.
qa::MessageBoxFn RecordBox(QString* box) {
    // Captures a bare pointer, so the returned function must not outlive the record it writes
    // into, here a local of the work function that is running.
    return [box](const std::string& utf8Text) { *box = QString::fromStdString(utf8Text); };
}

// What the program's own page says for a question that brought no page; null otherwise.
const char* FailureText(qa::BrowserQueryResult result) {
    switch (result) {
    case qa::BrowserQueryResult::TimedOut:
        return qa::QA_MSG_QUERY_TIMED_OUT;
    case qa::BrowserQueryResult::NoAnswer:
        return qa::QA_MSG_NO_ANSWER;
    case qa::BrowserQueryResult::TooLong:
        return qa::QA_MSG_PAGE_TOO_LONG;
    // PageReady and Failed end here: the first has its page on disk already, the second reports,
    // if at all, through the box text.
    default:
        return nullptr;
    }
}

} // namespace

QuestionPool::Admission StartBrowserQuery(QObject* receiver, BrowserQuery query,
                                          std::function<void(BrowserQueryOutcome)> onDone,
                                          QuestionPool::Ticket* ticket) {
    QuestionPool* pool = QuestionPool::Instance();
    if (!pool)
        return QuestionPool::Admission::RefusedBusy;
    const std::string savePath = QFile::encodeName(platform::TempPagePath()).toStdString();
    const std::string homeUrl = CAnswerPage::HomePageUrl().toEncoded().toStdString();
    std::function<BrowserQueryOutcome(const qa::StopToken&)> work =
        [question = std::move(query.m_strQuestion), savePath, homeUrl](const qa::StopToken& stop) {
            BrowserQueryOutcome outcome;
            const qa::BrowserQueryResult result =
                qa::RunBrowserQuery(question, savePath, RecordBox(&outcome.m_strBox),
                                    qa::QA_BROWSER_IDLE_TIMEOUT_MS, &stop);
            outcome.m_bPageReady = result == qa::BrowserQueryResult::PageReady;
            // For TimedOut, m_bPageReady is false at first, turns true once the program's own page
            // is saved, and m_strFailure marks that page as such. If the save fails it stays
            // false, and a box text is left to show instead.
            if (const char* what = FailureText(result)) {
                outcome.m_strFailure = QString::fromUtf8(what);
                const std::string page = qa::FailurePage(
                    platform::ToGbk(outcome.m_strFailure),
                    platform::ToGbk(QString::fromUtf8(qa::QA_MSG_BACK_HOME)), homeUrl);
                outcome.m_bPageReady = qa::SaveBrowserPage(savePath, page);
                if (!outcome.m_bPageReady)
                    outcome.m_strBox = QString::fromUtf8(qa::QA_MSG_SAVE_PAGE_FAILED);
            }
            return outcome;
        };
    // The empty share names no asker, so a browser question counts only against the bounds of the
    // whole pool.
    return pool->Submit(receiver, ornex::limits::kBrowserQuestionDeadline, std::move(work),
                        std::move(onDone), {}, ticket);
}

QuestionPool::Admission StartChannelAnswer(QObject* receiver, ChannelQuestion question,
                                           std::function<void(ChannelAnswer)> onDone) {
    QuestionPool* pool = QuestionPool::Instance();
    if (!pool)
        return QuestionPool::Admission::RefusedBusy;
    // Copied before question is moved into the lambda below; afterwards its asker could no longer
    // be relied on.
    const QuestionPool::Share share{question.m_strAsker, question.m_nAnswersWaiting};
    std::function<ChannelAnswer(const qa::StopToken&)> work =
        [question = std::move(question)](const qa::StopToken& stop) {
            ChannelAnswer record;
            record.m_strOrigin = question.m_strOrigin;
            record.m_strAsker = question.m_strAsker;
            std::optional<std::string> answer =
                qa::RunChannelAnswer(question.m_strQuestion, RecordBox(&record.m_strBox),
                                     qa::QA_CHANNEL_IDLE_TIMEOUT_MS, &stop);
            // An empty string still counts as an answer; only a missing one is a failure, and
            // m_strAnswer then stays empty.
            record.m_bFailed = !answer;
            if (answer)
                record.m_strAnswer = std::move(*answer);
            return record;
        };
    return pool->Submit(receiver, ornex::limits::kChannelQuestionDeadline, std::move(work),
                        std::move(onDone), share);
}
