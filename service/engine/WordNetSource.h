// Words and people from WordNet 3.0 (Debian's wordnet-base): definitions, the people of its
// instance entries with their years, and "is a X a Y" through its hypernyms.
#pragma once

#include "Finding.h"
#include "Intent.h"
#include "SourceKinds.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace answerd {

// The definition part of a WordNet gloss: its examples (in quotes) dropped.
std::string DefinitionOf(const std::string& gloss);

class WordNetSource {
public:
    // dir: the folder of data.noun, index.noun and the other dictionary files.
    bool Load(const std::string& dir, std::string& error);

    // The kinds of question this source answers and the sentences its findings name.
    static const SourceKinds& Kinds();

    Finding Answer(const Intent& intent) const;

    enum Pos { Noun, Verb, Adjective, Adverb, PosCount };

    struct Synset {
        int lexFile = 0;
        std::vector<std::string> words;                              // spaces for underscores
        std::vector<std::pair<std::string, std::uint32_t>> pointers; // noun pointers only
        std::string gloss;
    };

    struct Entry {
        std::vector<std::uint32_t> offsets; // most frequent sense first
        int taggedSenses = 0;
    };

    // The entry of a word or of its base form ("harps" -> "harp"), or null.
    const Entry* FindEntry(Pos pos, std::string_view words, std::string* lemma = nullptr) const;
    Synset SynsetAt(Pos pos, std::uint32_t offset) const;
    // Every noun synset's offset, lexicographer file and gloss, in the order of the data file,
    // without reading the rest of its line.
    void
    ForEachNounGloss(const std::function<void(std::uint32_t, int, std::string_view)>& each) const;
    // Every word and phrase of the dictionary ("charles darwin"), with how many of its senses
    // occur in WordNet's tagged texts (a rough measure of how common it is).
    void ForEachLemma(const std::function<void(const std::string&, int)>& each) const;
    // The name a person of WordNet is best known by ("Alexander Fleming").
    std::string PersonName(std::uint32_t offset) const;
    // The one person a name in a gloss means ("Cervantes", "Sir Alexander Fleming"), or 0.
    std::uint32_t PersonNamed(const std::string& name) const;

private:
    // preferNoun: the question asked what a thing is ("what is an eclipse").
    Finding Define(const std::string& words, bool preferNoun) const;
    Finding Person(const Intent& intent) const;
    Finding KindOf(const std::string& a, const std::string& b) const;
    // The hypernyms of a sense (an instance's classes too), each with the one it was reached
    // from on the shortest way up, nearest first; the sense is its own parent.
    struct Hypernyms {
        std::unordered_map<std::uint32_t, std::uint32_t> parent;
        std::vector<std::uint32_t> order;
    };
    Hypernyms HypernymsOf(std::uint32_t offset) const;
    // A group of the living world that WordNet gives members of ("amphibian": class Amphibia).
    bool IsTaxon(std::uint32_t offset) const;
    // The sense of a word most people mean, when asked about a kind in lexicographer file field.
    std::uint32_t MeantSense(const Entry& entry, const std::string& lemma, int field) const;
    // How an answer names one sense of lemma: its other words, else what it is a kind of.
    std::string SenseName(std::uint32_t offset, const std::string& lemma) const;
    std::vector<std::uint32_t> People(const std::string& words) const;

    std::array<std::string, PosCount> m_data;
    std::array<std::unordered_map<std::string, Entry>, PosCount> m_index;
    std::array<std::unordered_map<std::string, std::string>, PosCount> m_exceptions;
};

} // namespace answerd
