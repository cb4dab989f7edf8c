// The two question workers against a real HTTP server on loopback.
#include "ScriptedHttpServer.h"

#include <unistd.h>

#include "core/Limits.h"
#include "qa/core/BrowserQuery.h"
#include "qa/core/ChannelAnswer.h"
#include "qa/core/PagePolicy.h"
#include "qa/core/QaSettings.h"
#include "qa/core/StopToken.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::HttpScript;
using testsupport::ScriptedHttpServer;

// What the service sends: pieces one after another, a short pause between them (so the worker
// sees them in several reads), then it closes or keeps the connection until the worker does.
struct Reply {
    std::vector<std::string> pieces;
    bool keepOpen = false;
};

HttpScript Script(const Reply& reply) {
    HttpScript script;
    for (std::size_t i = 0; i < reply.pieces.size(); ++i) {
        script.send(reply.pieces[i]);
        if (i > 0)
            script.steps.back().pauseBeforeMs = 15;
    }
    script.end = reply.keepOpen ? HttpScript::End::KeepOpen : HttpScript::End::Close;
    return script;
}

// The shared scripted service, answering each request with its Reply.
class ReplyServer {
public:
    explicit ReplyServer(std::function<Reply(const std::string& request)> reply)
        : m_server([reply = std::move(reply)](const std::string& request) {
              return Script(reply(request));
          }) {}
    qa::QaEndpoint Endpoint() const { return {"127.0.0.1", m_server.port()}; }
    // The records of the first count connections, once they have ended.
    std::vector<testsupport::HttpConnectionRecord> WaitServed(std::size_t count) const {
        return m_server.waitFinished(count);
    }

private:
    ScriptedHttpServer m_server;
};

std::string ContentLengthResponse(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

const std::string kBacklink = qa::QA_BACKLINK_ITEM;

// The service's fixed page tail stand-in: exactly QA_PAGE_TAIL_BYTES bytes, its padding
// inside a tag so that its only text is "ornex farm".
std::string Tail() {
    std::string tail = "<HR><ADDRESS class=\"\">ornex farm</ADDRESS></BODY></HTML>";
    tail.insert(tail.find("\"\"") + 1, std::string(qa::QA_PAGE_TAIL_BYTES - tail.size(), 'p'));
    return tail;
}

// An answer page as the service makes it, and what the browser window saves of it.
std::string ServicePage(const std::string& answer) {
    return "<HTML><BODY>\r\n<P>" + answer + "</P>\r\n<UL>" + kBacklink + "</UL>\r\n" + Tail() +
           "\r\n";
}
std::string SavedPage(const std::string& answer) {
    return "<HTML><BODY>\r\n<P>" + answer + "</P>\r\n<UL></UL>\r\n";
}
// What the channel worker makes of the same page: all text outside the tags but the
// back-link's, which is no part of the answer.
std::string ChannelLine(const std::string& answer) {
    return " ," + answer + " , ,ornex farm ,";
}

std::string Chunked(const std::string& body) {
    std::string out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (std::size_t at = 0; at < body.size(); at += 100) {
        const std::string part = body.substr(at, 100);
        char size[32];
        std::snprintf(size, sizeof(size), "%zx;n=%zu\r\n", part.size(), at);
        out += size + part + "\r\n";
    }
    return out + "0\r\nX-Trailer: t\r\n\r\n";
}

// The status line and header of a response become that many leading spaces.
std::string Blanked(const std::vector<std::string>& pieces) {
    std::string response;
    for (const auto& piece : pieces) {
        response += piece;
    }
    if (response.compare(0, 5, "HTTP/") != 0) {
        return "";
    }
    return std::string(response.find("\r\n\r\n") + 4, ' ');
}

// Splits bytes into pieces of n, so the worker sees them in several reads.
std::vector<std::string> Pieces(const std::string& bytes, std::size_t n) {
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < bytes.size(); at += n) {
        pieces.push_back(bytes.substr(at, n));
    }
    return pieces;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The query value of a captured request line.
std::string QueryOf(const std::string& request) {
    const auto from = request.find("query=") + 6;
    return request.substr(from, request.find(' ', from) - from);
}

class WorkerTest : public testing::Test {
protected:
    void TearDown() override { qa::ClearServiceEndpoint(); }
    qa::MessageBoxFn Box() {
        return [this](const std::string& text) { m_boxes.push_back(text); };
    }
    static std::string SavePath() {
        // ctest runs the tests as processes side by side: a file of each test's own.
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        const std::string path =
            testing::TempDir() + "ornex_qa_" + name + "_" + std::to_string(::getpid()) + ".htm";
        std::remove(path.c_str());
        return path;
    }
    std::vector<std::string> m_boxes;
};

struct ResponseCase {
    const char* name;
    Reply reply;
    std::string savedBody; // what the browser window saves after the blanked header
    std::string answer;    // what the channel worker extracts
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const ResponseCase& c, std::ostream* os) {
    *os << c.name;
}

class WorkerResponseTest : public WorkerTest, public testing::WithParamInterface<ResponseCase> {};

// Unbounded idle wait: only the framing or the close can end these responses, and a kept-
// alive server sees the worker hang up first.
TEST_P(WorkerResponseTest, BrowserSavesThePage) {
    const ResponseCase& c = GetParam();
    ReplyServer server([&](const std::string&) { return c.reply; });
    qa::SetServiceEndpoint(server.Endpoint());
    const std::string path = SavePath();
    std::ofstream(path) << "earlier page";
    // A page with nothing to show is no answer: nothing is saved, the view says so instead.
    EXPECT_EQ(qa::RunBrowserQuery("capital+of+France", path, Box(), -1),
              c.savedBody.empty() ? qa::BrowserQueryResult::NoAnswer
                                  : qa::BrowserQueryResult::PageReady);
    // Every saved page carries the content policy in front.
    EXPECT_EQ(ReadFile(path), c.savedBody.empty()
                                  ? "earlier page"
                                  : qa::WithContentPolicy(Blanked(c.reply.pieces) + c.savedBody));
    EXPECT_TRUE(m_boxes.empty());
    const auto served = server.WaitServed(1);
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(QueryOf(served[0].request), "capital+of+France");
    if (c.reply.keepOpen) {
        EXPECT_TRUE(served[0].clientClosedFirst);
    }
}

TEST_P(WorkerResponseTest, ChannelExtractsTheAnswer) {
    const ResponseCase& c = GetParam();
    ReplyServer server([&](const std::string&) { return c.reply; });
    qa::SetServiceEndpoint(server.Endpoint());
    // A page with no text gives no answer: the question failed.
    const std::optional<std::string> expected =
        c.answer.empty() ? std::nullopt : std::optional<std::string>(c.answer);
    EXPECT_EQ(qa::RunChannelAnswer(",capital of France?\r\n", Box(), -1), expected);
    EXPECT_TRUE(m_boxes.empty());
    const auto served = server.WaitServed(1);
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(QueryOf(served[0].request), "%2Ccapital+of+France%3F");
    if (c.reply.keepOpen) {
        EXPECT_TRUE(served[0].clientClosedFirst);
    }
}

const std::string kLongAnswer(3000, 'L'); // several reads of 1023 bytes

INSTANTIATE_TEST_SUITE_P(
    Table, WorkerResponseTest,
    testing::Values(
        ResponseCase{"KeptAliveContentLength",
                     {{ContentLengthResponse(ServicePage("Paris"))}, true},
                     SavedPage("Paris"),
                     ChannelLine("Paris")},
        ResponseCase{"KeptAliveContentLengthInManyReads",
                     {Pieces(ContentLengthResponse(ServicePage(kLongAnswer)), 700), true},
                     SavedPage(kLongAnswer),
                     // One IRC message's worth: the rest of the page is not read.
                     ChannelLine(kLongAnswer).substr(0, qa::QA_CHANNEL_ANSWER_MAX_BYTES)},
        ResponseCase{"KeptAliveChunked",
                     {Pieces(Chunked(ServicePage("Paris")), 37), true},
                     SavedPage("Paris"),
                     ChannelLine("Paris")},
        ResponseCase{
            "CloseDelimited",
            {{"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n", ServicePage("Paris")}, false},
            SavedPage("Paris"),
            ChannelLine("Paris")},
        ResponseCase{"NoHeaderAtAll",
                     {{ServicePage("Paris")}, false},
                     SavedPage("Paris"),
                     ChannelLine("Paris")},
        // The browser saves whatever page came (a page shorter than the fixed tail leaves
        // nothing: no answer); the channel gets no error page's text and no empty answer.
        ResponseCase{
            "ErrorStatusFailsTheQuery",
            {{"HTTP/1.1 500 Oops\r\nContent-Length: 150\r\n\r\n<P>sorry</P>" + Tail()}, true},
            "<P>sorry</P>",
            ""},
        ResponseCase{
            "NotFoundFailsTheQuery",
            {{"HTTP/1.1 404 Not Found\r\nContent-Length: 21\r\n\r\n<P>no such page</P>\r\n"}, true},
            "",
            ""},
        ResponseCase{"EmptyBodyFailsTheQuery",
                     {{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"}, true},
                     "",
                     ""},
        ResponseCase{"PageWithoutTextFailsTheQuery",
                     {{ContentLengthResponse("<HTML>\r\n<BODY> </BODY>\r\n</HTML>")}, true},
                     "",
                     ""},
        ResponseCase{"NoTagAtAll", {{ContentLengthResponse("no markup")}, true}, "", ""}),
    [](const testing::TestParamInfo<ResponseCase>& info) { return info.param.name; });

TEST_F(WorkerTest, BrowserUnreachableServiceFails) {
    testsupport::RefusingPort refusing;
    refusing.pointWorkersHere();
    const std::string path = SavePath();
    EXPECT_EQ(qa::RunBrowserQuery("x", path, Box()), qa::BrowserQueryResult::Failed);
    EXPECT_EQ(m_boxes, std::vector<std::string>{"连接到服务器失败!无法完成请求！"});
    EXPECT_FALSE(std::ifstream(path).good());
}

TEST_F(WorkerTest, BrowserQuestionTooLongIsRefused) {
    ReplyServer server([](const std::string&) { return Reply{}; });
    qa::SetServiceEndpoint(server.Endpoint());
    EXPECT_EQ(qa::RunBrowserQuery(std::string(9000, 'q'), SavePath(), Box()),
              qa::BrowserQueryResult::Failed);
    EXPECT_EQ(m_boxes, std::vector<std::string>{"发送请求失败!"});
}

TEST_F(WorkerTest, BrowserUnwritablePageFails) {
    ReplyServer server([](const std::string&) {
        return Reply{{ContentLengthResponse(ServicePage("Paris"))}, true};
    });
    qa::SetServiceEndpoint(server.Endpoint());
    // A directory cannot be opened as the page file, even by root.
    EXPECT_EQ(qa::RunBrowserQuery("x", testing::TempDir(), Box()), qa::BrowserQueryResult::Failed);
    EXPECT_EQ(m_boxes, std::vector<std::string>{"无法保存回答页面!"});
    EXPECT_TRUE(server.WaitServed(1).at(0).clientClosedFirst);
}

TEST_F(WorkerTest, BrowserReplacesTheEarlierPage) {
    ReplyServer server([](const std::string&) { return Reply{{ServicePage("new")}, false}; });
    qa::SetServiceEndpoint(server.Endpoint());
    const std::string path = SavePath();
    std::ofstream(path) << std::string(5000, 'o');
    EXPECT_EQ(qa::RunBrowserQuery("x", path, Box()), qa::BrowserQueryResult::PageReady);
    EXPECT_EQ(ReadFile(path), qa::WithContentPolicy(SavedPage("new")));
}

// A stalled service: the idle bound ends the page with what has arrived.
TEST_F(WorkerTest, BrowserIdleBoundEndsAStalledPage) {
    const std::string header = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
    ReplyServer server([&](const std::string&) {
        return Reply{{header + ServicePage("part")}, true};
    });
    qa::SetServiceEndpoint(server.Endpoint());
    const std::string path = SavePath();
    EXPECT_EQ(qa::RunBrowserQuery("x", path, Box(), 200), qa::BrowserQueryResult::PageReady);
    EXPECT_EQ(ReadFile(path),
              qa::WithContentPolicy(std::string(header.size(), ' ') + SavedPage("part")));
}

struct NoPageCase {
    std::string name;
    Reply reply;
    qa::BrowserQueryResult result;
};

class BrowserNoPageTest : public WorkerTest, public testing::WithParamInterface<NoPageCase> {};

// A service that brings no page: the worker says which way, and the page shown before stays
// on disk untouched.
TEST_P(BrowserNoPageTest, SaysWhyAndSavesNothing) {
    ReplyServer server([](const std::string&) { return GetParam().reply; });
    qa::SetServiceEndpoint(server.Endpoint());
    const std::string path = SavePath();
    std::ofstream(path) << "earlier page";
    EXPECT_EQ(qa::RunBrowserQuery("x", path, Box(), 200), GetParam().result);
    EXPECT_EQ(ReadFile(path), "earlier page");
    EXPECT_TRUE(m_boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrowserNoPageTest,
    testing::Values(
        NoPageCase{"SilentUntilTheIdleBound", {{}, true}, qa::BrowserQueryResult::TimedOut},
        NoPageCase{"HeaderThenSilence",
                   {{"HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n"}, true},
                   qa::BrowserQueryResult::TimedOut},
        NoPageCase{"ClosesWithoutAByte", {{}, false}, qa::BrowserQueryResult::NoAnswer},
        NoPageCase{"HeaderThenClose",
                   {{"HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n"}, false},
                   qa::BrowserQueryResult::NoAnswer}),
    [](const testing::TestParamInfo<NoPageCase>& info) { return info.param.name; });

TEST_F(WorkerTest, ChannelIdleBoundEndsAStalledAnswer) {
    ReplyServer server([](const std::string&) {
        return Reply{{"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n<p>so far"}, true};
    });
    qa::SetServiceEndpoint(server.Endpoint());
    EXPECT_EQ(qa::RunChannelAnswer("x", Box(), 200), "so far");
}

TEST_F(WorkerTest, ChannelQuestionIsCutAtItsLineEnd) {
    ReplyServer server([](const std::string&) { return Reply{{ServicePage("ok")}, false}; });
    qa::SetServiceEndpoint(server.Endpoint());
    EXPECT_TRUE(qa::RunChannelAnswer(", one\r\n:b", Box()));
    EXPECT_TRUE(qa::RunChannelAnswer("two\nthree\r\n", Box()));
    const auto served = server.WaitServed(2);
    ASSERT_EQ(served.size(), 2u);
    EXPECT_EQ(QueryOf(served[0].request), "%2C+one");
    EXPECT_EQ(QueryOf(served[1].request), "two");
}

TEST_F(WorkerTest, ChannelUnreachableServiceGivesNoAnswer) {
    testsupport::RefusingPort refusing;
    refusing.pointWorkersHere();
    EXPECT_EQ(qa::RunChannelAnswer("x", Box()), std::nullopt);
    EXPECT_EQ(m_boxes, std::vector<std::string>{"连接到服务器失败!无法完成请求！"});
}

TEST_F(WorkerTest, ChannelQuestionTooLongIsRefused) {
    ReplyServer server([](const std::string&) { return Reply{}; });
    qa::SetServiceEndpoint(server.Endpoint());
    EXPECT_EQ(qa::RunChannelAnswer(std::string(9000, 'q'), Box()), std::nullopt);
    EXPECT_EQ(m_boxes, std::vector<std::string>{"发送请求失败!"});
}

TEST_F(WorkerTest, ChannelQuestionOfAWholeIrcLineIsAsked) {
    ReplyServer server([](const std::string&) {
        return Reply{{ContentLengthResponse("<b>yes</b>")}, true};
    });
    qa::SetServiceEndpoint(server.Endpoint());
    // 500 GBK bytes, each sent as %XX: three times the old request buffer.
    const std::string question(500, '\xC4');
    EXPECT_EQ(qa::RunChannelAnswer(question, Box(), -1), "yes");
    EXPECT_TRUE(m_boxes.empty());
}

// A response past the bounds of a page: the header or the body too long.
struct TooLongCase {
    const char* name;
    std::function<Reply()> reply;
};

void PrintTo(const TooLongCase& c, std::ostream* os) {
    *os << c.name;
}

class TooLongResponse : public WorkerTest, public testing::WithParamInterface<TooLongCase> {};

const TooLongCase kTooLong[] = {
    {"HeaderOver16KiB",
     [] {
         return Reply{{"HTTP/1.1 200 OK\r\nX-Filler: " +
                       std::string(ornex::limits::kResponseHeaderBytes, 'h') + "\r\n\r\n<b>x</b>"},
                      false};
     }},
    {"PageOver8MiB",
     [] {
         return Reply{{ContentLengthResponse("<b>big</b><!--" +
                                             std::string(ornex::limits::kPageBytes, 'p') + "-->")},
                      false};
     }},
};

TEST_P(TooLongResponse, BrowserSavesNothingAndSaysSo) {
    ReplyServer server([](const std::string&) { return GetParam().reply(); });
    qa::SetServiceEndpoint(server.Endpoint());
    const std::string path = SavePath();
    std::ofstream(path) << "earlier page";
    EXPECT_EQ(qa::RunBrowserQuery("x", path, Box(), -1), qa::BrowserQueryResult::TooLong);
    EXPECT_TRUE(m_boxes.empty()); // the view's own page says it
    EXPECT_EQ(ReadFile(path), "earlier page");
}

TEST_P(TooLongResponse, ChannelFailsWithoutABox) {
    ReplyServer server([](const std::string&) { return GetParam().reply(); });
    qa::SetServiceEndpoint(server.Endpoint());
    EXPECT_EQ(qa::RunChannelAnswer("x", Box(), -1), std::nullopt);
    EXPECT_TRUE(m_boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Bounds, TooLongResponse, testing::ValuesIn(kTooLong),
                         [](const testing::TestParamInfo<TooLongCase>& info) {
                             return std::string(info.param.name);
                         });

Reply EchoAnswer(const std::string& request) {
    return Reply{{ContentLengthResponse("<b>answer " + QueryOf(request) + "</b>")}, true};
}

TEST_F(WorkerTest, ChannelQuestionsInTurnGetTheirOwnAnswers) {
    ReplyServer server(EchoAnswer);
    qa::SetServiceEndpoint(server.Endpoint());
    EXPECT_EQ(qa::RunChannelAnswer("first", Box(), -1), "answer first");
    EXPECT_EQ(qa::RunChannelAnswer("second", Box(), -1), "answer second");
}

TEST_F(WorkerTest, OverlappingChannelQuestionsNeverMix) {
    ReplyServer server(EchoAnswer);
    qa::SetServiceEndpoint(server.Endpoint());
    constexpr int kWorkers = 16;
    std::vector<std::optional<std::string>> answers(kWorkers);
    std::vector<std::thread> workers;
    for (int i = 0; i < kWorkers; ++i) {
        workers.emplace_back([&answers, i] {
            answers[i] = qa::RunChannelAnswer(
                "q" + std::to_string(i), [](const std::string&) {}, -1);
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    for (int i = 0; i < kWorkers; ++i) {
        EXPECT_EQ(answers[i], "answer q" + std::to_string(i));
    }
}

// A service that takes the question and then sends nothing, keeping the connection: only a
// stop or a deadline can end the worker (its idle bound is off).
struct StopCase {
    const char* name;
    bool stopFirst;  // raised before the worker starts, else once the service has the request
    bool byDeadline; // the token's deadline ends the wait instead of Stop
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class WorkerStopTest : public WorkerTest, public testing::WithParamInterface<StopCase> {
protected:
    // Runs work on a thread of its own with a token as the row says; returns what the
    // service saw: whether the worker hung up first.
    template <class Work> bool RunStopped(const Work& work) {
        const StopCase& c = GetParam();
        std::promise<void> asked;
        std::once_flag once;
        ReplyServer server([&](const std::string&) {
            std::call_once(once, [&] { asked.set_value(); });
            // More than the page tail the browser window cuts off.
            return Reply{{"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n<p>so far</p>" +
                          std::string(qa::QA_PAGE_TAIL_BYTES, '.')},
                         true};
        });
        qa::SetServiceEndpoint(server.Endpoint());
        const auto deadline = c.byDeadline
                                  ? qa::StopToken::Clock::now() + std::chrono::milliseconds(300)
                                  : qa::StopToken::Clock::time_point::max();
        qa::StopToken token(deadline);
        if (c.stopFirst) {
            token.Stop();
        }
        std::thread worker([&] { work(token); });
        if (!c.stopFirst) {
            asked.get_future().wait();
            if (!c.byDeadline) {
                token.Stop();
            }
        }
        worker.join();
        if (c.stopFirst) {
            return true;
        }
        const auto served = server.WaitServed(1);
        return served.size() == 1 && served[0].clientClosedFirst;
    }
};

TEST_P(WorkerStopTest, ChannelWorkerEnds) {
    const StopCase& c = GetParam();
    std::optional<std::string> answer = "unset";
    EXPECT_TRUE(RunStopped([&](const qa::StopToken& token) {
        answer = qa::RunChannelAnswer("x", Box(), -1, &token);
    }));
    // A stop gives nothing; a deadline fails the question too (the channel is told it
    // failed), however much of a trickling page has come.
    (void)c;
    EXPECT_EQ(answer, std::nullopt);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_P(WorkerStopTest, BrowserWorkerEnds) {
    const StopCase& c = GetParam();
    const std::string path = SavePath();
    qa::BrowserQueryResult result = qa::BrowserQueryResult::PageReady;
    EXPECT_TRUE(RunStopped([&](const qa::StopToken& token) {
        result = qa::RunBrowserQuery("x", path, Box(), -1, &token);
    }));
    if (c.byDeadline) {
        EXPECT_EQ(result, qa::BrowserQueryResult::PageReady);
        EXPECT_NE(ReadFile(path).find("so far"), std::string::npos);
    } else {
        EXPECT_EQ(result, qa::BrowserQueryResult::Failed);
        EXPECT_FALSE(std::ifstream(path).good());
    }
    EXPECT_TRUE(m_boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, WorkerStopTest,
                         testing::Values(StopCase{"StoppedBeforeItStarts", true, false},
                                         StopCase{"StoppedWhileTheServiceIsSilent", false, false},
                                         StopCase{"DeadlineWhileTheServiceIsSilent", false, true}),
                         [](const testing::TestParamInfo<StopCase>& info) {
                             return info.param.name;
                         });

} // namespace
