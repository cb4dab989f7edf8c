// Shared pieces of the fuzz targets: checks that abort, read splits, GBK walking.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// An invariant that must hold for every input. A broken one aborts, so libFuzzer keeps the
// input as a crash artifact and says which check it broke.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            ::fuzz::Fail(#condition, __FILE__, __LINE__);                                          \
        }                                                                                          \
    } while (0)

namespace fuzz {

[[noreturn]] void Fail(const char* what, const char* file, int line);

inline std::string_view AsView(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A generator seeded from the input's bytes: the same input always gives the same splits, so
// a crash artifact reproduces, and every new input tries other splits.
std::minstd_rand RngFor(std::string_view bytes);

// Cuts bytes into consecutive reads of 1 to maxRead bytes, as a socket might hand them over:
// mostly random sizes, with whole maxRead reads and single bytes mixed in.
std::vector<std::string_view> SplitReads(std::string_view bytes, std::size_t maxRead,
                                         std::minstd_rand& rng);

// Bytes of the GBK character that starts at pos (a lead byte takes the next byte with it).
std::size_t GbkCharLength(std::string_view text, std::size_t pos);
// True when pos lies between two characters of text, reading from its start.
bool IsGbkBoundary(std::string_view text, std::size_t pos);

// Bytes of the UTF-8 character at pos: a sequence that decodes to a scalar value in its
// shortest form, else 1 (a stray byte stands alone).
std::size_t Utf8CharLength(std::string_view text, std::size_t pos);
// Either walk, by encoding: utf8 false is GBK.
std::size_t CharLengthIn(bool utf8, std::string_view text, std::size_t pos);
bool IsBoundaryIn(bool utf8, std::string_view text, std::size_t pos);

bool HoldsAny(std::string_view text, std::string_view bytes);

} // namespace fuzz
