/*
 * Helpers for fuzz targets: they abort on a broken invariant, cut an input into pseudo-random
 * reads, and find character boundaries in GBK or UTF-8 bytes. The generator is seeded from bytes
 * alone, so one input gives the same cuts on every run. Boundary checks step through the text with
 * the character length functions, which return at least 1, so the walks end.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "\ninvariant broken: %s\n  at %s:%d\n", what, file, line);
    std::abort();
}

std::minstd_rand RngFor(std::string_view bytes) {
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (char c : bytes) {
        // Without the cast, bytes from 0x80 up would sign-extend where char is signed and change
        // the hash.
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return std::minstd_rand(hash == 0 ? 1 : hash);
}

// The pieces are views into the caller's bytes, in order and without gaps; maxRead must not be 0,
// as it is a divisor.
std::vector<std::string_view> SplitReads(std::string_view bytes, std::size_t maxRead,
                                         std::minstd_rand& rng) {
    std::vector<std::string_view> reads;
    while (!bytes.empty()) {
        std::size_t size = 0;
        switch (rng() % 8) {
        case 0:
            size = maxRead;
            break;
        case 1:
            size = 1;
            break;
        case 2:
            size = 1 + rng() % 8;
            break;
        default:
            size = 1 + rng() % maxRead;
            break;
        }
        if (size > bytes.size()) {
            size = bytes.size();
        }
        reads.push_back(bytes.substr(0, size));
        bytes.remove_prefix(size);
    }
    return reads;
}

// The second byte isn't checked, and a lead byte at the very end counts as 1; pos must be inside
// text.
std::size_t GbkCharLength(std::string_view text, std::size_t pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    return byte >= 0x81 && byte <= 0xFE && pos + 1 < text.size() ? 2 : 1;
}

// Walks from the start because a trail byte can look like a lead: in C4 E3, position 1 is stepped
// over (0, then 2), so it is no boundary.
bool IsGbkBoundary(std::string_view text, std::size_t pos) {
    std::size_t at = 0;
    while (at < pos && at < text.size()) {
        at += GbkCharLength(text, at);
    }
    return at == pos;
}

std::size_t Utf8CharLength(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    const std::size_t length = lead < 0x80       ? 1
                               : lead >> 5 == 6  ? 2
                               : lead >> 4 == 14 ? 3
                               : lead >> 3 == 30 ? 4
                                                 : 0;
    if (length <= 1 || pos + length > text.size()) {
        return 1;
    }
    std::uint32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (byte(i) >> 6 != 2) {
            return 1;
        }
        value = value << 6 | (byte(i) & 0x3F);
    }
    // Smallest value per length, to refuse overlong forms: C0 AF decodes to 0x2F, below 0x80, so
    // C0 counts as one byte.
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool scalar = value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    return scalar && value >= least[length] ? length : 1;
}

std::size_t CharLengthIn(bool utf8, std::string_view text, std::size_t pos) {
    return utf8 ? Utf8CharLength(text, pos) : GbkCharLength(text, pos);
}

bool IsBoundaryIn(bool utf8, std::string_view text, std::size_t pos) {
    std::size_t at = 0;
    while (at < pos && at < text.size()) {
        at += CharLengthIn(utf8, text, at);
    }
    return at == pos;
}

bool HoldsAny(std::string_view text, std::string_view bytes) {
    return text.find_first_of(bytes) != std::string_view::npos;
}

} // namespace fuzz
