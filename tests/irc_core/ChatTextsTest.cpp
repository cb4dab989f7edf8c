// The fixed texts: each GBK pattern is its UTF-8 pattern converted, checked with the C
// library's own converter.
#include <iconv.h>

#include <string>

#include <gtest/gtest.h>

#include "ChatTexts.h"
#include "TextEncoding.h"

using namespace irc;

namespace {

std::string Utf8ToGbk(const std::string& utf8) {
    iconv_t converter = iconv_open("GBK", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "no UTF-8 to GBK converter";
        return {};
    }
    std::string in = utf8;
    std::string out(in.size() * 2 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    EXPECT_NE(result, static_cast<std::size_t>(-1)) << utf8;
    out.resize(out.size() - outLeft);
    return out;
}

TEST(ChatTexts, EveryGbkPatternIsItsUtf8PatternConverted) {
    for (int i = 0; i < static_cast<int>(ChatText::Count); ++i) {
        const auto text = static_cast<ChatText>(i);
        const std::string utf8(Pattern(text, TextEncoding::Utf8));
        const std::string gbk(Pattern(text, TextEncoding::Gbk));
        EXPECT_FALSE(utf8.empty()) << i;
        EXPECT_TRUE(IsValidUtf8(utf8)) << i;
        EXPECT_EQ(Utf8ToGbk(utf8), gbk) << "text " << i << ": " << utf8;
    }
}

} // namespace
