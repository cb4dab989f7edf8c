// The shared text codec on any bytes, read both as GBK and as UTF-8. Checks rules, not only
// that nothing crashed: the walks agree with independent ones and every cut falls between two
// characters and takes as much as fits; validity agrees with the UTF-8 walk; every conversion
// gives valid UTF-8 where it gives UTF-8; text written as GBK reads back character for
// character ("?" standing for what GBK lacks), and with character references reads back
// whole; GBK that reads without a bad byte writes back to the same bytes; text is written
// as whole GBK exactly when GBK has every character of it, and otherwise stays UTF-8.
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "core/Codec.h"

namespace {

using namespace ornex::text;

std::u32string CodePoints(std::string_view utf8) {
    std::u32string out;
    for (std::size_t pos = 0; pos < utf8.size();)
        out += NextCodePoint(utf8, pos);
    return out;
}

// GBK text that Utf8ToGbk wrote with character references, read back: "&#N;" as U+N.
std::u32string WithReferencesRead(std::string_view gbk) {
    const std::u32string read = CodePoints(GbkToUtf8(gbk));
    std::u32string out;
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (read[i] == U'&' && i + 1 < read.size() && read[i + 1] == U'#') {
            char32_t value = 0;
            std::size_t end = i + 2;
            while (end < read.size() && read[end] >= U'0' && read[end] <= U'9')
                value = value * 10 + (read[end++] - U'0');
            FUZZ_CHECK(end > i + 2 && end < read.size() && read[end] == U';');
            out += value;
            i = end;
        } else {
            out += read[i];
        }
    }
    return out;
}

void CheckWalks(std::string_view text, std::size_t maxBytes) {
    bool utf8 = true;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = fuzz::Utf8CharLength(text, pos);
        FUZZ_CHECK(Utf8CharLength(text, pos) == length);
        const bool stray = length == 1 && static_cast<unsigned char>(text[pos]) >= 0x80;
        FUZZ_CHECK((Utf8SequenceLength(text, pos) == 0) == stray);
        utf8 = utf8 && !stray;
        pos += length;
    }
    FUZZ_CHECK(IsValidUtf8(text) == utf8);
    for (std::size_t pos = 0; pos < text.size(); pos += GbkCharLength(text, pos))
        FUZZ_CHECK(GbkCharLength(text, pos) == fuzz::GbkCharLength(text, pos));

    for (const bool inUtf8 : {false, true}) {
        const std::size_t cut =
            inUtf8 ? Utf8PrefixLength(text, maxBytes) : GbkPrefixLength(text, maxBytes);
        FUZZ_CHECK(cut <= maxBytes && cut <= text.size());
        FUZZ_CHECK(fuzz::IsBoundaryIn(inUtf8, text, cut));
        // As much as fits: the next character would not.
        FUZZ_CHECK(cut == text.size() || cut + fuzz::CharLengthIn(inUtf8, text, cut) > maxBytes);
    }
}

void CheckConversions(std::string_view bytes) {
    const std::string fromGbk = GbkToUtf8(bytes);
    FUZZ_CHECK(IsValidUtf8(fromGbk));
    const std::string incoming = Utf8OrGbkToUtf8(bytes);
    FUZZ_CHECK(incoming == (IsValidUtf8(bytes) ? std::string(bytes) : fromGbk));

    // GBK that reads without a bad byte is written back as it was.
    if (fromGbk.find("\xEF\xBF\xBD") == std::string::npos)
        FUZZ_CHECK(Utf8ToGbk(fromGbk, Unmappable::QuestionMark) == bytes);

    // Text written as GBK reads back one character for each, or "?" for one GBK lacks.
    const std::u32string text = CodePoints(incoming);
    const std::string gbk = Utf8ToGbk(incoming, Unmappable::QuestionMark);
    const std::u32string back = CodePoints(GbkToUtf8(gbk));
    FUZZ_CHECK(back.size() == text.size());
    for (std::size_t i = 0; i < back.size() && i < text.size(); ++i)
        FUZZ_CHECK(back[i] == text[i] || back[i] == U'?');
    // With character references nothing is lost (text that holds "&" could look like one).
    const std::string referenced = Utf8ToGbk(incoming, Unmappable::CharacterReference);
    if (incoming.find('&') == std::string::npos)
        FUZZ_CHECK(WithReferencesRead(referenced) == text);

    // Whole GBK exactly when GBK has every character (both ways of writing agree then), else
    // the UTF-8 as it was: never a "?" in place of a character.
    const std::optional<std::string> whole = Utf8ToWholeGbk(incoming);
    FUZZ_CHECK(whole.has_value() == (gbk == referenced));
    FUZZ_CHECK(!whole || *whole == gbk);
    FUZZ_CHECK(Utf8ToGbkElseUtf8(incoming) == (whole ? *whole : incoming));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::AsView(data, size);
    std::minstd_rand rng = fuzz::RngFor(bytes);
    CheckWalks(bytes, bytes.empty() ? 0 : rng() % (bytes.size() + 1));
    CheckConversions(bytes);
    return 0;
}
