#include "QuestionWorkers.h"

#include "DataPaths.h"
#include "core/Limits.h"
#include "qa/core/BrowserQuery.h"
#include "qa/core/ChannelAnswer.h"

#include <QFile>

namespace {

// The worker's box is not shown from its thread: its text travels with the result.
qa::MessageBoxFn RecordBox(QString* box) {
    return [box](const std::string& utf8Text) { *box = QString::fromStdString(utf8Text); };
}

} // namespace

QuestionPool::Admission StartBrowserQuery(QObject* receiver, BrowserQuery query,
                                          std::function<void(BrowserQueryOutcome)> onDone,
                                          QuestionPool::Ticket* ticket) {
    QuestionPool* pool = QuestionPool::Instance();
    if (!pool)
        return QuestionPool::Admission::RefusedBusy;
    const std::string savePath = QFile::encodeName(platform::TempPagePath()).toStdString();
    std::function<BrowserQueryOutcome(const qa::StopToken&)> work =
        [question = std::move(query.m_strQuestion), savePath](const qa::StopToken& stop) {
            BrowserQueryOutcome outcome;
            outcome.m_bPageReady =
                qa::RunBrowserQuery(question, savePath, RecordBox(&outcome.m_strBox),
                                    qa::QA_BROWSER_IDLE_TIMEOUT_MS,
                                    &stop) == qa::BrowserQueryResult::PageReady;
            return outcome;
        };
    return pool->Submit(receiver, ornex::limits::kBrowserQuestionDeadline, std::move(work),
                        std::move(onDone), {}, ticket);
}

QuestionPool::Admission StartChannelAnswer(QObject* receiver, ChannelQuestion question,
                                           std::function<void(ChannelAnswer)> onDone) {
    QuestionPool* pool = QuestionPool::Instance();
    if (!pool)
        return QuestionPool::Admission::RefusedBusy;
    const QuestionPool::Share share{question.m_strAsker, question.m_nAnswersWaiting};
    std::function<ChannelAnswer(const qa::StopToken&)> work =
        [question = std::move(question)](const qa::StopToken& stop) {
            ChannelAnswer record;
            record.m_strOrigin = question.m_strOrigin;
            record.m_strAsker = question.m_strAsker;
            std::optional<std::string> answer =
                qa::RunChannelAnswer(question.m_strQuestion, RecordBox(&record.m_strBox),
                                     qa::QA_CHANNEL_IDLE_TIMEOUT_MS, &stop);
            record.m_bFailed = !answer;
            if (answer)
                record.m_strAnswer = std::move(*answer);
            return record;
        };
    return pool->Submit(receiver, ornex::limits::kChannelQuestionDeadline, std::move(work),
                        std::move(onDone), share);
}
