// The local answer service and the program together: a request (raw bytes from any client, or
// the program's own request for a question) sent over loopback to a running ornex-answerd
// server, once with each body framing; what comes back is read by the program's HTTP framer
// and reduced by both workers' page processing.
//
// Input: a request when it begins with an upper-case letter (a method), else a question.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "AnswerPage.h"
#include "AnswerServer.h"
#include "AnswerService.h"
#include "FuzzSupport.h"
#include "HttpChecks.h"
#include "KnowledgeBase.h"
#include "ServiceFuzzing.h"
#include "qa/core/AnswerExtractor.h"
#include "qa/core/BrowserPage.h"
#include "qa/core/HttpResponseFramer.h"
#include "qa/core/QaSettings.h"
#include "qa/core/QueryEncoding.h"
#include "qa/core/QuestionRequest.h"

namespace {

// Longest wait for the server: past it a program request counts as unanswered. It is far
// above a real answer's time but leaves room for sanitizers on a busy machine, and stays below
// libFuzzer's unit timeout so the message says what happened. Raw requests
// may leave the server waiting for the rest, so they are given up on sooner.
constexpr int kAnswerGuardMs = 8000;
constexpr int kRawGuardMs = 20;

answerd::AnswerServer& server(answerd::BodyFraming framing) {
    static auto make = [](answerd::BodyFraming f) {
        answerd::ServerOptions options;
        options.framing = f;
        options.threads = 2;
        options.idleTimeout = std::chrono::seconds(1);
        options.clock = fuzz::FixedNow;
        auto s = std::make_unique<answerd::AnswerServer>(options);
        std::string error;
        if (!s->Start(error))
            fuzz::Fail(error.c_str(), __FILE__, __LINE__);
        return s;
    };
    static const auto plain = make(answerd::BodyFraming::ContentLength);
    static const auto chunked = make(answerd::BodyFraming::Chunked);
    return framing == answerd::BodyFraming::Chunked ? *chunked : *plain;
}

struct Exchange {
    std::string bytes;     // all that came back
    bool complete = false; // one whole response arrived
    bool timedOut = false; // neither a whole response nor a close within the guard time
};

// A connection to the server on loopback. Thousands of connections a second from one
// address would run out of ports and reuse ones the server still holds; each comes from
// another loopback address instead, and leaves no TIME_WAIT behind. A machine under load may
// still refuse a connect for a moment (a full accept queue, a source port in use): that is
// the kernel's, not the server's, so it is tried again, on a new socket, for a while.
int connectTo(std::uint16_t port) {
    constexpr int kTries = 200;
    constexpr useconds_t kPauseUs = 10000;
    static std::uint32_t next = 0;
    int error = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        FUZZ_CHECK(fd >= 0);
        ++next;
        sockaddr_in source{};
        source.sin_family = AF_INET;
        source.sin_addr.s_addr = htonl((127u << 24) | (1u << 16) | (next & 0xFFFEu) | 1u);
        const int on = 1;
        ::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
        const linger noLinger{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0 &&
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            return fd;
        error = errno;
        ::close(fd);
        ::usleep(kPauseUs);
    }
    std::fprintf(stderr, "connect to the answer server: %s\n", std::strerror(error));
    FUZZ_CHECK(!"the answer server takes a connection");
    return -1;
}

// Sends request on a new connection and reads until one whole response, the close or the
// guard time. A send cut short by the server's close is not an error: it refuses early.
Exchange exchange(std::uint16_t port, const std::string& request, bool raw) {
    Exchange result;
    const int fd = connectTo(port);
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    // A raw request may be incomplete: the end of input tells the server no more will come.
    if (raw)
        ::shutdown(fd, SHUT_WR);
    const int guardMs = raw ? kRawGuardMs : kAnswerGuardMs;
    qa::HttpResponseFramer framer;
    while (!framer.Complete()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, guardMs) <= 0) {
            result.timedOut = true;
            break;
        }
        char chunk[4096];
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            break;
        result.bytes.append(chunk, static_cast<std::size_t>(got));
        framer.Feed(std::string_view(chunk, static_cast<std::size_t>(got)));
    }
    result.complete = framer.Complete();
    ::close(fd);
    return result;
}

// Line-break bytes outside tags: the IRC bot would turn them into " " or " ,".
bool BreaksOutsideTags(std::string_view page) {
    bool inTag = false;
    for (char c : page.substr(std::min(page.find('<'), page.size()))) {
        if (inTag || c == '<') {
            inTag = c != '>';
        } else if (c == '\r' || c == '\n') {
            return true;
        }
    }
    return false;
}

bool KnownStatus(int status) {
    for (int known : {200, 400, 404, 405, 413, 414, 417, 431, 500, 501, 505}) {
        if (status == known)
            return true;
    }
    return false;
}

} // namespace

// The service answers from its knowledge, loaded before the first request as it is on start.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::LoadServiceKnowledge("fuzz_answerd_roundtrip");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsView(data, size);
    const bool raw = !input.empty() && input.front() >= 'A' && input.front() <= 'Z';
    std::string request;
    std::string target;
    if (raw) {
        request.assign(input);
    } else {
        const qa::QaEndpoint endpoint{"127.0.0.1", 8080};
        const std::string encoded = qa::EncodeQuery(input);
        const auto built = qa::BuildQuestionRequest(encoded, endpoint, 1 << 20);
        FUZZ_CHECK(built.has_value());
        request = *built;
        target = std::string(qa::QA_SERVICE_PATH) + "?" + qa::QA_QUERY_KEY + "=" + encoded;
    }

    std::minstd_rand rng = fuzz::RngFor(input);
    for (const auto framing :
         {answerd::BodyFraming::ContentLength, answerd::BodyFraming::Chunked}) {
        Exchange got = exchange(server(framing).Port(), request, raw);
        if (!raw && !got.complete) {
            // The program's own request is always answered, with the page the service makes.
            // Closing it unanswered is a fault at once. Under this churn of hostile connections
            // one in tens of thousands is taken late by the server (the kernel counts listen
            // queue overflows meanwhile) while new ones are answered; that one is asked again,
            // and then the server must answer.
            FUZZ_CHECK(got.timedOut);
            std::fprintf(stderr, "late: %zu bytes after %d ms; asking again\n", got.bytes.size(),
                         kAnswerGuardMs);
            got = exchange(server(framing).Port(), request, false);
            FUZZ_CHECK(got.complete);
        }
        if (got.bytes.empty())
            continue; // closed or held without a reply: allowed for broken requests

        const fuzz::Framed framed = fuzz::FrameResponse(fuzz::SplitReads(got.bytes, 1023, rng));
        FUZZ_CHECK(framed.complete == got.complete);
        if (!got.complete)
            continue; // a raw request given up on half-way through the reply
        FUZZ_CHECK(!framed.malformed);
        FUZZ_CHECK(KnownStatus(framed.status));
        const std::size_t header = fuzz::HeaderLength(framed.text);
        FUZZ_CHECK(header != std::string::npos);
        const std::string_view body = std::string_view(framed.text).substr(header);
        const bool ours = framed.text.find("charset=gbk\r\n") < header;
        if (ours && framed.status != 505) {
            const std::string_view tail = answerd::PageTail();
            FUZZ_CHECK(body.size() >= tail.size() &&
                       body.compare(body.size() - tail.size(), tail.size(), tail) == 0);
            FUZZ_CHECK(!BreaksOutsideTags(body));
        }
        if (!raw) {
            const answerd::HttpResponse expected =
                answerd::Respond(answerd::HttpRequest{"GET", target, 1}, fuzz::FixedNow());
            FUZZ_CHECK(framed.status == expected.status);
            FUZZ_CHECK(body == expected.body);
        }

        // The browser window: the page loses its tail and its back-link item.
        qa::BrowserPageBuilder builder;
        qa::AnswerExtractor extractor;
        std::string answer;
        for (const std::string& piece : framed.pieces) {
            builder.Append(piece);
            answer += extractor.Feed(piece);
        }
        const std::string page = qa::FinishBrowserPage(builder.TakePage());
        if (ours && framed.status == 200 && body.find('\0') == std::string::npos) {
            FUZZ_CHECK(page.find(qa::QA_BACKLINK_ITEM) == std::string::npos);
            FUZZ_CHECK(page.find(answerd::PageTail()) == std::string::npos);
        }
        FUZZ_CHECK(answer.find_first_of("\r\n\t<") == std::string::npos);
    }
    return 0;
}
