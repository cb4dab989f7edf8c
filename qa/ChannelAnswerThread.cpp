#include "ChannelAnswerThread.h"

#include "MessageBoxes.h"
#include "qa/core/ChannelAnswer.h"
#include "qa/core/QaMessages.h"

#include <QString>

#include <memory>
#include <system_error>
#include <thread>

unsigned ChannelAnswerThread(ChannelQuestion question) {
    // Worker boxes are shown by the UI thread; this thread waits until the user closed it.
    const qa::MessageBoxFn messageBox = [](const std::string& utf8Text) {
        platform::WorkerMessageBox(QString::fromStdString(utf8Text));
    };
    std::optional<std::string> answer = qa::RunChannelAnswer(question.m_strQuestion, messageBox);
    auto record = std::make_shared<ChannelAnswer>();
    record->m_strOrigin = std::move(question.m_strOrigin);
    if (!answer) {
        platform::PostMessage(question.m_hWnd, qa::WM_QA_FAILED, std::move(record));
        return 0;
    }
    record->m_strAnswer = std::move(*answer);
    // Sent, not posted: the answer is sent and shown before this worker ends.
    platform::SendMessage(question.m_hWnd, qa::WM_QA_ANSWER_READY, std::move(record));
    return 0;
}

bool StartChannelAnswerThread(ChannelQuestion question) {
    try {
        std::thread(ChannelAnswerThread, std::move(question)).detach();
    } catch (const std::system_error&) {
        // The system has no thread left for this question; it goes unanswered.
        return false;
    }
    return true;
}
