// Spelling tolerance: a misspelt word is read as the nearest word the sources know, with
// Debian's English dictionary telling everyday words from misspellings; the answer says what
// it read, and a known word is never changed.
#include "AnswerRows.h"
#include "KnowledgeBase.h"
#include "engine/Speller.h"

#include <gtest/gtest.h>

#include <ctime>

namespace answerd {
namespace {

// A path without extension, since Hunspell keeps a dictionary as .dic and .aff files with the same
// stem.
constexpr char kDictionary[] = "/usr/share/hunspell/en_US";

TEST(Speller, NeighboursAndWeightsChooseTheWord) {
    Speller speller;
    std::string error;
    ASSERT_TRUE(speller.Load(kDictionary, error)) << error;
    // "darwn" is one edit from both "dawn" and "darwin". The weights 1000 and 1 favour "dawn" for
    // the word alone, while "charles" beside it must turn the choice to "darwin".
    speller.AddWords("dawn", 1000);
    speller.AddWords("charles darwin", 1);
    // "captial" is a swap of two letters away from "capital" and needs one more change for
    // "capitol". "capitol" itself is a known word and must stay, although the far heavier
    // "capital" is one letter away.
    speller.AddWords("capital", 1000);
    speller.AddWords("capitol", 1);
    // Comes after the last AddWords and before the first Readings, so that the index covers all
    // the words.
    speller.Index();
    struct Row {
        const char* name;
        std::vector<std::string> words;
        std::vector<std::string> firstReading; // empty: no reading
    };
    const Row rows[] = {
        {"NeighbourBeatsWeight", {"charles", "darwn"}, {"charles", "darwin"}},
        {"WeightWithoutNeighbour", {"darwn"}, {"dawn"}},
        {"OneEditBeatsTwo", {"captial"}, {"capital"}},
        {"KnownWordStays", {"capitol", "hill"}, {}},
        {"DictionaryWordStays", {"walking", "home"}, {}},
        {"ShortWordStays", {"teh"}, {}},
        {"NumbersStay", {"1990s"}, {}},
        {"NothingNear", {"xqzvwk"}, {}},
    };
    for (const Row& row : rows) {
        const std::vector<Speller::Reading> readings = speller.Readings(row.words);
        if (row.firstReading.empty()) {
            EXPECT_TRUE(readings.empty()) << row.name;
            continue;
        }
        // Stops the test here on an empty list, because front() on an empty vector is undefined.
        // Only the first reading is compared; others may follow it.
        ASSERT_FALSE(readings.empty()) << row.name;
        EXPECT_EQ(readings.front().words, row.firstReading) << row.name;
    }
}

TEST(Speller, TheNoteSaysWhatWasRead) {
    // Built by hand, without a dictionary: first the words as read, then the pairs of misspelt and
    // chosen word. The bytes E2 86 92 are the UTF-8 form of the arrow.
    Speller::Reading reading{{"capital", "of", "peru"}, {{"captial", "capital"}}};
    EXPECT_EQ(Speller::ReadAsNote(reading), "(read as: captial \xE2\x86\x92 capital)");
}

using SpellingCase = AnswerCase;

class SpellingAnswers : public testing::TestWithParam<SpellingCase> {};

// A fixed date goes in with every row, so that answers such as the time in Tokyo do not change
// with the day of the run.
TEST_P(SpellingAnswers, Answers) {
    expectAnswer(GetParam(), newYear2024());
}

// Here the rows go through the whole answer path, not the speller alone. "waht" becomes "what",
// but "yolo", just as short, must stay unread. "dawn" stays although Charles Darwin is near, since
// it is a known word. With two misspellings one note lists both changes, in the order of the
// question. Some rows expect only a part of the answer: CityName gives the note and leaves out the
// time.
INSTANTIATE_TEST_SUITE_P(
    Table, SpellingAnswers,
    testing::Values(
        SpellingCase{"QuestionWord", "captial of peru",
                     "Lima is the capital of Peru. (read as: captial \xE2\x86\x92 capital)", true},
        SpellingCase{"CountryName", "capital of austrailia",
                     "Canberra is the capital of Australia. (read as: austrailia \xE2\x86\x92 "
                     "australia)",
                     true},
        SpellingCase{"CityName", "time in toyko", "(read as: toyko \xE2\x86\x92 tokyo)", true},
        SpellingCase{"PersonByTheFirstName", "who was charles darwn",
                     "Charles Darwin: English natural scientist", true},
        SpellingCase{"EverydayWordBeforeLearnedOne", "what is a giraff", "Giraffe (noun)", true},
        // a misspelt kind in "is a X a Y"
        SpellingCase{"TheReadingThatAnswers", "is a dolphin a mamal",
                     "Yes: WordNet lists dolphin (a toothed whale) as a kind of mammal. (read as: "
                     "mamal \xE2\x86\x92 mammal)",
                     true},
        SpellingCase{"ShortWordOnlyAsAQuestionWord", "waht is the capital of japan",
                     "(read as: waht \xE2\x86\x92 what)", true},
        SpellingCase{"ShortWordIsNoSlipForAnother", "define yolo", "I don't know", false},
        SpellingCase{"TwoMisspellings", "populaton of germny",
                     "(read as: populaton \xE2\x86\x92 population, germny \xE2\x86\x92 germany)",
                     true},
        SpellingCase{"KnownWordsAreNeverChanged", "who was charles dawn", "I don't know", false},
        // a word newer than the dictionaries is no slip for one that starts otherwise
        SpellingCase{"NewWordIsNoSlip", "what is covid", "I don't know", false},
        SpellingCase{"NoNearWord", "what is a flurbogast", "don't know", false}),
    rowName);

} // namespace
} // namespace answerd
