/*
 * Reads a question by backtracking over a table of patterns. ParsePattern cuts each pattern into
 * pieces once, ParsedForms keeps the result for later calls, and ReadIntents runs one Matcher per
 * form over the same words, each adding its readings to one shared vector. A reading counts only
 * when the pieces and the words run out together. The order of the table is therefore the order of
 * the readings, and the cap on readings covers the whole table, not one form.
 */
#include "IntentParser.h"

#include "core/Limits.h"

namespace answerd {

namespace {

struct Piece {
    enum Kind { Words, SlotA, SlotB } kind = Words;
    std::vector<std::string_view> alternatives;
    bool optional = false;
};

struct ParsedForm {
    const QuestionForm* form;
    std::vector<Piece> pieces;
};

// Cuts at single spaces. The views in the pieces point into the pattern's own characters, which
// must outlive them. "time+zone|timezone" gives two alternatives, and the plus stays in the first
// for Match to split.
std::vector<Piece> ParsePattern(std::string_view pattern) {
    std::vector<Piece> pieces;
    while (!pattern.empty()) {
        const std::size_t space = pattern.find(' ');
        std::string_view token = pattern.substr(0, space);
        pattern = space == std::string_view::npos ? std::string_view() : pattern.substr(space + 1);
        Piece piece;
        if (token == "{a}") {
            piece.kind = Piece::SlotA;
        } else if (token == "{b}") {
            piece.kind = Piece::SlotB;
        } else {
            if (token.size() > 1 && token.back() == '?') {
                piece.optional = true;
                token.remove_suffix(1);
            }
            while (!token.empty()) {
                const std::size_t bar = token.find('|');
                piece.alternatives.push_back(token.substr(0, bar));
                token = bar == std::string_view::npos ? std::string_view() : token.substr(bar + 1);
            }
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

const std::vector<ParsedForm>& ParsedForms() {
    static const std::vector<ParsedForm> parsed = [] {
        std::vector<ParsedForm> out;
        // The address of each form is kept, so the vector that QuestionForms returns must stay
        // unchanged once this has run.
        for (const QuestionForm& form : QuestionForms())
            out.push_back({&form, ParsePattern(form.pattern)});
        return out;
    }();
    return parsed;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A word of a form matches itself and its plural.
bool WordMatches(std::string_view formWord, std::string_view word) {
    if (word == formWord)
        return true;
    // Form words of one or two letters match exactly, so "a" does not accept "as". The plurals
    // below are all longer than their singular, so a word no longer than the form's is refused
    // here.
    if (formWord.size() < 3 || word.size() <= formWord.size())
        return false;
    if (word.substr(0, formWord.size()) == formWord) {
        const std::string_view rest = word.substr(formWord.size());
        return rest == "s" || rest == "es";
    }
    // "countries" without "ies" and "country" without "y" both leave "countr".
    return EndsWith(formWord, "y") && EndsWith(word, "ies") &&
           word.substr(0, word.size() - 3) == formWord.substr(0, formWord.size() - 1);
}

class Matcher {
public:
    Matcher(const ParsedForm& form, const std::vector<std::string>& words, std::vector<Intent>& out)
        : m_form(form), m_words(words), m_out(out) {}

    void Run() { Match(0, 0); }

private:
    // Fits the pieces from piece on to the words from word on, calling itself for the rest. A
    // branch that fails just returns, and the caller goes on to its next choice.
    void Match(std::size_t piece, std::size_t word) {
        if (m_out.size() >= ornex::limits::kQuestionReadings)
            return;
        const auto& pieces = m_form.pieces;
        if (piece == pieces.size()) {
            if (word == m_words.size())
                m_out.push_back(
                    {m_form.form->ask, JoinSpan(m_a), JoinSpan(m_b), m_form.form->pattern});
            return;
        }
        const Piece& p = pieces[piece];
        if (p.kind == Piece::Words) {
            // The reading that leaves the optional word out is explored first, then the one that
            // takes it.
            if (p.optional)
                Match(piece + 1, word);
            for (std::string_view alternative : p.alternatives) {
                // "time+zone": each part takes one word.
                std::size_t next = word;
                bool all = true;
                while (all && !alternative.empty()) {
                    const std::size_t plus = alternative.find('+');
                    all = next < m_words.size() &&
                          WordMatches(alternative.substr(0, plus), m_words[next]);
                    ++next;
                    alternative = plus == std::string_view::npos ? std::string_view()
                                                                 : alternative.substr(plus + 1);
                }
                if (all) {
                    Match(piece + 1, next);
                    // Only the first alternative that fits is followed: in "time|time+zone" the
                    // second would never be reached.
                    break;
                }
            }
            return;
        }
        Span& span = p.kind == Piece::SlotA ? m_a : m_b;
        // A slot takes at least one word and grows by one each round. For "{a} in {b}" and the
        // words "x in y in z", a is first "x" with b "y in z", then "x in y" with b "z".
        for (std::size_t end = word + 1; end <= m_words.size(); ++end) {
            span = {word, end};
            Match(piece + 1, end);
        }
        span = {};
    }

    struct Span {
        std::size_t from = 0;
        std::size_t to = 0;
    };

    std::string JoinSpan(const Span& span) const {
        std::string out;
        for (std::size_t i = span.from; i < span.to; ++i) {
            if (!out.empty())
                out += ' ';
            out += m_words[i];
        }
        return out;
    }

    const ParsedForm& m_form;
    const std::vector<std::string>& m_words;
    std::vector<Intent>& m_out;
    Span m_a;
    Span m_b;
};

} // namespace

std::vector<Intent> ReadIntents(const std::vector<std::string>& words) {
    std::vector<Intent> readings;
    if (words.empty() || words.size() > ornex::limits::kQuestionWords)
        return readings;
    for (const ParsedForm& form : ParsedForms())
        Matcher(form, words, readings).Run();
    return readings;
}

} // namespace answerd
