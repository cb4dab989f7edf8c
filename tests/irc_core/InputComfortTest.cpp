// Recalling typed lines with Up and Down, and completing nicks with Tab.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InputHistory.h"
#include "NickCompletion.h"
#include "RowName.h"
#include "core/Limits.h"

using namespace irc;

namespace {

// One key after another: "U" Up (with what the line holds), "D" Down, or a line sent.
struct Key {
    char key;                                        // 'U', 'D' or 'A' (a line added)
    std::string text;                                // U: the input line's text; A: the line sent
    // No value means that the key leaves the input line alone, which is not the same as an empty
    // string, which clears it.
    std::optional<std::string> shown = std::nullopt; // what U or D puts into the input line
};

struct HistoryRow {
    std::string name;
    std::vector<Key> keys;
};
PRINT_ROW_AS_NAME(HistoryRow)

class InputHistoryKeys : public testing::TestWithParam<HistoryRow> {};

TEST_P(InputHistoryKeys, Recalled) {
    // One history serves the whole row, as the position and the saved draft carry over from key to
    // key.
    InputHistory history;
    int step = 0;
    for (const Key& key : GetParam().keys) {
        ++step;
        if (key.key == 'A') {
            history.Add(key.text);
        } else if (key.key == 'U') {
            // Up is handed the current text of the line because it has to keep an unsent draft
            // before replacing it. Down takes no text and gives that draft back once it moves past
            // the newest line.
            EXPECT_EQ(history.Up(key.text), key.shown) << "key " << step;
        } else {
            EXPECT_EQ(history.Down(), key.shown) << "key " << step;
        }
    }
}

// Stands for "nothing happens" in the tables of both the history and the completion.
const std::nullopt_t none = std::nullopt;

// At the oldest line a further Up gives nothing and doesn't move: after "one" and the failed Up,
// Down goes to "two". Past "three" Down returns the draft, here empty, and then nothing. Only a
// repeat of the line just before is skipped: sending "one" after "one" and "two" stores it again,
// so Up then gives "one", then "two".
INSTANTIATE_TEST_SUITE_P(
    Keys, InputHistoryKeys,
    testing::Values(HistoryRow{"EmptyHistory", {{'U', "draft", none}, {'D', "", none}}},
                    HistoryRow{"UpGoesBackDownForward",
                               {{'A', "one"},
                                {'A', "two"},
                                {'A', "three"},
                                {'U', "", "three"},
                                {'U', "", "two"},
                                {'U', "", "one"},
                                {'U', "", none},
                                {'D', "", "two"},
                                {'D', "", "three"},
                                {'D', "", ""},
                                {'D', "", none}}},
                    HistoryRow{"DraftComesBack",
                               {{'A', "one"}, {'U', "half typed", "one"}, {'D', "", "half typed"}}},
                    HistoryRow{"RepeatKeptOnce",
                               {{'A', "same"}, {'A', "same"}, {'U', "", "same"}, {'U', "", none}}},
                    HistoryRow{"EmptyLineNotKept",
                               {{'A', "x"}, {'A', ""}, {'U', "", "x"}, {'U', "", none}}},
                    HistoryRow{"SendingStartsOverFromTheNewest",
                               {{'A', "one"},
                                {'A', "two"},
                                {'U', "", "two"},
                                {'U', "", "one"},
                                {'A', "one"},
                                {'U', "", "one"},
                                {'U', "", "two"}}}),
    RowName{});

TEST(InputHistory, KeepsTheNewestLinesOnly) {
    InputHistory history;
    const std::size_t total = ornex::limits::kInputHistoryLines + 5;
    for (std::size_t i = 0; i < total; ++i) {
        history.Add("line " + std::to_string(i));
    }
    EXPECT_EQ(history.Size(), ornex::limits::kInputHistoryLines);
    std::optional<std::string> oldest;
    // Relies on Up giving nothing at the oldest line. If it wrapped around to the newest, this
    // loop would never end.
    while (std::optional<std::string> line = history.Up("")) {
        oldest = line;
    }
    EXPECT_EQ(oldest, "line 5");
}

struct CompletionRow {
    std::string name;
    std::string text;
    std::size_t cursor;
    std::vector<std::optional<std::string>> tabs; // the text after each Tab, | at the cursor
};
PRINT_ROW_AS_NAME(CompletionRow)

class NickCompletionTabs : public testing::TestWithParam<CompletionRow> {};

TEST_P(NickCompletionTabs, Completed) {
    // The order matters, as matches are offered in the order of this list: "bo" gives "bob" before
    // "Bobby". The name "[bo]" begins with a bracket and so doesn't match "bo", only "{b" under
    // the Rfc1459 rules.
    const std::vector<std::string> nicks = {"bob", "Bobby", "carl", "[bo]", "alice"};
    // Kept across all Tabs of a row, since it has to remember the last completion to move on to
    // the next match.
    NickCompletion completion;
    std::string text = GetParam().text;
    std::size_t cursor = GetParam().cursor;
    int tab = 0;
    for (const std::optional<std::string>& expected : GetParam().tabs) {
        ++tab;
        const std::optional<Completed> completed =
            completion.Complete(text, cursor, nicks, CaseMapping::Rfc1459);
        if (!expected) {
            EXPECT_FALSE(completed) << "tab " << tab;
            continue;
        }
        ASSERT_TRUE(completed) << "tab " << tab;
        std::string shown = completed->text;
        // Marks the cursor so that one string checks both text and position. A cursor beyond the
        // end of the text would make insert throw and fail the row.
        shown.insert(completed->cursor, "|");
        EXPECT_EQ(shown, *expected) << "tab " << tab;
        // The result goes back in unchanged, as when the user presses Tab again. That is how
        // Complete can tell a repeated Tab from a newly typed word.
        text = completed->text;
        cursor = completed->cursor;
    }
}

// A nick at the start of the line gets ": " after it, elsewhere just a space. The text after the
// cursor stays as it was, so "ca said" becomes "carl: " followed by " said", with two spaces. A
// cursor of 9 in the two characters of "al" counts as the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Tabs, NickCompletionTabs,
    testing::Values(CompletionRow{"AtLineStart", "ca", 2, {"carl: |"}},
                    CompletionRow{"InsideText", "hi ca", 5, {"hi carl |"}},
                    CompletionRow{"CaseInsensitive", "CA", 2, {"carl: |"}},
                    CompletionRow{
                        "CyclesThroughMatches", "bo", 2, {"bob: |", "Bobby: |", "bob: |"}},
                    CompletionRow{"BracketsUnderRfc1459", "{b", 2, {"[bo]: |"}},
                    CompletionRow{"TextAfterCursorKept", "ca said", 2, {"carl: | said"}},
                    CompletionRow{"NoMatch", "zed", 3, {none}},
                    CompletionRow{"NothingToComplete", "hi ", 3, {none}},
                    CompletionRow{"CursorPastEnd", "al", 9, {"alice: |"}}),
    RowName{});

TEST(NickCompletion, TypingBetweenTabsStartsOver) {
    NickCompletion completion;
    const std::vector<std::string> nicks = {"bob", "bobby"};
    // Gives "bob: " with the cursor at its end. With the "x" added, the word before the cursor is
    // "x", which begins no nick.
    const auto first = completion.Complete("bo", 2, nicks, CaseMapping::Ascii);
    ASSERT_TRUE(first);
    // The user typed "x" after the completion: a new word, not the next match.
    EXPECT_FALSE(
        completion.Complete(first->text + "x", first->cursor + 1, nicks, CaseMapping::Ascii));
    // Only "bobby" begins with "bobb", so the earlier round of matches has no say in this result.
    const auto again = completion.Complete("hi bobb", 7, nicks, CaseMapping::Ascii);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text, "hi bobby ");
}

} // namespace
