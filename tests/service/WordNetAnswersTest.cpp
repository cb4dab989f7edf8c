// Answers from WordNet 3.0 as the service loads it (Debian's wordnet-base): "is a X a Y" by
// the sense most people mean, people's years, and the facts its glosses state plainly.
#include "AnswerRows.h"

#include <gtest/gtest.h>

#include <ctime>

namespace answerd {
namespace {

using WordNetCase = AnswerCase;

class WordNetAnswers : public testing::TestWithParam<WordNetCase> {};

TEST_P(WordNetAnswers, Answers) {
    expectAnswer(GetParam(), newYear2024());
}

INSTANTIATE_TEST_SUITE_P(
    Table, WordNetAnswers,
    testing::Values(
        // "is a X a Y": no only where X's group and Y are separate taxa under one group
        WordNetCase{"KindNoNamesBothGroups", "is a frog a reptile",
                    "No: WordNet lists frog as a kind of amphibian, which is not a kind of "
                    "reptile: both are kinds of vertebrate.",
                    true},
        WordNetCase{"KindNoFromTheBranchNotTheNearestClass", "is a shark a mammal",
                    "No: WordNet lists shark as a kind of fish", true},
        WordNetCase{"KindNoAmongArthropods", "is a spider an insect", "a kind of arachnid", true},
        WordNetCase{"KindNoWhenXIsTheGroup", "is a bird a mammal",
                    "No: WordNet lists bird and mammal as separate kinds of vertebrate.", true},
        // the asked field picks the sense: the fish, not the low voice
        WordNetCase{"KindAskedFieldPicksTheSense", "is a bass a fish", "Yes", true},
        WordNetCase{"KindWiderGroupIsNoNo", "is a vertebrate a mammal", "I don't know", false},
        WordNetCase{"KindEverydayCategoriesNeverNo", "is a tomato a fruit", "I don't know", false},
        // "in some classifications considered a member of the bear family"
        WordNetCase{"KindGlossThatNamesYLeavesItOpen", "is a panda a bear", "I don't know", false},
        // a rare sense is said after the answer, never as it
        WordNetCase{"KindRareSenseAfterTheAnswer", "is a computer a person",
                    "In another sense (calculator, reckoner, figurer, estimator), computer is a "
                    "kind of person.",
                    false},
        WordNetCase{"KindRareSenseOfAnAnimal", "is a crab an insect",
                    "No: WordNet lists crab as a kind of crustacean", true},
        // people's years
        WordNetCase{"LifespanBothYears", "when did mozart live",
                    "Wolfgang Amadeus Mozart lived from 1756 to 1791.", true},
        WordNetCase{"LifespanOf", "lifespan of charles darwin", "from 1809 to 1882", true},
        WordNetCase{"LifespanOfTheLiving", "when did paul mccartney live",
                    "WordNet records no death for Paul McCartney, born in 1942.", false},
        WordNetCase{"AgeAtDeathFromYears", "how old was john lennon when he died",
                    "John Lennon died at the age of 39 or 40", true},
        WordNetCase{"AgeAtDeathBeforeChrist", "how old was aristotle when he died",
                    "at the age of 61 or 62", true},
        WordNetCase{"AgeOfTheLivingIsNotGuessed", "how old is paul mccartney",
                    "I don't know Paul McCartney's age", false},
        // heights
        WordNetCase{"HeightInFeetAndMetres", "how high is kilimanjaro",
                    "Kilimanjaro is 19,340 feet (about 5,895 m) high", true},
        WordNetCase{"HeightOfAStructure", "how tall is the eiffel tower", "300 m (about 984 feet)",
                    true},
        WordNetCase{"HeightNotInTheGloss", "how high is mount fuji",
                    "I don't know the height of Mount Fuji", false},
        WordNetCase{"HeightOfAPersonIsNotGuessed", "how tall is michael jordan", "I don't know",
                    false},
        // who wrote, invented, discovered: from the maker's gloss or the thing's
        WordNetCase{"DiscovererFromTheirGloss", "who discovered penicillin",
                    "Alexander Fleming discovered penicillin", true},
        WordNetCase{"InventorWithParenthesisInBetween", "who invented the telephone",
                    "Alexander Graham Bell invented the telephone", true},
        WordNetCase{"AuthorFromTheWorksGloss", "who wrote hamlet", "William Shakespeare wrote",
                    true},
        WordNetCase{"AuthorAttributed", "who wrote the odyssey", "Homer wrote", true},
        WordNetCase{"NoMakerInAnyGloss", "who invented the internet", "I don't know", false},
        WordNetCase{"MakerOfAThingWithAModifier", "who invented the cotton gin",
                    "Eli Whitney invented", true},
        WordNetCase{"MakersThatShareTheCredit", "who discovered insulin",
                    "I don't know who discovered insulin: WordNet names", false},
        // records and dates the glosses state
        WordNetCase{"SuperlativeInAPlace", "what is the highest mountain in africa",
                    "Mount Kilimanjaro (WordNet: \"the highest peak in Africa", true},
        WordNetCase{"SuperlativeOfTheWorld", "what is the highest mountain in the world",
                    "Mount Everest", true},
        WordNetCase{"SuperlativeWorldsRecord", "what is the longest river in the world", "Nile",
                    true},
        WordNetCase{"SuperlativeKindAsked", "which ocean is the largest", "Pacific Ocean", true},
        WordNetCase{"SecondIsNoRecord", "what is the 2nd highest peak in the world", "I don't know",
                    false},
        // "the highest volcano in Europe" is no record of mountains; "one of the world's
        // largest cities" none at all; "the largest freshwater lake" none of lakes
        WordNetCase{"RecordOfANarrowerKind", "what is the highest mountain in europe",
                    "I don't know", false},
        WordNetCase{"RecordOfAModifiedKind", "what is the largest lake in the world",
                    "I don't know", false},
        WordNetCase{"RecordOfThePeakIsTheMountains", "what is the highest mountain in japan",
                    "Mount Fuji", true},
        WordNetCase{"EventEnd", "when did world war 2 end", "World War II ended in 1945", true},
        WordNetCase{"EventStart", "when did world war i begin", "World War I began in 1914", true},
        WordNetCase{"EventSpan", "when was the french revolution",
                    "French Revolution lasted from 1789 to 1799", true},
        WordNetCase{"EventOnADay", "when was the battle of waterloo",
                    "Battle of Waterloo took place in 1815", true},
        WordNetCase{"EventWithPossessiveName", "when did the hundred years war end",
                    "Hundred Years' War ended in 1453", true},
        // names as they are said for short
        WordNetCase{"SpokenEventName", "what year did ww2 end", "World War II ended in 1945", true},
        WordNetCase{"ShortMount", "how tall is mt everest", "29,028 feet", true},
        WordNetCase{"OnEarthIsTheWorld", "what is the longest river on earth", "Nile", true},
        // a record of the world holds for the place it lies in, by WordNet's "part of" links
        WordNetCase{"WorldRecordWithinAPlace", "what is the longest river in africa", "Nile", true},
        WordNetCase{"WorldRecordElsewhere", "what is the longest river in europe", "Volga", true}),
    rowName);

} // namespace
} // namespace answerd
