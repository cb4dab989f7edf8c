/*
 * Turns the sources' own lists of question kinds into a lookup from kind to source indexes,
 * gathering every inconsistency as text on the way. Build first collects (turn, source index)
 * pairs per kind, then sorts them into m_routes, which For reads. The routes hold positions in the
 * sources vector, not pointers, so whoever uses them must keep the sources in that same order.
 */
#include "SourceRoutes.h"

#include "Composer.h"
#include "IntentParser.h"

#include <algorithm>

namespace answerd {

namespace {

constexpr std::size_t kKinds = static_cast<std::size_t>(Ask::AskCount);

// A kind of question as a message names it: by a question form that reads it.
std::string KindName(Ask ask) {
    for (const QuestionForm& form : QuestionForms()) {
        if (form.ask == ask)
            return "questions like \"" + std::string(form.pattern) + "\"";
    }
    return "question kind " + std::to_string(static_cast<int>(ask)) + " (no form reads it)";
}

} // namespace

std::string SourceRoutes::Build(const std::vector<const SourceKinds*>& sources) {
    std::string problems;
    std::vector<std::vector<std::pair<int, std::size_t>>> turns(kKinds);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        for (const AskTurn& turn : sources[i]->asks) {
            const std::size_t kind = static_cast<std::size_t>(turn.ask);
            // Skipping here keeps a bad value from indexing past the end of turns.
            if (kind >= kKinds) {
                problems += std::string(sources[i]->name) + " lists a kind that does not exist\n";
                continue;
            }
            // Only entries already added are compared, so each clashing pair is reported once.
            for (const auto& [otherTurn, other] : turns[kind]) {
                if (otherTurn == turn.turn)
                    problems += std::string(sources[i]->name) + " and " +
                                std::string(sources[other]->name) + " both take " +
                                KindName(turn.ask) + " at turn " + std::to_string(turn.turn) + "\n";
            }
            turns[kind].emplace_back(turn.turn, i);
        }
        for (std::string_view sentence : sources[i]->sentences) {
            if (!HasSentence(sentence))
                problems += std::string(sources[i]->name) + " says \"" + std::string(sentence) +
                            "\", which has no sentence\n";
        }
    }
    m_routes.assign(kKinds, {});
    for (std::size_t kind = 0; kind < kKinds; ++kind) {
        if (turns[kind].empty())
            problems += "no source answers " + KindName(static_cast<Ask>(kind)) + "\n";
        // Pairs sort by turn first: source 0 at turn 1 and source 2 at turn 0 become the route 2,
        // 0.
        std::sort(turns[kind].begin(), turns[kind].end());
        for (const auto& [turn, source] : turns[kind])
            m_routes[kind].push_back(source);
    }
    return problems;
}

// A kind out of range, or a call before Build, gets the shared empty list rather than a bad index.
const std::vector<std::size_t>& SourceRoutes::For(Ask ask) const {
    static const std::vector<std::size_t> kNone;
    const std::size_t kind = static_cast<std::size_t>(ask);
    return kind < m_routes.size() ? m_routes[kind] : kNone;
}

} // namespace answerd
