/*
 * Classifies, walks and converts GBK and UTF-8 bytes. Utf8SequenceLength decides what counts as
 * UTF-8, and the validity test, the prefix cut and NextCodePoint all rest on it. The converting
 * functions built on iconv return pure ASCII untouched, then use the calling thread's Converter.
 * Its Convert shortens the view it is given and stops at the first sequence it cannot take:
 * GbkToUtf8 and Utf8ToGbk write a substitute there, step past it and call again, while
 * Utf8ToWholeGbk gives up.
 */
#include "core/Codec.h"

#include <cerrno>
#include <iconv.h>
#include <utility>

namespace ornex::text {
namespace {

// One iconv descriptor per direction and thread: a descriptor holds conversion state, so it
// cannot be shared, and opening one per call would cost more than most conversions.
class Converter {
public:
    // iconv_open takes the target encoding first, then the source.
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (Ok())
            iconv_close(m_cd);
    }
    // A copy would close the same descriptor a second time.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as -1 cast to iconv_t, not as null.
    bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts from the front of in until all of it is taken or a sequence does not convert;
    // in keeps what is left. False when it stopped at a sequence (or has no descriptor).
    bool Convert(std::string_view& in, std::string& out) {
        // Without a descriptor nothing is consumed, so the substituting loops replace the input
        // piece by piece and still end.
        if (!Ok())
            return in.empty();
        // Puts the reused descriptor back in its initial state, whatever the previous call left in
        // it.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char buffer[4096];
        while (!in.empty()) {
            char* inPtr = const_cast<char*>(in.data());
            std::size_t inLeft = in.size();
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t done = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
            // errno is read before append, which may allocate and change it.
            const int error = done == static_cast<std::size_t>(-1) ? errno : 0;
            // iconv moves its pointers even when it fails, so what was converted before the bad
            // sequence is kept.
            out.append(buffer, sizeof buffer - outLeft);
            in.remove_prefix(in.size() - inLeft);
            // E2BIG only means the buffer is full: the next pass goes on with an empty one.
            if (error != 0 && error != E2BIG)
                return false; // EILSEQ, or EINVAL: a sequence cut off at the end
        }
        return true;
    }

private:
    iconv_t m_cd;
};

Converter& GbkDecoder() {
    thread_local Converter converter("UTF-8", "GBK");
    return converter;
}

Converter& GbkEncoder() {
    thread_local Converter converter("GBK", "UTF-8");
    return converter;
}

} // namespace

bool IsAscii(std::string_view text) {
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass as ASCII without
        // the cast.
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong forms of ASCII, so two-byte leads begin at C2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        // ED A0 80 would be the surrogate U+D800, so after ED the second byte ends at 9F.
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size is tested first, since at(1) and the loop below read up to length bytes.
    if (text.size() - pos < length || at(1) < low || at(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if ((at(i) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, pos);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

std::size_t Utf8PrefixLength(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text.size();
    std::size_t pos = 0;
    while (pos < text.size()) {
        // With "a", a three-byte character and maxBytes 3, the second step would end at 4, so the
        // result is 1.
        const std::size_t next = pos + Utf8CharLength(text, pos);
        if (next > maxBytes)
            break;
        pos = next;
    }
    return pos;
}

char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    const std::size_t length = Utf8SequenceLength(text, pos);
    if (length == 0) {
        ++pos;
        return kReplacementChar;
    }
    const auto lead = static_cast<unsigned char>(text[pos]);
    // The mask keeps the lead's payload bits: E2 82 AC has length 3, so E2 & 0x0F gives 2, then
    // 0x82, then 0x20AC.
    char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    pos += length;
    return codePoint;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // U+20AC gives E2, 82, AC: the top 4 bits, then 6 and 6.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::size_t GbkPrefixLength(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text.size();
    std::size_t pos = 0;
    // The walk must begin at the start: a byte such as 0x41 may be a letter or the second half of
    // a pair, which only the bytes before it tell.
    while (pos < text.size()) {
        const std::size_t next = pos + GbkCharLength(text, pos);
        if (next > maxBytes)
            break;
        pos = next;
    }
    return pos;
}

bool IsWellFormedGbk(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80)
            continue;
        if (!IsGbkLeadByte(lead) || i + 1 == text.size() ||
            !IsGbkTrailByte(static_cast<unsigned char>(text[i + 1])))
            return false;
        // Skips the trail byte; the loop's own step skips the lead.
        ++i;
    }
    return true;
}

std::string GbkToUtf8(std::string_view gbk) {
    // ASCII is by far the most common case on the wire, and reads the same in both.
    if (IsAscii(gbk))
        return std::string(gbk);
    Converter& decoder = GbkDecoder();
    std::string out;
    // A two-byte GBK character usually takes three bytes in UTF-8.
    out.reserve(gbk.size() * 3 / 2);
    while (!decoder.Convert(gbk, out)) {
        AppendUtf8(out, kReplacementChar);
        // Convert returns false only with input left, so there is a byte to drop. Only one goes:
        // in 81 20 the space survives.
        gbk.remove_prefix(1);
    }
    return out;
}

std::string Utf8ToGbk(std::string_view utf8, Unmappable unmappable) {
    if (IsAscii(utf8))
        return std::string(utf8);
    Converter& encoder = GbkEncoder();
    std::string out;
    out.reserve(utf8.size());
    while (!encoder.Convert(utf8, out)) {
        // The converter stopped at a character GBK lacks, or at a byte that is not UTF-8.
        std::size_t pos = 0;
        // Moves pos by at least one byte, so the loop ends. A four-byte character goes whole:
        // U+1F600 becomes one "?" or "&#128512;".
        const char32_t codePoint = NextCodePoint(utf8, pos);
        utf8.remove_prefix(pos);
        if (unmappable == Unmappable::QuestionMark)
            out += '?';
        else
            out += "&#" + std::to_string(static_cast<unsigned long>(codePoint)) + ";";
    }
    return out;
}

std::optional<std::string> Utf8ToWholeGbk(std::string_view utf8) {
    if (IsAscii(utf8))
        return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    // Convert shortens this function's own copy of the view; the partial output is dropped on
    // failure.
    if (!GbkEncoder().Convert(utf8, out))
        return std::nullopt; // a character GBK lacks, or a byte that is not UTF-8
    return out;
}

std::string Utf8ToGbkElseUtf8(std::string_view utf8) {
    std::optional<std::string> gbk = Utf8ToWholeGbk(utf8);
    // The caller's view is still whole here, so the fallback returns the full text.
    return gbk ? std::move(*gbk) : std::string(utf8);
}

std::string Utf8OrGbkToUtf8(std::string_view bytes) {
    // UTF-8 is tried first because its bytes often pass as GBK too: C3 A9 is a valid sequence in
    // both, and is read as UTF-8.
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return GbkToUtf8(bytes);
}

} // namespace ornex::text
