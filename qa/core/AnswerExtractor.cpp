/*
 * Walks each read byte by byte through a three-state machine that strips tags and folds line
 * breaks, keeping its state in members so that the next read goes on where this one stopped.
 */
#include "qa/core/AnswerExtractor.h"

namespace qa {

std::string AnswerExtractor::Feed(std::string_view read) {
    std::string out;
    bool ended = false; // a NUL has been output: the rest of this read adds nothing
    const auto emit = [&](char c) {
        if (c == '\0') {
            ended = true;
        }
        if (!ended) {
            out += c;
        }
    };
    for (char c : read) {
        switch (m_state) {
        case State::BeforeFirstTag:
            if (c == '<') {
                m_state = State::InTag;
            }
            break;
        case State::InTag:
            if (c == '>') {
                m_state = State::InText;
            }
            break;
        case State::InText:
            if (c == '<') {
                m_state = State::InTag;
            } else if (c == '\t') {
                // dropped
            } else if (c == '\r' || c == '\n') {
                // The text a, CR, LF, CR, LF, b gives "a ,b": the CR writes the space, the LF the
                // comma, the rest nothing, and b clears both flags. A tag between the breaks
                // leaves the flags alone.
                if (!m_break) {
                    emit(' ');
                    m_break = true;
                } else if (!m_comma) {
                    emit(',');
                    m_comma = true;
                }
            } else {
                emit(c);
                m_break = false;
                m_comma = false;
            }
            break;
        }
    }
    return out;
}

} // namespace qa
