// The extraction table of the channel answer worker: page text read by read, reduced to one
// line for the channel, and that line sent as PRIVMSG lines, as the page's GBK or, read back
// into characters, in whichever encoding the connection sends it.
//
// Input: the page text (header and body as the framer gives them), in random reads.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "IrcChecks.h"
#include "OutgoingLines.h"
#include "TextEncoding.h"
#include "core/Codec.h"
#include "qa/core/AnswerExtractor.h"
#include "qa/core/AnswerText.h"

namespace {

// The table by another route, for text without NUL: drop what comes before the first "<" and
// every tag, drop TABs, then write each run of CR and LF as " " (one byte) or " ," (more).
std::string Extract(std::string_view page) {
    std::string text;
    bool inTag = false;
    const std::size_t first = page.find('<');
    if (first == std::string_view::npos) {
        return {};
    }
    for (char c : page.substr(first)) {
        if (inTag || c == '<') {
            inTag = c != '>';
        } else if (c != '\t') {
            text += c;
        }
    }
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '\r' && text[i] != '\n') {
            out += text[i++];
            continue;
        }
        const std::size_t run = text.find_first_not_of("\r\n", i);
        const std::size_t length = (run == std::string::npos ? text.size() : run) - i;
        out += length == 1 ? " " : " ,";
        i += length;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsView(data, size);
    std::minstd_rand rng = fuzz::RngFor(input);

    // The same reads with every NUL made an ordinary byte: the state must follow both alike.
    std::string plain(input);
    for (char& c : plain) {
        if (c == '\0') {
            c = 'x';
        }
    }
    qa::AnswerExtractor extractor;
    qa::AnswerExtractor plainExtractor;
    std::string answer;
    std::string plainAnswer;
    std::size_t at = 0;
    for (std::string_view read : fuzz::SplitReads(input, 1023, rng)) {
        const std::string out = extractor.Feed(read);
        const std::string plainOut =
            plainExtractor.Feed(std::string_view(plain).substr(at, read.size()));
        at += read.size();
        FUZZ_CHECK(out.size() <= read.size());
        // A NUL in text ends what its read adds, nothing else.
        FUZZ_CHECK(plainOut.compare(0, out.size(), out) == 0);
        if (read.find('\0') == std::string_view::npos) {
            FUZZ_CHECK(out == plainOut);
        }
        answer += out;
        plainAnswer += plainOut;
    }
    FUZZ_CHECK(answer.find_first_of(std::string_view("\r\n\t<\0", 5)) == std::string::npos);
    FUZZ_CHECK(answer.size() <= input.size());
    // Split-invariant: the same as one read, and as the table read by another route.
    qa::AnswerExtractor once;
    FUZZ_CHECK(once.Feed(plain) == plainAnswer);
    FUZZ_CHECK(plainAnswer == Extract(plain));

    // The answer goes back to the channel within the IRC limits.
    fuzz::CheckChannelTextLines("#ornex", answer, irc::BuildChannelTextLines("#ornex", answer));

    // Read back into characters it is UTF-8, still one line, never longer than a character's
    // reference per character, and what holds no "&" reads as its GBK alone.
    const std::string text = qa::AnswerToUtf8(answer);
    FUZZ_CHECK(ornex::text::IsValidUtf8(text));
    FUZZ_CHECK(text.find_first_of(std::string_view("\r\n\t\0", 4)) == std::string::npos);
    FUZZ_CHECK(text.size() <= ornex::text::GbkToUtf8(answer).size());
    if (answer.find('&') == std::string::npos)
        FUZZ_CHECK(text == ornex::text::GbkToUtf8(answer));
    const irc::OutgoingText sent = irc::EncodeOutgoing(text, irc::TextEncoding::Gbk);
    fuzz::CheckChannelTextLines("#ornex", sent.bytes,
                                irc::BuildChannelTextLines("#ornex", sent.bytes, sent.encoding),
                                sent.encoding == irc::TextEncoding::Utf8);
    return 0;
}
