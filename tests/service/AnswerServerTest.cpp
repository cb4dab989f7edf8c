// The server on a free loopback port, spoken to over real TCP connections.
#include "AnswerServer.h"
#include "AnswerPage.h"
#include "LoopbackClient.h"
#include "core/QaWire.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/socket.h>
#include <thread>

namespace answerd {
namespace {

using test::LoopbackClient;
using test::Reply;

const std::string kPath = ornex::wire::QA_SERVICE_PATH;
const std::string kHost = ornex::wire::QA_SERVICE_HOST;

// extra is whole header lines, each with its own "\r\n"; the last "\r\n" here is the empty line
// that ends the head. A missing line end in extra would join that header to the end of the
// request.
std::string get(const std::string& target, const std::string& extra = "") {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

// The question is sent exactly as given, so the caller encodes it: '+' for a space, "%2B" for a
// plus. This lets rows send broken escapes on purpose.
std::string ask(const std::string& encodedQuestion, const std::string& extra = "") {
    return get(kPath + "?query=" + encodedQuestion, extra);
}

bool endsWithTail(const std::string& body) {
    // The length is tested first because a shorter body would make the subtraction wrap round and
    // compare throw.
    return body.size() >= PageTail().size() &&
           body.compare(body.size() - PageTail().size(), PageTail().size(), PageTail()) == 0;
}

// The server is not started in SetUp, because tests choose their own options first. m_server is
// null until startServer has run, so port() may be called only after it.
class ServerFixture : public testing::Test {
protected:
    void startServer(ServerOptions options = {}) {
        m_server = std::make_unique<AnswerServer>(std::move(options));
        std::string error;
        ASSERT_TRUE(m_server->Start(error)) << error;
        // The clients need the real port number, which has to be known once Start has returned.
        ASSERT_NE(m_server->Port(), 0);
    }
    std::uint16_t port() const { return m_server->Port(); }

    std::unique_ptr<AnswerServer> m_server;
};

TEST_F(ServerFixture, KeepsTheConnectionForASecondRequest) {
    startServer();
    LoopbackClient client(port());
    ASSERT_TRUE(client.connected());

    ASSERT_TRUE(client.send(ask("what+is+the+capital+of+France%3F")));
    const auto first = client.readReply();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_FALSE(first->chunked);
    // at() throws when the field is missing, which fails the test just as a wrong value would.
    // Field names are looked up in lower case.
    EXPECT_EQ(first->fields.at("content-length"), std::to_string(first->body.size()));
    EXPECT_EQ(first->fields.count("connection"), 0u); // HTTP/1.1 keeps it by default
    EXPECT_EQ(first->fields.at("content-type"), "text/html; charset=gbk");
    EXPECT_NE(first->body.find("Paris"), std::string::npos);
    EXPECT_NE(first->body.find(ornex::wire::QA_BACKLINK_ITEM), std::string::npos);
    EXPECT_TRUE(endsWithTail(first->body));

    // "%2B" stands for the plus sign, as a bare '+' would arrive as a space: the question is "what
    // is 1+1".
    ASSERT_TRUE(client.send(ask("what+is+1%2B1")));
    const auto second = client.readReply();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 200);
    EXPECT_NE(second->body.find("1 + 1 = 2"), std::string::npos);
}

TEST_F(ServerFixture, ChunkedFramingCarriesTheSamePage) {
    startServer();
    // The page from the fixture's server, which has the default framing, is the reference for the
    // second server started below. Both run at the same time on ports of their own.
    const auto plain = test::getOnce(port(), kPath + "?query=how+many+planets");
    ASSERT_TRUE(plain);

    ServerOptions options;
    options.framing = BodyFraming::Chunked;
    AnswerServer chunkedServer(options);
    std::string error;
    ASSERT_TRUE(chunkedServer.Start(error)) << error;

    LoopbackClient client(chunkedServer.Port());
    ASSERT_TRUE(client.send(ask("how+many+planets")));
    // The size check below tells one chunk from several. A single chunk under 64 KiB adds at most
    // 13 bytes: four hex digits, two line ends and the five bytes of "0\r\n\r\n". More than 20
    // extra bytes therefore need at least two chunks.
    const auto chunked = client.readReply();
    ASSERT_TRUE(chunked);
    EXPECT_EQ(chunked->status, 200);
    EXPECT_TRUE(chunked->chunked);
    EXPECT_EQ(chunked->fields.count("content-length"), 0u);
    EXPECT_EQ(chunked->body, plain->body);
    // Several chunks, so that a reader must really decode them.
    EXPECT_GT(chunked->wireBody.size(), chunked->body.size() + 20);
    EXPECT_TRUE(endsWithTail(chunked->body));

    // The connection stays usable after the last chunk.
    ASSERT_TRUE(client.send(ask("2%2B2")));
    const auto next = client.readReply();
    ASSERT_TRUE(next);
    EXPECT_NE(next->body.find("2 + 2 = 4"), std::string::npos);
}

TEST_F(ServerFixture, AnswersPipelinedRequestsInOrder) {
    startServer();
    LoopbackClient client(port());
    // Both requests go out in one send before any reply is read, so the server must keep the bytes
    // that follow the first request's empty line and treat them as the next request.
    ASSERT_TRUE(client.send(ask("capital+of+japan") + ask("capital+of+peru")));
    const auto first = client.readReply();
    const auto second = client.readReply();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->body.find("Tokyo"), std::string::npos);
    EXPECT_NE(second->body.find("Lima"), std::string::npos);
}

TEST_F(ServerFixture, ReadsARequestThatArrivesByteByByte) {
    // Each byte is a send of its own, so the head may reach the server in many small reads, and it
    // must keep the unfinished part between them. The line ends are cut in two as well.
    startServer();
    LoopbackClient client(port());
    for (char c : ask("what+is+the+symbol+of+gold"))
        ASSERT_TRUE(client.send(std::string(1, c)));
    const auto reply = client.readReply();
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->body.find("Au"), std::string::npos);
}

TEST_F(ServerFixture, ConnectionCloseEndsTheConnection) {
    startServer();
    LoopbackClient client(port());
    ASSERT_TRUE(client.send(ask("hello", "Connection: close\r\n")));
    const auto reply = client.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->fields.at("connection"), "close");
    EXPECT_TRUE(client.closedByServer());
}

TEST_F(ServerFixture, Http10GetsContentLengthAndClose) {
    ServerOptions options;
    // Chunked framing is asked for on purpose: HTTP/1.0 does not know it, so the server has to set
    // its option aside for this client.
    options.framing = BodyFraming::Chunked;
    startServer(options);
    LoopbackClient client(port());
    ASSERT_TRUE(client.send("GET " + kPath + "?query=hello HTTP/1.0\r\n\r\n"));
    // The status line still says HTTP/1.1, the server's own version, as RFC 9110 asks.
    const auto reply = client.readReply();
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->chunked);
    EXPECT_EQ(reply->fields.at("connection"), "close");
    EXPECT_TRUE(client.closedByServer());
}

TEST_F(ServerFixture, ClosesAnIdleConnection) {
    ServerOptions options;
    // One second keeps the test short, since closedByServer has to wait for the timeout twice
    // here.
    options.idleTimeout = std::chrono::seconds(1);
    startServer(options);
    LoopbackClient idle(port());
    EXPECT_TRUE(idle.closedByServer());

    // A request left half-way is dropped too, and frees its slot.
    LoopbackClient partial(port());
    ASSERT_TRUE(partial.send("GET " + kPath));
    // No error page is sent for the unfinished request; the connection just ends.
    EXPECT_FALSE(partial.readReply());
    EXPECT_TRUE(partial.closedByServer());
}

TEST_F(ServerFixture, ConnectionsBeyondTheBoundWaitForAFreeSlot) {
    ServerOptions options;
    options.maxConnections = 2;
    options.threads = 1;
    startServer(options);
    // Held by pointer so that a.reset() can close this connection in the middle of the test.
    auto a = std::make_unique<LoopbackClient>(port());
    LoopbackClient b(port());
    // Reading a reply from each client proves that it holds a slot. A successful connect would
    // not, as the kernel completes it before the server accepts.
    for (LoopbackClient* client : {a.get(), &b}) {
        ASSERT_TRUE(client->send(ask("hello")));
        ASSERT_TRUE(client->readReply()); // accepted and served, and still open
    }
    // A third waits in the listener's queue, not taken while both slots are held; once one
    // of them goes, it is taken and answered.
    LoopbackClient c(port());
    ASSERT_TRUE(c.connected());
    ASSERT_TRUE(c.send(ask("capital+of+peru")));
    char byte;
    // With MSG_DONTWAIT, -1 means that nothing has arrived yet and the connection is still open; 0
    // would mean closed, and 1 that a reply had begun.
    EXPECT_EQ(::recv(c.fd(), &byte, 1, MSG_DONTWAIT), -1);
    a.reset();
    const auto reply = c.readReply();
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->body.find("Lima"), std::string::npos);
    // The other slot's connection must have come through the wait and the hand-over unharmed.
    ASSERT_TRUE(b.send(ask("capital+of+japan")));
    ASSERT_TRUE(b.readReply());
}

TEST_F(ServerFixture, StopClosesOpenConnections) {
    startServer();
    LoopbackClient client(port());
    ASSERT_TRUE(client.send(ask("hello")));
    ASSERT_TRUE(client.readReply());
    m_server->Stop();
    EXPECT_TRUE(client.closedByServer());
    // The port number is still read from the stopped server; a connect to it must now fail, which
    // shows that the listener is closed as well.
    LoopbackClient late(m_server->Port());
    EXPECT_FALSE(late.connected());
}

TEST_F(ServerFixture, SurvivesGarbageAndStillAnswers) {
    startServer();
    // A fixed seed makes each run send the same bytes, so a failure can be repeated.
    std::uint32_t state = 99;
    for (int round = 0; round < 40; ++round) {
        LoopbackClient client(port());
        std::string garbage;
        for (int i = 0; i < 300; ++i) {
            // The product wraps at 32 bits by design. Bits 16 to 23 become the byte, as the low
            // bits of such a generator repeat quickly: from 99 the state becomes 1873839200, and
            // the first byte is 0xB0.
            state = state * 1103515245u + 12345u;
            garbage += static_cast<char>(state >> 16);
        }
        // The result is ignored because the server may close before it has taken the whole
        // request. The empty line at the end completes the head, so the server need not wait for
        // more.
        client.send(garbage + "\r\n\r\n");
        client.readReply(); // 400 or similar; only the server's survival matters
    }
    const auto reply = test::getOnce(port(), kPath + "?query=what+is+12+*+7");
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->body.find("84"), std::string::npos);
}

// How the server ends a reply: it keeps the connection for the next request, closes it
// after the reply, or closes it without replying.
enum class Ending { KeepsOpen, Closes, ClosesSilently };

TEST_F(ServerFixture, HeadGetsTheStatusWithoutABody) {
    startServer();
    LoopbackClient client(port());
    ASSERT_TRUE(client.send("HEAD " + kPath + "?query=hello HTTP/1.1\r\nHost: a\r\n\r\n"));
    // The bytes are read raw up to the close, because a reply to HEAD has no body and any that
    // followed would have to be noticed.
    const std::string bytes = client.readUntilClosed();
    EXPECT_EQ(bytes.compare(0, 13, "HTTP/1.1 405 "), 0) << bytes;
    EXPECT_NE(bytes.find("\r\nAllow: GET\r\n"), std::string::npos) << bytes;
    // The first empty line must be the last four bytes, so nothing follows the head.
    EXPECT_EQ(bytes.find("\r\n\r\n"), bytes.size() - 4) << bytes;
}

struct RouteCase {
    const char* name;
    std::string request;
    int status;          // 0 with ClosesSilently
    std::string bodyHas; // empty: the server's own short page, not an answer page
    Ending ending;
};

// Takes WithParamInterface rather than TestWithParam, which would bring in testing::Test a second
// time beside the one from ServerFixture.
class RouteTest : public ServerFixture, public testing::WithParamInterface<RouteCase> {};

TEST_P(RouteTest, Replies) {
    startServer();
    LoopbackClient client(port());
    ASSERT_TRUE(client.send(GetParam().request));
    const auto reply = client.readReply();
    // Has to come before the ASSERT on the reply, since for these rows no reply is the right
    // result.
    if (GetParam().ending == Ending::ClosesSilently) {
        EXPECT_FALSE(reply);
        EXPECT_TRUE(client.closedByServer());
        return;
    }
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, GetParam().status);
    EXPECT_EQ(reply->body.find("<script"), std::string::npos);
    if (!GetParam().bodyHas.empty()) {
        EXPECT_NE(reply->body.find(GetParam().bodyHas), std::string::npos) << reply->body;
        EXPECT_TRUE(endsWithTail(reply->body)); // error pages survive ORNEX's tail cut too
        EXPECT_EQ(reply->fields.at("content-type"), "text/html; charset=gbk");
    }
    if (GetParam().ending == Ending::Closes) {
        EXPECT_EQ(reply->fields.at("connection"), "close");
        EXPECT_TRUE(client.closedByServer());
    } else {
        // That the connection is kept is proved by using it: a second question must get its own
        // 200. Bytes left over from the first request would spoil this one.
        ASSERT_TRUE(client.send(ask("hello")));
        const auto next = client.readReply();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->status, 200);
    }
}

// The query alone is as long as the limit, so with the path and "?query=" before it the target is
// over it. The reply is 414 but the connection stays, unlike the 40000-byte "HugeTarget" row,
// where it closes.
const std::string kLongQuery = std::string(limits::kAnswerdTargetBytes, 'a');

// Requests whose head can be read to its end keep the connection even on 404, 414 or 400 for a bad
// question; those with a body or a malformed head close it, so that their remaining bytes are not
// taken for a new request. "GetWithBody" shows this: it is answered with 200 and then closed.
// Connection options are a list without regard to case, so "te, CLOSE" closes. "TlsHello" gives
// its length, 14, because the literal holds NUL bytes and would otherwise end at the first one.
INSTANTIATE_TEST_SUITE_P(
    Table, RouteTest,
    testing::Values(
        RouteCase{"ProgramRequest",
                  "GET " + kPath + "?query=what+is+the+capital+of+France%3F HTTP/1.1\r\nHOST:" +
                      kHost + "\r\nConnection: Keep-Alive\r\n\r\n",
                  200, "Paris", Ending::KeepsOpen},
        RouteCase{"BotQuestion", ask("%2Cwhat+is+the+atomic+number+of+iron%3F"), 200, "26",
                  Ending::KeepsOpen},
        RouteCase{"AbsoluteFormTarget", get("http://" + kHost + kPath + "?query=capital+of+egypt"),
                  200, "Cairo", Ending::KeepsOpen},
        RouteCase{"QueryEndsTheAuthority", get("http://" + kHost + "?query=capital+of+egypt"), 404,
                  "no page", Ending::KeepsOpen},
        RouteCase{"NoQuery", get(kPath), 200, "Please type a question", Ending::KeepsOpen},
        // A question in Chinese is asked to be put in English: "请用英文提问", in GBK.
        RouteCase{"GbkQuestion", ask("%B7%A8%B9%FA%B5%C4%CA%D7%B6%BC"), 200,
                  "\xC7\xEB\xD3\xC3\xD3\xA2\xCE\xC4\xCC\xE1\xCE\xCA", Ending::KeepsOpen},
        RouteCase{"MarkupInQuestion", ask("%3Cscript%3Ealert(1)%3C%2Fscript%3E"), 200,
                  "&lt;script&gt;", Ending::KeepsOpen},
        RouteCase{"BareLineFeeds", "GET " + kPath + "?query=capital+of+peru HTTP/1.1\nHost: a\n\n",
                  200, "Lima", Ending::KeepsOpen},
        RouteCase{"EmptyLinesBefore", "\r\n\r\n" + ask("capital+of+peru"), 200, "Lima",
                  Ending::KeepsOpen},
        RouteCase{"Http10KeepAlive",
                  "GET " + kPath +
                      "?query=capital+of+peru HTTP/1.0\r\nConnection: keep-alive\r\n\r\n",
                  200, "Lima", Ending::KeepsOpen},
        RouteCase{"CloseAmongOptions", ask("capital+of+peru", "Connection: te, CLOSE\r\n"), 200,
                  "Lima", Ending::Closes},
        RouteCase{"OtherPath", get("/"), 404, "no page at this address", Ending::KeepsOpen},
        RouteCase{"PathPrefix", get(kPath + "x?query=hello"), 404, "no page", Ending::KeepsOpen},
        RouteCase{"LongQuery", ask(kLongQuery), 414, "too long", Ending::KeepsOpen},
        RouteCase{"BadEscape", ask("100%zz"), 400, "badly encoded", Ending::KeepsOpen},
        RouteCase{"CutEscape", ask("100%4"), 400, "badly encoded", Ending::KeepsOpen},
        RouteCase{"EncodedNul", ask("a%00b"), 400, "NUL", Ending::KeepsOpen},
        RouteCase{"BadGbk", ask("%81%20abc"), 400, "neither UTF-8 nor GBK", Ending::KeepsOpen},
        RouteCase{"GetWithBody", ask("capital+of+peru", "Content-Length: 5\r\n") + "hello", 200,
                  "Lima", Ending::Closes},
        RouteCase{"Post",
                  "POST " + kPath + " HTTP/1.1\r\nHost: a\r\nContent-Length: 7\r\n\r\nquery=x", 405,
                  "GET requests only", Ending::Closes},
        RouteCase{"HugeBody", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 10000000\r\n\r\n", 405,
                  "GET requests only", Ending::Closes},
        RouteCase{"ChunkedRequest",
                  "POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 405,
                  "GET requests only", Ending::Closes},
        RouteCase{"NotHttp", "hello there\r\n\r\n", 400, "", Ending::Closes},
        RouteCase{"MissingHost", "GET " + kPath + " HTTP/1.1\r\n\r\n", 400, "", Ending::Closes},
        RouteCase{"SpaceBeforeColon", "GET / HTTP/1.1\r\nHost : a\r\n\r\n", 400, "",
                  Ending::Closes},
        RouteCase{"FieldWithoutColon", "GET / HTTP/1.1\r\nHost: a\r\nnonsense\r\n\r\n", 400, "",
                  Ending::Closes},
        RouteCase{"NoVersion", "GET /\r\n\r\n", 400, "", Ending::Closes},
        RouteCase{"LowerCaseVersion", "GET / http/1.1\r\nHost: a\r\n\r\n", 400, "", Ending::Closes},
        RouteCase{"LengthNotANumber", "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 1x\r\n\r\n",
                  400, "", Ending::Closes},
        RouteCase{"HugeHeader", ask("hello", "X-Pad: " + std::string(40000, 'a') + "\r\n"), 431, "",
                  Ending::Closes},
        RouteCase{"HugeTarget", ask(std::string(40000, 'a')), 414, "", Ending::Closes},
        RouteCase{"Http2", "GET / HTTP/2.0\r\n\r\n", 505, "", Ending::Closes},
        RouteCase{"SpaceInTarget", ask("a b"), 0, "", Ending::ClosesSilently},
        RouteCase{"TlsHello", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\n\r\n", 14),
                  0, "", Ending::ClosesSilently}),
    [](const testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace answerd
