#include "AnswerServer.h"

#include "AnswerService.h"
#include "HttpRequest.h"

#include <microhttpd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <netdb.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace answerd {

namespace {

// The raw target of one request, taken before the server decodes it in place; the query is
// decoded by the service itself, byte for byte.
struct RequestState {
    std::string target;
    bool headSeen = false;
    bool answered = false;
};

void* OnUri(void*, const char* uri, MHD_Connection*) {
    return new RequestState{uri ? uri : ""};
}

// Whether the request announces a body. An answer queued before the request is complete
// makes the server close the connection afterwards; that is right for a request with a body,
// which is refused without reading it, and wrong for a plain GET, which may keep it.
bool HasBody(MHD_Connection* connection) {
    const char* length =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    return (length && std::strcmp(length, "0") != 0) ||
           MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                       MHD_HTTP_HEADER_TRANSFER_ENCODING);
}

void OnCompleted(void*, MHD_Connection*, void** requestState, MHD_RequestTerminationCode) {
    delete static_cast<RequestState*>(*requestState);
    *requestState = nullptr;
}

ssize_t ReadChunk(void* body, std::uint64_t position, char* buffer, std::size_t room) {
    const std::string& text = *static_cast<const std::string*>(body);
    if (position >= text.size())
        return MHD_CONTENT_READER_END_OF_STREAM;
    const std::size_t count = std::min(
        {room, text.size() - static_cast<std::size_t>(position), limits::kAnswerdChunkBytes});
    std::memcpy(buffer, text.data() + position, count);
    return static_cast<ssize_t>(count);
}

void FreeChunked(void* body) {
    delete static_cast<std::string*>(body);
}

MHD_Response* MakeResponse(HttpResponse& reply, BodyFraming framing, int minorVersion) {
    MHD_Response* response = nullptr;
    // HTTP/1.0 clients know no chunked coding; they get the length.
    if (framing == BodyFraming::Chunked && minorVersion >= 1) {
        auto body = std::make_unique<std::string>(std::move(reply.body));
        response = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, limits::kAnswerdChunkBytes,
                                                     ReadChunk, body.get(), FreeChunked);
        if (response)
            body.release();
    } else {
        response = MHD_create_response_from_buffer(reply.body.size(), reply.body.data(),
                                                   MHD_RESPMEM_MUST_COPY);
    }
    if (!response)
        return nullptr;
    MHD_add_response_header(response, "Server", "ornex-answerd");
    for (const auto& [name, value] : reply.fields)
        MHD_add_response_header(response, name.c_str(), value.c_str());
    return response;
}

MHD_Result OnRequest(void* serverPtr, MHD_Connection* connection, const char* url,
                     const char* method, const char* version, const char*, std::size_t* uploadSize,
                     void** requestState) {
    const auto* server = static_cast<const AnswerServer*>(serverPtr);
    auto* state = static_cast<RequestState*>(*requestState);
    if (!state) {
        state = new RequestState{url ? url : ""};
        *requestState = state;
    }
    if (state->answered) {
        // A request body arriving after the answer was queued: dropped.
        *uploadSize = 0;
        return MHD_YES;
    }
    if (!state->headSeen) {
        state->headSeen = true;
        // A plain GET is answered at the next call, once the request is complete.
        if (std::strcmp(method, MHD_HTTP_METHOD_GET) == 0 && !HasBody(connection))
            return MHD_YES;
    }
    state->answered = true;

    HttpRequest request;
    request.method = method;
    request.target = std::move(state->target);
    request.minorVersion = std::strcmp(version, MHD_HTTP_VERSION_1_0) == 0 ? 0 : 1;
    HttpResponse reply = Respond(request, server->Now());
    MHD_Response* response = MakeResponse(reply, server->Options().framing, request.minorVersion);
    if (!response)
        return MHD_NO; // out of memory: the server closes the connection
    const MHD_Result queued =
        MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
    MHD_destroy_response(response);
    return queued;
}

// A listening socket on host:port, non-blocking, or -1 with the reason in error.
int ListenOn(const std::string& host, std::uint16_t port, bool& ipv6, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int resolved = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (resolved != 0) {
        error = "cannot resolve " + host + ": " + ::gai_strerror(resolved);
        return -1;
    }
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);
    error = "no address for " + host;
    for (addrinfo* address = found; address; address = address->ai_next) {
        const int fd =
            ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                     address->ai_protocol);
        if (fd < 0) {
            error = std::string("socket: ") + std::strerror(errno);
            continue;
        }
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd, address->ai_addr, address->ai_addrlen) != 0 ||
            ::listen(fd, limits::kAnswerdBacklog) != 0) {
            error = "cannot listen on " + host + ":" + service + ": " + std::strerror(errno);
            ::close(fd);
            continue;
        }
        ipv6 = address->ai_family == AF_INET6;
        error.clear();
        return fd;
    }
    return -1;
}

std::uint16_t BoundPort(int fd) {
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size) != 0)
        return 0;
    return bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                       : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
}

// As many connections as the descriptor limit leaves room for, at most wanted.
unsigned ConnectionRoom(unsigned wanted) {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
        return wanted;
    const rlim_t spare = limits::kAnswerdSpareFiles;
    const rlim_t room = files.rlim_cur > spare ? files.rlim_cur - spare : 1;
    return static_cast<unsigned>(std::min<rlim_t>(wanted, room));
}

} // namespace

AnswerServer::AnswerServer(ServerOptions options) : m_options(std::move(options)) {}

AnswerServer::~AnswerServer() {
    Stop();
}

std::tm AnswerServer::Now() const {
    if (m_options.clock)
        return m_options.clock();
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

bool AnswerServer::Start(std::string& error) {
    if (m_daemon) {
        error = "already started";
        return false;
    }
    bool ipv6 = false;
    const int fd = ListenOn(m_options.host, m_options.port, ipv6, error);
    if (fd < 0)
        return false;
    m_port = BoundPort(fd);

    const unsigned connections = std::max(1u, ConnectionRoom(m_options.maxConnections));
    unsigned threads = m_options.threads;
    if (threads == 0)
        threads =
            std::clamp(std::thread::hardware_concurrency(), 1u, limits::kAnswerdDefaultThreads);
    // Each worker takes its share of the connections; every share must hold at least one.
    threads = std::min(threads, connections);

    unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD;
    if (ipv6)
        flags |= MHD_USE_IPv6;
    m_daemon = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &OnRequest, this, MHD_OPTION_LISTEN_SOCKET, fd,
        MHD_OPTION_THREAD_POOL_SIZE, threads, MHD_OPTION_CONNECTION_LIMIT, connections,
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(m_options.idleTimeout.count()),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, limits::kAnswerdConnectionMemory,
        // HTTP/1.1 requests without a Host field are refused, as the protocol asks.
        MHD_OPTION_STRICT_FOR_CLIENT, 1, MHD_OPTION_URI_LOG_CALLBACK, &OnUri, nullptr,
        MHD_OPTION_NOTIFY_COMPLETED, &OnCompleted, nullptr, MHD_OPTION_END);
    if (!m_daemon) {
        ::close(fd);
        error = "the HTTP server did not start (" + std::to_string(threads) + " threads, " +
                std::to_string(connections) + " connections)";
        return false;
    }
    m_threads = threads;
    return true;
}

void AnswerServer::Stop() {
    if (!m_daemon)
        return;
    // Closes the listener and every connection, then joins the worker threads.
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
}

} // namespace answerd
