// The fixed texts: each GBK pattern is its UTF-8 pattern converted by the shared codec.
#include <string>

#include <gtest/gtest.h>

#include "ChatTexts.h"
#include "TextEncoding.h"
#include "core/Codec.h"

using namespace irc;

namespace {

TEST(ChatTexts, EveryGbkPatternIsItsUtf8PatternConverted) {
    for (int i = 0; i < static_cast<int>(ChatText::Count); ++i) {
        const auto text = static_cast<ChatText>(i);
        const std::string utf8(Pattern(text, TextEncoding::Utf8));
        const std::string gbk(Pattern(text, TextEncoding::Gbk));
        EXPECT_FALSE(utf8.empty()) << i;
        EXPECT_TRUE(ornex::text::IsValidUtf8(utf8)) << i;
        EXPECT_EQ(ornex::text::Utf8ToGbk(utf8, ornex::text::Unmappable::QuestionMark), gbk)
            << "text " << i << ": " << utf8;
    }
}

} // namespace
