/*
 * Checks the question request at two levels: the bytes BuildQuestionRequest returns, and what a
 * real loopback listener receives from SendQuestionRequest. The sender takes its target from the
 * process-wide service endpoint, so a test sets that before sending and clears it afterwards.
 * Failures are observed through the callback, whose texts are collected as boxes. The last test
 * runs in a child process because it takes away the ability to open descriptors.
 */
#include "ScriptedHttpServer.h"

#include "qa/core/QaSettings.h"
#include "qa/core/QueryEncoding.h"
#include "qa/core/QuestionRequest.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// A service that answers nothing: it records every byte of each connection until the client
// closes it.
struct RecordingService {
    testsupport::ScriptedHttpServer server{[](const std::string&) {
        testsupport::HttpScript script;
        script.end = testsupport::HttpScript::End::KeepOpen;
        return script;
    }};
    qa::QaEndpoint Endpoint() const { return {"127.0.0.1", server.port()}; }
};

// Both arguments go in as they are: query must already be encoded, and hostLine must carry its
// port if it is not 80. There is no blank after "HOST:", and the comparison is byte for byte.
std::string ExpectedRequest(const std::string& query, const std::string& hostLine) {
    return "GET /projects/infolab/ornexfarm.cgi?query=" + query + " HTTP/1.1\r\n" +
           "HOST:" + hostLine + "\r\n" + "Connection: Keep-Alive\r\n" + "\r\n";
}

TEST(BuildQuestionRequestTest, BytesForTheDefaultPort) {
    const auto request =
        qa::BuildQuestionRequest("what+is+an+apple", {"qa.ornex.example", 80}, 1024);
    ASSERT_TRUE(request);
    EXPECT_EQ(*request, "GET /projects/infolab/ornexfarm.cgi?query=what+is+an+apple HTTP/1.1\r\n"
                        "HOST:qa.ornex.example\r\n"
                        "Connection: Keep-Alive\r\n"
                        "\r\n");
    // 86 bytes of fixed text besides the question and the host name.
    EXPECT_EQ(request->size(), 86u + 16u + 16u);
}

TEST(BuildQuestionRequestTest, RequestWithItsNulMustFitTheBuffer) {
    const qa::QaEndpoint endpoint{"qa.ornex.example", 80};
    // The request around the question takes 87 + 16 bytes; with its NUL it fills 8 KiB.
    for (const std::size_t buffer : {qa::BROWSER_REQUEST_BUFFER, qa::CHANNEL_REQUEST_BUFFER}) {
        // 87 is the 86 fixed bytes plus the NUL, and 16 is the host name. A 1024-byte buffer would
        // thus take a question of 921 bytes: 86 + 921 + 16 = 1023, leaving one byte for the NUL.
        const std::string longest(buffer - 87 - 16, 'q');
        const auto fits = qa::BuildQuestionRequest(longest, endpoint, buffer);
        ASSERT_TRUE(fits);
        EXPECT_EQ(fits->size(), buffer - 1);
        EXPECT_FALSE(qa::BuildQuestionRequest(longest + "q", endpoint, buffer));
    }
    // Every question that fits in an IRC line fits, even with each byte percent-encoded.
    EXPECT_TRUE(
        qa::BuildQuestionRequest(std::string(3 * 510, '%'), endpoint, qa::CHANNEL_REQUEST_BUFFER));
    // A zero-sized buffer has no room even for the NUL. Sizes are unsigned, so a limit computed by
    // subtracting from 0 would wrap to a huge number.
    EXPECT_FALSE(qa::BuildQuestionRequest("", endpoint, 0));
}

struct WireCase {
    const char* name;
    std::string text; // as the user typed it
    std::size_t bufferSize;
    std::optional<std::string> query; // nullopt: refused, nothing sent
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const WireCase& c, std::ostream* os) {
    *os << c.name;
}

class RequestOnTheWireTest : public testing::TestWithParam<WireCase> {
protected:
    // Runs even when an ASSERT leaves the test early, so the next test does not inherit this
    // listener's port.
    void TearDown() override { qa::ClearServiceEndpoint(); }
};

TEST_P(RequestOnTheWireTest, ListenerReceivesExactlyTheRequest) {
    const WireCase& c = GetParam();
    RecordingService listener; // records every byte until we close
    qa::SetServiceEndpoint(listener.Endpoint());
    std::vector<std::string> boxes;
    {
        // The listener records until the client closes, so the socket must go out of scope before
        // waitFinished is called.
        qa::QaSocket socket;
        const bool sent =
            qa::SendQuestionRequest(socket, qa::EncodeQuery(c.text), c.bufferSize,
                                    [&](const std::string& text) { boxes.push_back(text); });
        EXPECT_EQ(sent, c.query.has_value());
    }
    const auto served = listener.server.waitFinished(1);
    // A refused question also leaves one connection, with no bytes in it: the size check fails
    // only after connecting.
    ASSERT_EQ(served.size(), 1u);
    if (c.query) {
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(
            served[0].request,
            ExpectedRequest(*c.query, "127.0.0.1:" + std::to_string(listener.Endpoint().port)));
    } else {
        EXPECT_EQ(boxes, std::vector<std::string>{"发送请求失败!"});
        EXPECT_EQ(served[0].request, "");
    }
}

// The size limit applies to the whole encoded request. 200 question marks would fit in 600 bytes
// as typed, but each becomes %3F, which makes 600 bytes before the fixed text is added. Likewise
// 1000 letters are below 1024 but not together with the 86 fixed bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, RequestOnTheWireTest,
    testing::Values(
        WireCase{"WhatIsAnApple", "what is an apple", 1024, "what+is+an+apple"},
        WireCase{"EmptyQuestion", "", 1024, ""},
        WireCase{"LeadingAndDoubledSpaces", " how  are you", 1024, "+how++are+you"},
        WireCase{"OnePlusOne", "1+1", 1024, "1%2B1"}, WireCase{"AtAndT", "AT&T", 1024, "AT%26T"},
        WireCase{"GbkText", "\xC4\xE3\xBA\xC3\xA3\xBF", 600, "%C4%E3%BA%C3%A3%BF"},
        WireCase{"TooLongForTheChannelBuffer", std::string(600, 'x'), 600, std::nullopt},
        WireCase{"TooLongForTheBrowserBuffer", std::string(1000, 'x'), 1024, std::nullopt},
        WireCase{"EncodingMakesItTooLong", std::string(200, '?'), 600, std::nullopt}),
    [](const testing::TestParamInfo<WireCase>& info) { return info.param.name; });

TEST(SendQuestionRequestTest, HostNameIsResolved) {
    RecordingService listener;
    const auto port = listener.Endpoint().port;
    qa::SetServiceEndpoint({"localhost", port});
    {
        qa::QaSocket socket;
        EXPECT_TRUE(qa::SendQuestionRequest(socket, "x", 1024, [](const std::string&) {}));
    }
    const auto served = listener.server.waitFinished(1);
    // There is no fixture here, so the endpoint is cleared by hand, ahead of the ASSERT that could
    // return early.
    qa::ClearServiceEndpoint();
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0].request, ExpectedRequest("x", "localhost:" + std::to_string(port)));
}

TEST(SendQuestionRequestTest, UnreachableServiceShowsTheConnectionBox) {
    testsupport::RefusingPort refusing;
    refusing.pointWorkersHere();
    std::vector<std::string> boxes;
    qa::QaSocket socket;
    EXPECT_FALSE(qa::SendQuestionRequest(socket, "x", 1024,
                                         [&](const std::string& text) { boxes.push_back(text); }));
    qa::ClearServiceEndpoint();
    EXPECT_EQ(boxes, std::vector<std::string>{"连接到服务器失败!无法完成请求！"});
    // A failed connection must not leave the socket open.
    EXPECT_FALSE(socket.IsOpen());
}

// Runs in the child of the death test: no descriptors left, so no socket can be created.
[[noreturn]] void SendWithoutDescriptors() {
    // The limit stops new descriptors only; stderr is already open, so the callback can still
    // print. Lowering the hard limit too cannot be undone by an ordinary process, hence the child.
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_NOFILE, &none);
    qa::QaSocket socket;
    const bool sent = qa::SendQuestionRequest(socket, "x", 1024, [](const std::string& text) {
        std::fprintf(stderr, "box:%s\n", text.c_str());
    });
    // Exit code 0 means the send failed as expected. _Exit skips static destructors and exit
    // handlers, which might need descriptors.
    std::_Exit(sent ? 1 : 0);
}

TEST(SendQuestionRequestDeathTest, NoSocketShowsTheCreationBox) {
    // This style runs the test binary afresh for the child instead of only forking, so threads
    // from earlier tests do not matter.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SendWithoutDescriptors(), testing::ExitedWithCode(0),
                "box:创建套接字错误,无法完成请求！");
}

} // namespace
