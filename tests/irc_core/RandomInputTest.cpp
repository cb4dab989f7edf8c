// Random bytes (fixed seeds, so every run is the same) through the pieces that take server data:
// the invariants that must hold for any input, whatever a server or a peer sends.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChatState.h"
#include "IrcMessage.h"
#include "LineFramer.h"
#include "OutgoingLines.h"
#include "Ping.h"

using namespace irc;

namespace {

// Bytes that matter to the parsers turn up often; the rest is any byte.
std::string RandomBytes(std::mt19937& rng, std::size_t size, bool withNul) {
    // Nine bytes, drawn for one pick in four; the other picks run over all 256 values and can hit
    // these too.
    static const std::string kSpecial = ":!@ #\r\n\x81\xFE";
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned pick = rng() % 4;
        char c = pick == 0 ? kSpecial[rng() % kSpecial.size()] : static_cast<char>(rng() % 256);
        // A NUL is replaced rather than skipped, so the result always has exactly the asked size.
        if (!withNul && c == '\0') {
            c = 'x';
        }
        bytes += c;
    }
    return bytes;
}

TEST(RandomInput, FramerGivesBackEveryByteWithoutNul) {
    std::mt19937 rng(1);
    for (int round = 0; round < 200; ++round) {
        // Sizes run from 0 to 4999; an empty stream skips the reading loop and must leave nothing
        // pending.
        const std::string stream = RandomBytes(rng, rng() % 5000, false);
        LineFramer framer;
        std::string joined;
        std::size_t pos = 0;
        while (pos < stream.size()) {
            // Reads are 1 to kMaxRead bytes, so lines get split at random places. The last substr
            // is clipped at the end of the stream, and pos may then pass it.
            const std::size_t size = 1 + rng() % LineFramer::kMaxRead;
            for (const std::string& line : framer.Feed(stream.substr(pos, size))) {
                ASSERT_FALSE(line.empty());
                ASSERT_EQ(line.back(), '\n');
                ASSERT_EQ(line.find('\n'), line.size() - 1);
                joined += line;
            }
            pos += size;
        }
        // Bytes handed out plus bytes still held must equal bytes fed. This needs a stream without
        // NUL, because no line may carry one (the next test).
        EXPECT_EQ(joined.size() + framer.PendingBytes(), stream.size());
        EXPECT_EQ(joined, stream.substr(0, joined.size()));
    }
}

TEST(RandomInput, FramerLinesHoldNoNul) {
    std::mt19937 rng(2);
    // One framer serves all rounds, so an unfinished tail from one round is completed by the next.
    LineFramer framer;
    for (int round = 0; round < 500; ++round) {
        for (const std::string& line : framer.Feed(RandomBytes(rng, rng() % 1024, true))) {
            ASSERT_EQ(line.find('\0'), std::string::npos);
            ASSERT_LE(line.size(), LineFramer::kMaxLineBytes);
        }
    }
}

TEST(RandomInput, MessagesAndDecisionsAreSound) {
    std::mt19937 rng(3);
    // The state is kept over all rounds, so each line meets whatever the earlier ones left behind.
    ChatState state;
    for (int round = 0; round < 5000; ++round) {
        // As the framer gives them: one LF, at the end.
        std::string line = (rng() % 2 ? ":" : "") + RandomBytes(rng, rng() % 700, false);
        // Only inner LFs go; a CR inside the line stays and reaches the parser.
        std::replace(line.begin(), line.end(), '\n', 'x');
        line += "\r\n";
        const IrcMessage message = SplitIrcMessage(line);
        // Every part is a view into the line.
        for (std::string_view part : {message.prefix, message.command, message.lineEnd}) {
            // An empty part is skipped because an empty view need not point into the line.
            if (!part.empty()) {
                ASSERT_TRUE(part.data() >= line.data() &&
                            part.data() + part.size() <= line.data() + line.size());
            }
        }
        if (auto pong = PongFor(line)) {
            ASSERT_LE(pong->size(), kMaxWireLine);
        }
        const TakenLine taken = state.Take(message, "me");
        if (taken.question) {
            ASSERT_EQ(message.command, "PRIVMSG");
            ASSERT_FALSE(taken.question->replyTarget.empty());
        }
        for (const ShownEvent& event : taken.shown)
            ASSERT_EQ(event.text.find('\n'), std::string::npos);
    }
}

TEST(RandomInput, ChannelTextLinesStayWithinTheLimit) {
    std::mt19937 rng(4);
    for (int round = 0; round < 500; ++round) {
        const std::string target = "#" + RandomBytes(rng, rng() % 60, false);
        const std::string text = RandomBytes(rng, rng() % 4000, true);
        std::size_t textBytes = 0;
        for (const std::string& line : BuildChannelTextLines(target, text)) {
            ASSERT_LE(line.size(), kMaxWireLine);
            // Checked first, since size() - 2 below would wrap round on a shorter line.
            ASSERT_GE(line.size(), 2u);
            // The explicit length 3 keeps the NUL in the set. The first hit at size - 2 proves
            // that no CR, LF or NUL stands earlier in the line.
            ASSERT_EQ(line.find_first_of(std::string("\r\n\0", 3)), line.size() - 2);
            textBytes += line.size() == 2 ? 0 : line.size() - (target.size() + 15);
        }
        EXPECT_LE(textBytes, kMessageBuffer);
    }
}

} // namespace
