/*
 * Compares names byte by byte through the single-byte FoldCase, so equality, ordering and folded
 * strings agree as long as the mapping is the same. A sorted list therefore needs one mapping
 * throughout.
 */
#include "CaseMapping.h"

#include "core/Text.h"

namespace irc {

char FoldCase(char c, CaseMapping mapping) {
    switch (mapping) {
    case CaseMapping::Ascii:
        return ornex::text::AsciiLower(c);
    case CaseMapping::StrictRfc1459:
        // As rfc1459, except that "^" and "~" are two letters.
        return c == '^' ? c : ornex::text::Rfc1459Lower(c);
    case CaseMapping::Rfc1459:
        break;
    }
    return ornex::text::Rfc1459Lower(c);
}

std::string FoldCase(std::string_view name, CaseMapping mapping) {
    std::string folded(name);
    for (char& c : folded) {
        c = FoldCase(c, mapping);
    }
    return folded;
}

bool SameName(std::string_view a, std::string_view b, CaseMapping mapping) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i], mapping) != FoldCase(b[i], mapping)) {
            return false;
        }
    }
    return true;
}

bool NameLess(std::string_view a, std::string_view b, CaseMapping mapping) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        // Without the cast, bytes from 0x80 up would sort before ASCII where char is signed.
        const auto x = static_cast<unsigned char>(FoldCase(a[i], mapping));
        const auto y = static_cast<unsigned char>(FoldCase(b[i], mapping));
        if (x != y) {
            return x < y;
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size();
    }
    // Only names that fold alike get here: "Bob" comes before "bob", since 0x42 is below 0x62.
    return a < b;
}

} // namespace irc
