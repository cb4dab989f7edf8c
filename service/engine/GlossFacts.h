// Facts that WordNet's glosses state plainly: the highest, largest or longest of a kind ("the
// highest peak in Africa"), heights ("19,340 feet high"), the years of events ("from 1939 to
// 1945") and who wrote, invented or discovered a thing ("who discovered penicillin"). An
// answer is given only when one entry's gloss says it, and the gloss is quoted.
#pragma once

#include "Finding.h"
#include "Intent.h"
#include "SourceKinds.h"
#include "WordNetSource.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace answerd {

class GlossFacts {
public:
    // Reads every noun gloss of words once, which must stay loaded as long as this.
    void Load(const WordNetSource& words);

    // The kinds of question this source answers and the sentences its findings name.
    static const SourceKinds& Kinds();

    Finding Answer(const Intent& intent) const;

    // What a person's gloss says they made: "wrote", "invented" or "discovered", and the thing.
    enum class Deed { Wrote, Invented, Discovered };

private:
    Finding Superlative(const Intent& intent) const;
    // The entry of a name, also as it is said for short ("mt everest", "ww2").
    const WordNetSource::Entry* FindName(const std::string& words, std::string& lemma) const;
    // Whether an entry is part of a place by WordNet's "part of" links ("africa").
    bool LiesIn(std::uint32_t offset, const std::string& place) const;
    // Whether a record among the stated kind ("peak") holds for the asked one ("mountain").
    bool Covers(const std::string& stated, const std::string& asked) const;
    Finding Height(const std::string& words) const;
    Finding EventYears(const Intent& intent) const;
    Finding Maker(Deed deed, const std::string& thing) const;

    const WordNetSource* m_words = nullptr;
    // "highest|africa" -> the synsets whose gloss says so, with the kind it names ("peak");
    // scope "" when the gloss names none and "world" for "in the world" and "the world's".
    struct Record {
        std::uint32_t offset;
        std::string kind;   // the head word: "peak"
        std::string phrase; // "mountain peak"
    };
    std::unordered_multimap<std::string, Record> m_superlatives;
    // "discovered|penicillin" -> people whose gloss says they did.
    std::unordered_multimap<std::string, std::uint32_t> m_deeds;
};

} // namespace answerd
