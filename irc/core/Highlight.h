// Finding the own nickname in a line as a word, under the server's case rules, so that a
// mention can mark its window and be shown bold.
#pragma once

#include "CaseMapping.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace irc {

// One occurrence of the nickname: byte offsets into the text searched.
struct NickSpan {
    std::size_t begin = 0;
    std::size_t length = 0;
    bool operator==(const NickSpan& other) const {
        return begin == other.begin && length == other.length;
    }
};

// A mention is an occurrence with no nickname byte (IsNickByte: letters, digits and
// "[]\`_^{|}-") on either side: "ornex:" and "@ornex" mention ornex, "ornexbot" and "ornex_"
// do not. Bytes of UTF-8 or GBK characters and control codes are no nickname bytes, so
// a nick between Chinese characters and a bold "\x02ornex\x02" are mentions too.

// Every occurrence of nick in text as a word, compared under mapping, left to right and not
// overlapping. An empty nick occurs nowhere.
std::vector<NickSpan> FindNick(std::string_view text, std::string_view nick, CaseMapping mapping);

// True when text mentions nick as a word (the first occurrence FindNick would give).
bool MentionsNick(std::string_view text, std::string_view nick, CaseMapping mapping);

} // namespace irc
