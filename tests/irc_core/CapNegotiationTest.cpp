// CapNegotiation: what the client sends and says for each reply of a server that knows CAP
// (with and without SASL), of one that does not, and of one that stops answering.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CapNegotiation.h"
#include "ConnectionTexts.h"
#include "RowName.h"
#include "SaslPlain.h"

using namespace irc;

namespace {

// Stands for the deadline passing instead of a line from the server.
const std::string kDeadline = "(deadline)";

// One step of a conversation: what comes in and the client's whole answer to it. Rows fill the
// fields by position, so their order matters; a row that needs handled false has to spell out
// write and notices first, as the 001 steps do with {}, {}, false.
struct Exchange {
    std::string received; // a server line, or kDeadline
    // Whole lines with their CR LF, in sending order. Empty means that the step must send nothing,
    // not that the writes go unchecked.
    std::vector<std::string> write;
    // Compared exactly as well, so a step that leaves this out fails if the client says anything.
    std::vector<std::string> notices = {};
    // Whether the negotiation took the line as its own. Late CAP, AUTHENTICATE and SASL replies
    // still count as handled, while 001 does not, even where it brings out a notice. Not compared
    // for a deadline.
    bool handled = true;
};

// One conversation, played from start to end on a single CapNegotiation, so each step depends on
// the state that the steps before it left behind.
struct CapRow {
    std::string name;
    // Empty means that no login is wanted: sasl is then not requested though the server offers it,
    // and its absence brings no notice.
    std::string account;
    std::vector<Exchange> exchanges;
    // Looked at once, after the last exchange. It is true only for a list that was begun with "LS
    // *" and never finished; every other row must leave nothing pending.
    bool waitingAtEnd = false;
};
PRINT_ROW_AS_NAME(CapRow)

class CapTable : public testing::TestWithParam<CapRow> {};

TEST_P(CapTable, Conversation) {
    const CapRow& row = GetParam();
    // The password is the same for all rows because kCredentials has it encoded; changing either
    // string here or the account "jilles" in the rows means encoding that line anew.
    CapNegotiation negotiation(row.account, "sesame");
    for (const Exchange& exchange : row.exchanges) {
        // All steps of all rows fail at the same few lines below, so the trace is what tells which
        // step went wrong.
        SCOPED_TRACE(exchange.received);
        // The rows leave out the CR LF and it is put back here. For a deadline the string is built
        // too but not used.
        const std::string line = exchange.received + "\r\n";
        const CapOutput out = exchange.received == kDeadline
                                  ? negotiation.onDeadline()
                                  : negotiation.onMessage(SplitIrcMessage(line));
        // EXPECT and not ASSERT: the conversation goes on after a mismatch, so one wrong answer
        // can show up again in later steps. The first trace reported is the one to look at.
        EXPECT_EQ(out.write, exchange.write);
        EXPECT_EQ(out.notices, exchange.notices);
        // With a deadline there was no message that could have been handled, so the flag has no
        // expected value.
        if (exchange.received != kDeadline) {
            EXPECT_EQ(out.handled, exchange.handled);
        }
    }
    EXPECT_EQ(negotiation.waiting(), row.waitingAtEnd);
}

// A server that knows CAP holds back the welcome until this line, so every way out of a
// negotiation it takes part in has to send it, once: after success, failure, refusal or a
// deadline.
const std::string kEnd = "CAP END\r\n";
// Expected only after an ACK that grants sasl. The credentials wait for the server's "AUTHENTICATE
// +", with or without a prefix in front.
const std::string kPlain = "AUTHENTICATE PLAIN\r\n";
// "jilles" NUL "jilles" NUL "sesame"
const std::string kCredentials = "AUTHENTICATE amlsbGVzAGppbGxlcwBzZXNhbWU=\r\n";

// A request takes wanted names only and not in the server's order: "sasl multi-prefix" offered
// gives "multi-prefix sasl" requested. Values after "=" are dropped, but a mechanism list without
// PLAIN leaves sasl out and is reported; a bare "sasl" is tried. "LS *" announces more lines, so
// the request waits for the last one and covers all of them. After 908 has ended the negotiation,
// the 904 that follows adds its notice but no second CAP END. A deadline during the login first
// aborts it with "AUTHENTICATE *", then ends; a second deadline does nothing.
INSTANTIATE_TEST_SUITE_P(
    Servers, CapTable,
    testing::Values(
        CapRow{"NothingWanted", "", {{":srv CAP * LS :away-notify chghost", {kEnd}}}},
        CapRow{"MultiLineListWithValues",
               "",
               {{":srv CAP * LS * :multi-prefix sasl=PLAIN,EXTERNAL", {}},
                {":srv CAP * LS :server-time message-tags",
                 {"CAP REQ :multi-prefix server-time "
                  "message-tags\r\n"}},
                {":srv CAP * ACK :multi-prefix server-time message-tags", {kEnd}},
                {":srv 001 me :Welcome", {}, {}, false}}},
        CapRow{"SaslPlain",
               "jilles",
               {{":srv CAP * LS :multi-prefix sasl=PLAIN,EXTERNAL",
                 {"CAP REQ :multi-prefix sasl\r\n"}},
                {":srv CAP jilles ACK :multi-prefix sasl ", {kPlain}},
                {"AUTHENTICATE +", {kCredentials}},
                {":srv 900 jilles jilles!u@h jilles :You are now logged in as jilles",
                 {},
                 {SaslLoggedInText("jilles")}},
                {":srv 903 jilles :SASL authentication successful", {kEnd}, {kSaslSucceededText}}}},
        CapRow{"SaslWithoutMechanismList",
               "jilles",
               {{":srv CAP * LS 302 :sasl", {"CAP REQ :sasl\r\n"}},
                {":srv CAP * ACK sasl", {kPlain}},
                {":srv AUTHENTICATE +", {kCredentials}},
                {":srv 903 jilles :ok", {kEnd}, {kSaslSucceededText}}}},
        CapRow{"SaslOtherMechanismsOnly",
               "jilles",
               {{":srv CAP * LS :sasl=EXTERNAL,SCRAM-SHA-256 server-time",
                 {"CAP REQ :server-time\r\n"},
                 {SaslMechanismsText("EXTERNAL,SCRAM-SHA-256")}},
                {":srv CAP * ACK :server-time", {kEnd}}}},
        CapRow{"SaslNotOffered",
               "jilles",
               {{":srv CAP * LS :chghost", {kEnd}, {SaslUnavailableText("jilles")}}}},
        CapRow{"WrongPassword",
               "jilles",
               {{":srv CAP * LS :sasl", {"CAP REQ :sasl\r\n"}},
                {":srv CAP * ACK :sasl", {kPlain}},
                {"AUTHENTICATE +", {kCredentials}},
                {":srv 904 jilles :SASL authentication failed", {kEnd}, {kSaslFailedText}},
                {":srv 001 jilles :Welcome", {}, {}, false}}},
        CapRow{"MechanismListThenFailure",
               "jilles",
               {{":srv CAP * LS :sasl", {"CAP REQ :sasl\r\n"}},
                {":srv CAP * ACK :sasl", {kPlain}},
                {":srv 908 jilles EXTERNAL :are available SASL mechanisms",
                 {kEnd},
                 {SaslMechanismsText("EXTERNAL")}},
                // Said too, but the negotiation has already ended.
                {":srv 904 jilles :SASL authentication failed", {}, {kSaslFailedText}}}},
        CapRow{
            "Locked",
            "jilles",
            {{":srv CAP * LS :sasl", {"CAP REQ :sasl\r\n"}},
             {":srv CAP * ACK :sasl", {kPlain}},
             {":srv 902 jilles :You must use a nick assigned to you", {kEnd}, {kSaslLockedText}}}},
        CapRow{"TooLong",
               "jilles",
               {{":srv CAP * LS :sasl", {"CAP REQ :sasl\r\n"}},
                {":srv CAP * ACK :sasl", {kPlain}},
                {"AUTHENTICATE +", {kCredentials}},
                {":srv 905 jilles :SASL message too long", {kEnd}, {kSaslTooLongText}}}},
        CapRow{"Aborted",
               "jilles",
               {{":srv CAP * LS :sasl", {"CAP REQ :sasl\r\n"}},
                {":srv CAP * ACK :sasl", {kPlain}},
                {":srv 906 jilles :SASL authentication aborted", {kEnd}, {kSaslAbortedText}}}},
        CapRow{"AlreadyLoggedIn",
               "jilles",
               {{":srv CAP * LS :sasl", {"CAP REQ :sasl\r\n"}},
                {":srv CAP * ACK :sasl", {kPlain}},
                {":srv 907 jilles :You have already authenticated", {kEnd}, {kSaslAlreadyText}}}},
        CapRow{"RequestRefused",
               "jilles",
               {{":srv CAP * LS :sasl multi-prefix", {"CAP REQ :multi-prefix sasl\r\n"}},
                {":srv CAP * NAK :multi-prefix sasl", {kEnd}, {kSaslRefusedCapText}}}},
        CapRow{"RequestRefusedWithoutAccount",
               "",
               {{":srv CAP * LS :multi-prefix", {"CAP REQ :multi-prefix\r\n"}},
                {":srv CAP * NAK :multi-prefix", {kEnd}}}},
        CapRow{"ServerWithoutCap",
               "jilles",
               {{":srv 421 * CAP :Unknown command", {}, {SaslUnavailableText("jilles")}},
                {":srv 001 jilles :Welcome", {}, {}, false}}},
        CapRow{
            "ServerWantsRegistrationFirst", "", {{":srv 451 * CAP :You have not registered", {}}}},
        CapRow{"WelcomeWithoutReply",
               "jilles",
               {{":srv NOTICE * :*** Looking up your hostname", {}, {}, false},
                {":srv 001 jilles :Welcome", {}, {SaslUnavailableText("jilles")}, false},
                // A late list starts nothing.
                {":srv CAP * LS :sasl", {}}}},
        CapRow{"ListNeverEnds",
               "",
               {{":srv CAP * LS * :multi-prefix", {}},
                {kDeadline, {kEnd}},
                {":srv 421 me CAP :Unknown command", {}}}},
        CapRow{"AuthenticateNeverAnswered",
               "jilles",
               {{":srv CAP * LS :sasl", {"CAP REQ :sasl\r\n"}},
                {":srv CAP * ACK :sasl", {kPlain}},
                {kDeadline, {"AUTHENTICATE *\r\n", kEnd}, {SaslTimeoutText()}},
                {kDeadline, {}}}},
        CapRow{"AnswersOutOfTurnIgnored",
               "jilles",
               {{":srv CAP * ACK :sasl", {}},
                {"AUTHENTICATE +", {}},
                {":srv CAP * LS :sasl", {"CAP REQ :sasl\r\n"}},
                {":srv CAP * ACK :-sasl", {kEnd}}}},
        CapRow{"StillListing", "", {{":srv CAP * LS * :sasl", {}}}, true}),
    RowName{});

// enabled() has to follow the ACK and not the list: sasl is offered here but never granted, so
// filling the set from the LS line would fail the last check.
TEST(CapNegotiation, RemembersWhatWasGranted) {
    // Without an account the client leaves sasl out of its request, which makes an ACK of
    // multi-prefix alone the fitting reply.
    CapNegotiation negotiation("", "");
    negotiation.onMessage(SplitIrcMessage(":srv CAP * LS :sasl=PLAIN multi-prefix\r\n"));
    // Has to come after the list: an ACK that answers no request is ignored, as the row
    // AnswersOutOfTurnIgnored shows.
    negotiation.onMessage(SplitIrcMessage(":srv CAP * ACK :multi-prefix\r\n"));
    EXPECT_TRUE(negotiation.enabled("multi-prefix"));
    EXPECT_FALSE(negotiation.enabled("sasl"));
}

// The bytes come from string literals, which end at the first NUL when turned into std::string. A
// row with a zero byte would need a string built with an explicit length.
struct Base64Row {
    std::string name;
    std::string bytes;
    std::string encoded;
};
PRINT_ROW_AS_NAME(Base64Row)

class Base64Table : public testing::TestWithParam<Base64Row> {};

TEST_P(Base64Table, Encodes) {
    // For "fo" the 16 bits split into 25, 38 and 60 (the last filled up with two zero bits), which
    // gives "Zm8" and one "=" to make four. The row HighBytes fails if bytes are shifted as signed
    // char, since 0xFF would then spread its sign over the neighbouring bits.
    EXPECT_EQ(Base64(GetParam().bytes), GetParam().encoded);
}

// RFC 4648's test vectors, and bytes past 0x7F.
INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64Table,
                         testing::Values(Base64Row{"Empty", "", ""}, Base64Row{"F", "f", "Zg=="},
                                         Base64Row{"Fo", "fo", "Zm8="},
                                         Base64Row{"Foo", "foo", "Zm9v"},
                                         Base64Row{"Foob", "foob", "Zm9vYg=="},
                                         Base64Row{"Fooba", "fooba", "Zm9vYmE="},
                                         Base64Row{"Foobar", "foobar", "Zm9vYmFy"},
                                         Base64Row{"HighBytes", "\xFF\xFE\x80", "//6A"}),
                         RowName{});

// Sizes around the 400-character limit of one AUTHENTICATE payload. 297 bytes encode to 396
// characters and fit; 301 bytes need 101 groups of four, 404 characters, so 400 and 4.
struct ChunkRow {
    std::string name;
    std::size_t payloadBytes;            // base64 makes 4 of every 3
    // A line shorter than 400 tells the server that the payload is complete. When the last chunk
    // is exactly 400, as for 300 bytes, an extra "+" line has to say so; the same line stands for
    // an empty payload.
    std::vector<std::size_t> chunkSizes; // of each line's payload; 0 stands for "+"
};
PRINT_ROW_AS_NAME(ChunkRow)

class ChunkTable : public testing::TestWithParam<ChunkRow> {};

TEST_P(ChunkTable, SplitsAt400) {
    const ChunkRow& row = GetParam();
    // Raw bytes: AuthenticateLines does the encoding itself, which is why the joined chunks are
    // compared with Base64(payload) at the end.
    const std::string payload(row.payloadBytes, 'x');
    const std::vector<std::string> lines = AuthenticateLines(payload);
    // ASSERT, because the loop indexes chunkSizes by line number and would run past its end if
    // there were more lines than expected.
    ASSERT_EQ(lines.size(), row.chunkSizes.size());
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // rfind with position 0 can match only at the start, so this is a prefix test. It stops
        // the test on failure because the offsets below rely on the 13 characters being there.
        ASSERT_EQ(line.rfind("AUTHENTICATE ", 0), 0u);
        ASSERT_EQ(line.substr(line.size() - 2), "\r\n");
        // 13 is the length of "AUTHENTICATE " and 15 adds the CR LF. A line with a 16-character
        // chunk has 31 characters, and substr(13, 16) takes just the chunk.
        const std::string chunk = line.substr(13, line.size() - 15);
        // The "+" is a marker and not data, though it is also a base64 character, so it must stay
        // out of the joined text.
        if (row.chunkSizes[i] == 0) {
            EXPECT_EQ(chunk, "+");
        } else {
            EXPECT_EQ(chunk.size(), row.chunkSizes[i]);
            joined += chunk;
        }
    }
    // Sizes alone would not notice chunks that are swapped, repeated or altered; the joined text
    // does.
    EXPECT_EQ(joined, Base64(payload));
}

INSTANTIATE_TEST_SUITE_P(Payloads, ChunkTable,
                         testing::Values(ChunkRow{"Empty", 0, {0}}, ChunkRow{"Short", 12, {16}},
                                         ChunkRow{"JustUnder", 297, {396}},
                                         ChunkRow{"ExactlyOneChunk", 300, {400, 0}},
                                         ChunkRow{"JustOver", 301, {400, 4}},
                                         ChunkRow{"ExactlyTwoChunks", 600, {400, 400, 0}}),
                         RowName{});

TEST(SaslPlain, CredentialsAreAccountTwiceAndPassword) {
    // The length 20 is 6 + 1 + 6 + 1 + 6. Without it the string would stop at the first NUL and
    // hold only "jilles". An account or password beginning with a digit from 0 to 7 could not
    // follow \0 directly, since the digit would become part of the octal escape.
    EXPECT_EQ(PlainCredentials("jilles", "sesame"), std::string("jilles\0jilles\0sesame", 20));
}

} // namespace
