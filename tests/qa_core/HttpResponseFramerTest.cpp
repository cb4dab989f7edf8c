/*
 * Checks how qa::HttpResponseFramer finds the end of an HTTP response, by Content-Length, by
 * chunks or by the close of the connection, and which bytes it passes on: the final header as
 * received and the body with its chunk framing removed. The table's rows run through RunFramer
 * twice over, first with their own feeds and then with the same bytes split at random. The tests
 * after the table check the moment of completion, calls after Close, and random input.
 */
#include "qa/core/HttpResponseFramer.h"

#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using Framing = qa::HttpResponseFramer::BodyFraming;

// Only the status line: a row adds its fields and the empty line. kOk + "\r\n<html>" is thus a
// response without any field, whose body runs to the close.
const std::string kOk = "HTTP/1.1 200 OK\r\n";
// Ends with the empty line, so what a row appends is already chunk data. Expected pages start with
// this same text, as the header is passed on unchanged, Transfer-Encoding included, although the
// body comes out decoded.
const std::string kChunkedHeader = kOk + "Transfer-Encoding: chunked\r\n\r\n";

// A row gives the input and the whole state expected at the end. Page, complete, malformed and
// framing are stated apart because none follows from the others: the same framing can end complete
// or cut short, with or without an error.
struct FramerCase {
    // Becomes part of the gtest name through the function at the end of the table, so it must be
    // unique there and hold only letters, digits or underscores.
    const char* name;
    // One Feed call per element. SplitsDoNotMatter joins them again, so the expected values must
    // hold for the bytes as a whole and not depend on where a row splits them.
    std::vector<std::string> feeds;
    bool closeAtEnd;  // the peer closes after the last feed
    std::string page; // everything the framer gave out
    bool complete;    // after the last feed (and the close, if any)
    // Independent of complete: a bad chunk size gives both, since nothing more can be read after
    // it, while a body cut by the close gives neither.
    bool malformed;
    // Stays Pending if the header never ends, and is None for a 204, which has no body whatever
    // follows it.
    Framing framing;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const FramerCase& c, std::ostream* os) {
    *os << c.name;
}

struct FramerRun {
    std::string page;
    bool complete = false;
    bool completeBeforeClose = false;
    bool malformed = false;
    Framing framing = Framing::Pending;
};

// Plays one connection: the feeds in order, then the peer's close if asked for. The close is a
// choice of its own because it means different things: it completes a body without a length, but
// leaves one cut short of its Content-Length incomplete.
FramerRun RunFramer(const std::vector<std::string>& feeds, bool closeAtEnd) {
    qa::HttpResponseFramer framer;
    FramerRun run;
    for (const auto& feed : feeds) {
        // Feed returns only page bytes, so dropped input such as a chunk size line or an interim
        // response leaves no trace here.
        run.page += framer.Feed(feed);
    }
    run.completeBeforeClose = framer.Complete();
    if (closeAtEnd) {
        // Joined like the result of a Feed, so that bytes given out only at the close count as
        // well. A header cut off by the close must still appear in the page.
        run.page += framer.Close();
    }
    // Read after the close, since Close can change it: a body that runs to the close is incomplete
    // until then.
    run.complete = framer.Complete();
    run.malformed = framer.Malformed();
    run.framing = framer.Framing();
    return run;
}

class HttpResponseFramerTest : public testing::TestWithParam<FramerCase> {};

// EXPECT and not ASSERT, so a failing row shows all four values at once; a wrong framing often
// explains a wrong page.
TEST_P(HttpResponseFramerTest, FramesTheResponse) {
    const FramerCase& c = GetParam();
    const FramerRun run = RunFramer(c.feeds, c.closeAtEnd);
    EXPECT_EQ(run.page, c.page);
    EXPECT_EQ(run.complete, c.complete);
    EXPECT_EQ(run.malformed, c.malformed);
    EXPECT_EQ(run.framing, c.framing);
}

// Wherever the connection happens to split the bytes, the result is the same.
TEST_P(HttpResponseFramerTest, SplitsDoNotMatter) {
    const FramerCase& c = GetParam();
    std::string all;
    for (const auto& feed : c.feeds) {
        // The row's own split points are lost here on purpose, so the random ones can fall
        // anywhere, also inside a status line, a chunk size or a CR LF pair.
        all += feed;
    }
    // A fixed seed: a failure comes back in the same round on the next run, and the round number
    // in the message is enough to find it.
    std::mt19937 random(12345);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> feeds;
        for (std::size_t at = 0; at < all.size();) {
            // Rounds 0 to 19 take random() % 1, which is 0, so each feed is a single byte and
            // every CR is parted from its LF. Later rounds use 1 to 40 bytes. The overlong header
            // row thus makes over 70,000 feeds in a single-byte round, so work that grows with the
            // buffered size on each Feed would show as a slow test.
            const std::size_t n = 1 + random() % (round < 20 ? 1 : 40);
            feeds.push_back(all.substr(at, n));
            // May step past the end, as substr shortens the last piece; the loop condition allows
            // for that.
            at += n;
        }
        const FramerRun run = RunFramer(feeds, c.closeAtEnd);
        // ASSERT stops at the first bad round; the others would mostly repeat the same failure.
        ASSERT_EQ(run.page, c.page) << "round " << round;
        ASSERT_EQ(run.complete, c.complete) << "round " << round;
        ASSERT_EQ(run.malformed, c.malformed) << "round " << round;
    }
}

// 10 + 70000 + 2 bytes in one field, meant to exceed what the framer accepts as a header. Its row
// expects the input passed on whole and read to the close, so a higher header limit needs a longer
// filler.
const std::string kBigField = "X-Filler: " + std::string(70000, 'f') + "\r\n";

// Errors end in two ways. A bad header leaves no trusted length, so everything is passed on until
// the close; a bad chunk line leaves no way to find the next chunk, so the response completes at
// once with what was decoded. Of several transfer codings the last decides: "gzip, Chunked" is
// read as chunks, "chunked, gzip" to the close. Chunk sizes are hexadecimal: the "10" split over
// two feeds announces 16 bytes, "0123456789abcdef".
INSTANTIATE_TEST_SUITE_P(
    Table, HttpResponseFramerTest,
    testing::Values(
        // Content-Length
        FramerCase{"ContentLengthEndsWithoutClose",
                   {kOk + "Content-Length: 5\r\n\r\nhello"},
                   false,
                   kOk + "Content-Length: 5\r\n\r\nhello",
                   true,
                   false,
                   Framing::ContentLength},
        FramerCase{"ContentLengthDropsBytesBeyond",
                   {kOk + "Content-Length: 2\r\n\r\nhello", "more"},
                   false,
                   kOk + "Content-Length: 2\r\n\r\nhe",
                   true,
                   false,
                   Framing::ContentLength},
        FramerCase{"ContentLengthZero",
                   {kOk + "Content-Length: 0\r\n\r\n"},
                   false,
                   kOk + "Content-Length: 0\r\n\r\n",
                   true,
                   false,
                   Framing::ContentLength},
        FramerCase{"ContentLengthSplitAcrossHeaderAndBody",
                   {"HTTP/1.1 200 OK\r\nCont", "ent-Length: 3\r\n\r", "\nab", "c"},
                   false,
                   kOk + "Content-Length: 3\r\n\r\nabc",
                   true,
                   false,
                   Framing::ContentLength},
        FramerCase{"ContentLengthNameCaseAndBlanks",
                   {kOk + "content-LENGTH:\t 4 \r\n\r\n<a/>"},
                   false,
                   kOk + "content-LENGTH:\t 4 \r\n\r\n<a/>",
                   true,
                   false,
                   Framing::ContentLength},
        FramerCase{"ContentLengthRepeatedAlike",
                   {kOk + "Content-Length: 2\r\nContent-Length: 2, 2\r\n\r\nok"},
                   false,
                   kOk + "Content-Length: 2\r\nContent-Length: 2, 2\r\n\r\nok",
                   true,
                   false,
                   Framing::ContentLength},
        FramerCase{"ContentLengthCutByClose",
                   {kOk + "Content-Length: 10\r\n\r\nabc"},
                   true,
                   kOk + "Content-Length: 10\r\n\r\nabc",
                   false,
                   false,
                   Framing::ContentLength},
        FramerCase{"ErrorStatusFramedAlike",
                   {"HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\n<p>"},
                   false,
                   "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\n<p>",
                   true,
                   false,
                   Framing::ContentLength},
        FramerCase{"BareLineFeeds",
                   {"HTTP/1.1 200 OK\nContent-Length: 2\n\nok"},
                   false,
                   "HTTP/1.1 200 OK\nContent-Length: 2\n\nok",
                   true,
                   false,
                   Framing::ContentLength},
        // chunked
        FramerCase{"ChunkedDecoded",
                   {kChunkedHeader + "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"},
                   false,
                   kChunkedHeader + "hello world",
                   true,
                   false,
                   Framing::Chunked},
        FramerCase{"ChunkSplitAcrossFeeds",
                   {kChunkedHeader + "1", "0\r", "\n0123456", "789abcdef\r", "\n0\r\n", "\r\n"},
                   false,
                   kChunkedHeader + "0123456789abcdef",
                   true,
                   false,
                   Framing::Chunked},
        FramerCase{"ChunkExtensionsAndTrailersDropped",
                   {kChunkedHeader + "5;name=\"v;x\"\r\nhello\r\n3 ; ext\r\n<b>\r\n0;last\r\n"
                                     "Expires: never\r\nX-T: 1\r\n\r\n"},
                   false,
                   kChunkedHeader + "hello<b>",
                   true,
                   false,
                   Framing::Chunked},
        FramerCase{"ChunkSizeHexBothCases",
                   {kChunkedHeader + "a\r\n0123456789\r\nB\r\nabcdefghijk\r\n0\r\n\r\n"},
                   false,
                   kChunkedHeader + "0123456789abcdefghijk",
                   true,
                   false,
                   Framing::Chunked},
        FramerCase{"ChunkedWithBareLineFeeds",
                   {kChunkedHeader + "5\nhello\n0\n\n"},
                   false,
                   kChunkedHeader + "hello",
                   true,
                   false,
                   Framing::Chunked},
        FramerCase{"ChunkedWinsOverContentLength",
                   {kOk + "Content-Length: 3\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n"
                          "4\r\nabcd\r\n0\r\n\r\n"},
                   false,
                   kOk + "Content-Length: 3\r\nTransfer-Encoding: gzip, Chunked\r\n\r\nabcd",
                   true,
                   false,
                   Framing::Chunked},
        FramerCase{"ChunkedCutByClose",
                   {kChunkedHeader + "5\r\nhel"},
                   true,
                   kChunkedHeader + "hel",
                   false,
                   false,
                   Framing::Chunked},
        // close-delimited
        FramerCase{"CloseDelimited",
                   {"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html>", "a</html>"},
                   true,
                   "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html>a</html>",
                   true,
                   false,
                   Framing::UntilClose},
        FramerCase{"CloseDelimitedNotCompleteBeforeClose",
                   {kOk + "\r\n<html>"},
                   false,
                   kOk + "\r\n<html>",
                   false,
                   false,
                   Framing::UntilClose},
        FramerCase{"OtherTransferCodingLastReadsToClose",
                   {kOk + "Transfer-Encoding: chunked, gzip\r\n\r\n5\r\nabcde"},
                   true,
                   kOk + "Transfer-Encoding: chunked, gzip\r\n\r\n5\r\nabcde",
                   true,
                   false,
                   Framing::UntilClose},
        // interim and bodiless responses
        FramerCase{"InterimResponsesSkipped",
                   {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: x\r\n\r\n" +
                    kOk + "Content-Length: 2\r\n\r\nok"},
                   false,
                   kOk + "Content-Length: 2\r\n\r\nok",
                   true,
                   false,
                   Framing::ContentLength},
        FramerCase{"NoContentHasNoBody",
                   {"HTTP/1.1 204 No Content\r\n\r\n<html>"},
                   false,
                   "HTTP/1.1 204 No Content\r\n\r\n",
                   true,
                   false,
                   Framing::None},
        FramerCase{"LeadingBlankLinesKept",
                   {"\r\n" + kOk + "Content-Length: 2\r\n\r\nok"},
                   false,
                   "\r\n" + kOk + "Content-Length: 2\r\n\r\nok",
                   true,
                   false,
                   Framing::ContentLength},
        // malformed input
        FramerCase{"NoStatusLinePassesThroughToClose",
                   {"<html>hi", "</html>"},
                   true,
                   "<html>hi</html>",
                   true,
                   true,
                   Framing::UntilClose},
        FramerCase{"BadStatusCodeReadsToClose",
                   {"HTTP/1.1 2x0 OK\r\nContent-Length: 2\r\n\r\nokmore"},
                   true,
                   "HTTP/1.1 2x0 OK\r\nContent-Length: 2\r\n\r\nokmore",
                   true,
                   true,
                   Framing::UntilClose},
        FramerCase{"ConflictingContentLengthsReadToClose",
                   {kOk + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nabcdef"},
                   true,
                   kOk + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nabcdef",
                   true,
                   true,
                   Framing::UntilClose},
        FramerCase{"NonNumericContentLengthReadsToClose",
                   {kOk + "Content-Length: -1\r\n\r\nabc"},
                   true,
                   kOk + "Content-Length: -1\r\n\r\nabc",
                   true,
                   true,
                   Framing::UntilClose},
        FramerCase{"HugeContentLengthReadsToClose",
                   {kOk + "Content-Length: 99999999999999999999999\r\n\r\nabc"},
                   true,
                   kOk + "Content-Length: 99999999999999999999999\r\n\r\nabc",
                   true,
                   true,
                   Framing::UntilClose},
        FramerCase{"HeaderCutByCloseIsPassedOn",
                   {"HTTP/1.1 200 OK\r\nContent-Le"},
                   true,
                   "HTTP/1.1 200 OK\r\nContent-Le",
                   false,
                   false,
                   Framing::Pending},
        FramerCase{"OverlongHeaderReadsToClose",
                   {kOk + kBigField + "\r\n<p>"},
                   true,
                   kOk + kBigField + "\r\n<p>",
                   true,
                   true,
                   Framing::UntilClose},
        FramerCase{"BadChunkSizeStops",
                   {kChunkedHeader + "3\r\nabc\r\nzz\r\nmore\r\n0\r\n\r\n"},
                   false,
                   kChunkedHeader + "abc",
                   true,
                   true,
                   Framing::Chunked},
        FramerCase{"EmptyChunkSizeStops",
                   {kChunkedHeader + "\r\nabc"},
                   false,
                   kChunkedHeader,
                   true,
                   true,
                   Framing::Chunked},
        FramerCase{"JunkAfterChunkSizeStops",
                   {kChunkedHeader + "5x\r\nhello\r\n0\r\n\r\n"},
                   false,
                   kChunkedHeader,
                   true,
                   true,
                   Framing::Chunked},
        FramerCase{"MissingLineEndAfterChunkStops",
                   {kChunkedHeader + "5\r\nhelloXY\r\n0\r\n\r\n"},
                   false,
                   kChunkedHeader + "hello",
                   true,
                   true,
                   Framing::Chunked},
        FramerCase{"CrWithoutLfAfterChunkStops",
                   {kChunkedHeader + "5\r\nhello\rX0\r\n\r\n"},
                   false,
                   kChunkedHeader + "hello",
                   true,
                   true,
                   Framing::Chunked},
        FramerCase{"OverflowingChunkSizeStops",
                   {kChunkedHeader + "2\r\nok\r\nFFFFFFFFFFFFFFFFFFFFFF\r\nabc"},
                   false,
                   kChunkedHeader + "ok",
                   true,
                   true,
                   Framing::Chunked},
        FramerCase{"OverlongChunkLineStops",
                   {kChunkedHeader + "2\r\nok\r\n1;" + std::string(5000, 'e') + "\r\nx\r\n"},
                   false,
                   kChunkedHeader + "ok",
                   true,
                   true,
                   Framing::Chunked}),
    [](const testing::TestParamInfo<FramerCase>& info) { return info.param.name; });

// A caller need not wait for the peer to close when the length is known: Complete turns true
// within the Feed that brings the last byte, and not before.
TEST(HttpResponseFramerCompletionTest, CompleteAsSoonAsTheLastByteArrives) {
    qa::HttpResponseFramer framer;
    // Three of the four announced bytes, so exactly one is missing.
    framer.Feed(kOk + "Content-Length: 4\r\n\r\nabc");
    EXPECT_FALSE(framer.Complete());
    // The last byte is handed out by the same call that completes the response, so a caller must
    // use the result before it stops on Complete.
    EXPECT_EQ(framer.Feed("d"), "d");
    EXPECT_TRUE(framer.Complete());

    qa::HttpResponseFramer chunked;
    // The chunk of size 0 ends the data but not the response, because trailer fields may follow
    // it.
    chunked.Feed(kChunkedHeader + "1\r\na\r\n0\r\n");
    EXPECT_FALSE(chunked.Complete()); // the empty line after the trailers is still to come
    chunked.Feed("\r\n");
    EXPECT_TRUE(chunked.Complete());
}

// Close is final: later calls return nothing, so a caller may close twice without getting any byte
// a second time.
TEST(HttpResponseFramerCompletionTest, FeedsAfterCloseAreIgnored) {
    qa::HttpResponseFramer framer;
    // No length and no chunks, so before the close "late" would have been body. Only the Close
    // below can be why it is dropped; with a Content-Length it might be dropped as surplus.
    framer.Feed(kOk + "\r\nabc");
    framer.Close();
    EXPECT_EQ(framer.Feed("late"), "");
    EXPECT_EQ(framer.Close(), "");
}

// Random bytes, shaped a little like responses, must never crash the framer nor make it
// give out more than it was fed.
TEST(HttpResponseFramerRobustnessTest, RandomInputIsBounded) {
    // Whole lines are among the parts because single random bytes would hardly ever form a valid
    // header, and the code for bodies and chunks would go unreached. The NUL is built with a
    // count, as a plain "\0" would make an empty string.
    const std::vector<std::string> alphabet = {"HTTP/1.1 200 OK\r\n",
                                               "HTTP/1.1 100 Continue\r\n",
                                               "Content-Length: 7\r\n",
                                               "Transfer-Encoding: chunked\r\n",
                                               "\r\n",
                                               "\n",
                                               "\r",
                                               "0\r\n",
                                               "5\r\n",
                                               "ff;x\r\n",
                                               "<p>",
                                               "abc",
                                               ":",
                                               " ",
                                               std::string(1, '\0'),
                                               "\xFF"};
    std::mt19937 random(777);
    for (int round = 0; round < 3000; ++round) {
        // A new framer each round, since one that has completed or met an error would no longer
        // exercise the header code.
        qa::HttpResponseFramer framer;
        std::size_t fed = 0;
        std::size_t given = 0;
        // 1 to 30 feeds of 1 to 6 parts each, so a line can be whole, split over feeds or run into
        // the next.
        const int pieces = 1 + static_cast<int>(random() % 30);
        for (int i = 0; i < pieces; ++i) {
            std::string piece;
            const int parts = 1 + static_cast<int>(random() % 6);
            for (int p = 0; p < parts; ++p) {
                // About one part in four is a single byte of any value, the cast keeping the low
                // eight bits; the others come from the list above.
                piece += random() % 4 == 0 ? std::string(1, static_cast<char>(random()))
                                           : alphabet[random() % alphabet.size()];
            }
            fed += piece.size();
            given += framer.Feed(piece).size();
        }
        // Counted too, or bytes given out both by a Feed and again by Close would go unnoticed.
        given += framer.Close().size();
        // Compared over the whole round and not per Feed, because a call may give out bytes that
        // an earlier one brought. The framer only passes on or drops input, so the sum can't
        // exceed what was fed; a larger one means bytes repeated or made up.
        ASSERT_LE(given, fed);
    }
}

} // namespace
