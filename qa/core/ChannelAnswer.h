// The channel answer worker, without its thread: ask, read, reduce the page to one line.
#pragma once

#include "qa/core/QaSettings.h"
#include "qa/core/QuestionRequest.h"

#include <optional>
#include <string>

namespace qa {

class StopToken;

// Cuts the question before its first CR or LF, encodes it, sends it with the request buffer
// and runs the response (header bytes and decoded body) through an AnswerExtractor of its
// own, until the response is complete, closed, failed or idle for idleTimeoutMs (negative:
// no bound), or until the answer holds QA_CHANNEL_ANSWER_MAX_BYTES (cut between GBK
// characters). Returns the answer; nullopt when the question failed: after the box of
// SendQuestionRequest, when no text came or the service answered with an error status
// (IsFailedQuery), when the response passed a page's bounds, or when stop was raised or its
// deadline passed (no box then). Each call is independent, so overlapping questions never
// mix. Blocks; run it on a worker thread.
std::optional<std::string> RunChannelAnswer(const std::string& question,
                                            const MessageBoxFn& messageBox,
                                            int idleTimeoutMs = QA_CHANNEL_IDLE_TIMEOUT_MS,
                                            const StopToken* stop = nullptr);

} // namespace qa
