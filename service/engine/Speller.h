// Spelling tolerance: a question word that is neither an English word (Debian's hunspell
// dictionary) nor a word the sources know is read as the nearest word they know, one or two
// edits away ("captial" -> "capital", "darwn" -> "darwin" after "charles").
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class Hunspell;

namespace answerd {

class Speller {
public:
    Speller();
    ~Speller();

    // dictionary: hunspell's files without their extension ("/usr/share/hunspell/en_US").
    bool Load(const std::string& dictionary, std::string& error);

    // A word a question may use, with how often it is asked for or used; several adds of one
    // word keep the largest weight. Words of two or more parts are known as wholes too, so a
    // neighbour ("charles") tells "darwn" is "darwin" rather than "dawn".
    void AddWords(std::string_view words, std::uint64_t weight);
    // A word of the question forms: the only kind a short misspelt word is read as.
    void AddQuestionWord(std::string_view word, std::uint64_t weight);
    // After the last AddWords: builds the index the corrections are found by.
    void Index();

    struct Reading {
        std::vector<std::string> words;
        std::vector<std::pair<std::string, std::string>> changes; // what was read as what
    };

    // The question read with its unknown words corrected, likeliest first; empty when every
    // word is known or an unknown one has no near known word. More than one reading when two
    // corrections are about as likely.
    std::vector<Reading> Readings(const std::vector<std::string>& words) const;

    // "(read as: captial → capital)"
    static std::string ReadAsNote(const Reading& reading);

private:
    struct Candidate {
        std::uint32_t word;
        int distance;
        bool fitsNeighbour;
        bool inDictionary; // an everyday word ("giraffe") before a learned one ("giraffa")
    };
    bool IsKnown(const std::string& word) const;
    bool IsDictionaryWord(const std::string& word) const;
    std::vector<Candidate> CandidatesFor(const std::vector<std::string>& words,
                                         std::size_t at) const;
    std::uint32_t AddWord(std::string_view word, std::uint64_t weight);

    std::unique_ptr<Hunspell> m_dictionary;
    mutable std::mutex m_dictionaryLock; // hunspell keeps state between calls
    std::vector<std::string> m_words;
    std::vector<std::uint64_t> m_weights;
    std::vector<bool> m_questionWords;
    std::unordered_map<std::string, std::uint32_t> m_ids; // while words are added
    std::vector<std::uint32_t> m_sorted;                  // word indexes in word order
    std::vector<std::uint64_t> m_pairs; // hashes of known "word word" pairs, sorted
    // (hash of the word with one letter or none deleted) << 32 | word index, sorted.
    std::vector<std::uint64_t> m_deletions;
};

} // namespace answerd
