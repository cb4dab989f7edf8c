#include "TextCodec.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>

namespace answerd {

namespace {

// One code point at pos; advances pos. Returns 0xFFFD for a bad sequence (the caller has
// checked validity where it matters).
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || pos + static_cast<std::size_t>(length) > text.size()) {
        ++pos;
        return 0xFFFD;
    }
    char32_t cp = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    pos += static_cast<std::size_t>(length);
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A converter per thread: iconv descriptors are not safe to share, and opening one for
// every question would cost more than the conversion.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts one piece; false when the converter is missing or the piece does not convert
    // whole.
    bool Convert(std::string_view in, std::string& out) {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return false;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char buffer[64];
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t done = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (done == static_cast<std::size_t>(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }

private:
    iconv_t m_cd;
};

bool IsGbkLead(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}
bool IsGbkTrail(unsigned char c) {
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

// Latin letters with accents, by code point, to their ASCII letter.
char AsciiOf(char32_t cp) {
    static constexpr char latin1[] = // U+00C0 .. U+00FF
        "aaaaaaaceeeeiiiidnooooo ouuuuyts"
        "aaaaaaaceeeeiiiidnooooo ouuuuyty";
    if (cp >= 0xC0 && cp <= 0xFF)
        return latin1[cp - 0xC0] == ' ' ? 0 : latin1[cp - 0xC0];
    static constexpr char extendedA[] = // U+0100 .. U+017F
        "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkkklllllllll"
        "lnnnnnnnnnoooooooorrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
    if (cp >= 0x100 && cp <= 0x17F)
        return extendedA[cp - 0x100];
    if (cp == 0x218 || cp == 0x219)
        return 's';
    if (cp == 0x21A || cp == 0x21B)
        return 't';
    return 0;
}

} // namespace

bool IsValidUtf8(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[pos]);
        if (lead < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        const char32_t cp = NextCodePoint(bytes, pos);
        const std::size_t length = pos - start;
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if (cp == 0xFFFD && !(length == 3 && bytes.substr(start, 3) == "\xEF\xBF\xBD"))
            return false;
        if ((length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) ||
            (length == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
    }
    return true;
}

std::string QuestionToUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    thread_local Converter fromGbk("UTF-8", "GBK");
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (IsGbkLead(c) && i + 1 < bytes.size() &&
            IsGbkTrail(static_cast<unsigned char>(bytes[i + 1]))) {
            const std::size_t before = out.size();
            if (fromGbk.Convert(bytes.substr(i, 2), out)) {
                i += 2;
                continue;
            }
            out.resize(before);
        }
        AppendUtf8(out, 0xFFFD);
        ++i;
    }
    return out;
}

bool HoldsChinese(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, pos);
        // Ideographs only: a Chinese input method also types full-width "？" and "，" into
        // English questions.
        if ((cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
            (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x20000 && cp <= 0x2FA1F))
            return true;
    }
    return false;
}

std::string FoldForMatching(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const char32_t cp = NextCodePoint(utf8, pos);
        if (cp < 0x80) {
            const char c = static_cast<char>(cp);
            if (cp < 0x20 || cp == 0x7F)
                out += ' ';
            else
                out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        } else if (cp == 0xDF) {
            out += "ss";
        } else if (const char ascii = AsciiOf(cp)) {
            out += ascii;
        } else if (cp == 0x2018 || cp == 0x2019 || cp == 0x2BB || cp == 0x2BC) {
            out += '\'';
        } else if (cp == 0x201C || cp == 0x201D) {
            out += '"';
        } else if (cp >= 0x2010 && cp <= 0x2015) {
            out += '-';
        } else if (cp == 0xA0 || cp == 0x3000) {
            out += ' ';
        } else if (cp >= 0xFF01 && cp <= 0xFF5E) {
            // Full-width forms of ASCII: "？" -> "?", "Ｐａｒｉｓ" -> "paris".
            const char c = static_cast<char>(cp - 0xFEE0);
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        } else if (cp == 0x3001 || cp == 0x3002) {
            out += cp == 0x3001 ? ',' : '.';
        } else {
            out.append(utf8.substr(start, pos - start));
        }
    }
    return out;
}

std::string Utf8ToGbkHtml(std::string_view utf8) {
    thread_local Converter toGbk("GBK", "UTF-8");
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const char32_t cp = NextCodePoint(utf8, pos);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        const std::size_t before = out.size();
        if (cp != 0xFFFD && toGbk.Convert(utf8.substr(start, pos - start), out) &&
            out.size() > before)
            continue;
        out.resize(before);
        out += "&#" + std::to_string(static_cast<std::uint32_t>(cp)) + ";";
    }
    return out;
}

} // namespace answerd
