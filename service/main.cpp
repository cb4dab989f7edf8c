// ornex-answerd: the local answer service for ORNEX, for offline use and for tests.
#include "AnswerServer.h"
#include "DataFolder.h"
#include "KnowledgeBase.h"
#include "core/DataFolders.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// The caller picks the stream: a requested --help goes to stdout with exit code 0, while an
// unknown argument sends the same text to stderr with exit code 2.
void PrintUsage(std::FILE* to) {
    std::fputs("usage: ornex-answerd [--host 127.0.0.1] [--port N] [--threads N] [--chunked] "
               "[--data DIR]\n"
               "  --host ADDRESS  address to listen on (default 127.0.0.1, loopback)\n"
               "  --port N        TCP port, 0 picks a free one (default 0)\n"
               "  --threads N     worker threads, 1 to 16 (default 4, or the cores if fewer)\n"
               "  --idle SECONDS  close a connection silent this long (default 15)\n"
               "  --chunked       send answer pages with chunked transfer coding\n"
               "  --data DIR      the data folder (default: $ORNEX_DATA_DIR, the build tree's,\n"
               "                  or share/ornex beside the program's bin/)\n"
               "  --version       print the version and exit\n"
               "On start prints \"ornex-answerd listening on HOST:PORT\"; stops on SIGTERM or "
               "SIGINT.\n",
               to);
}

// Takes a whole decimal number from 0 to 65535; port is written only on success, so a refused text
// leaves the earlier value in place.
bool ParsePort(const char* text, std::uint16_t& port) {
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would otherwise refuse a
    // good number.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // An empty text stops at its start (end == text) and "80x" stops at the "x", so both are
    // refused; "65536" parses but is out of range.
    if (errno != 0 || end == text || *end != '\0' || value < 0 || value > 65535)
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

// A whole number from 1 to max.
bool ParseCount(const char* text, unsigned max, unsigned& count) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 1 || value > static_cast<long>(max))
        return false;
    count = static_cast<unsigned>(value);
    return true;
}

// Every connection is a descriptor: take all the system allows this process.
void RaiseFileLimit() {
    rlimit files{};
    // Raising the soft limit up to the hard one needs no privilege. A failure is ignored: the
    // service then runs with the limit it was given.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

} // namespace

// Exit codes: 2 for a bad command line, 1 when the data or the server cannot be brought up, 0
// after a normal stop, --help or --version.
int main(int argc, char** argv) {
    answerd::ServerOptions options;
    answerd::KnowledgeOptions knowledge;
    // An option that takes a value matches only if another argument follows. A trailing "--port"
    // therefore falls through to the last branch and is reported as unknown.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--host" && i + 1 < argc) {
            options.host = argv[++i];
        } else if (arg == "--port" && i + 1 < argc) {
            // The increment steps onto the value, so argv[i] in the message below is the refused
            // text, not the option's name.
            if (!ParsePort(argv[++i], options.port)) {
                std::fprintf(stderr, "ornex-answerd: bad port: %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--data" && i + 1 < argc) {
            knowledge.dataDir = argv[++i];
        } else if (arg == "--threads" && i + 1 < argc) {
            if (!ParseCount(argv[++i], ornex::limits::kAnswerdMaxThreads, options.threads)) {
                std::fprintf(stderr, "ornex-answerd: bad thread count: %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--idle" && i + 1 < argc) {
            unsigned seconds = 0;
            // One second to one hour; 0 is refused, so the timeout cannot be switched off this
            // way.
            if (!ParseCount(argv[++i], 3600, seconds)) {
                std::fprintf(stderr, "ornex-answerd: bad idle time: %s\n", argv[i]);
                return 2;
            }
            options.idleTimeout = std::chrono::seconds(seconds);
        } else if (arg == "--chunked") {
            options.framing = answerd::BodyFraming::Chunked;
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("ornex-answerd %s\n", ORNEX_VERSION);
            return 0;
        } else {
            std::fprintf(stderr, "ornex-answerd: unknown argument: %s\n", arg.c_str());
            PrintUsage(stderr);
            return 2;
        }
    }

    // The signals are taken by sigwait below; blocking them first keeps every server thread,
    // which inherits this mask, from being interrupted by them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then fails with EPIPE instead of ending the
    // whole process.
    std::signal(SIGPIPE, SIG_IGN);

    // The search runs only when --data gave no folder; a folder named there is used as it is.
    if (knowledge.dataDir.empty()) {
        // The program's own path, not argv[0], which may be a bare name found through PATH.
        char self[4096] = {};
        // readlink adds no terminator, so the string is built from the returned length; if the
        // call fails, argv[0] stands in.
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        const char* envDir = std::getenv(ornex::data::kDataDirEnv);
        std::vector<std::string> tried;
        knowledge.dataDir = answerd::FindDataFolder(
            length > 0 ? std::string(self, length) : argv[0], envDir ? envDir : "", tried);
        if (knowledge.dataDir.empty()) {
            std::fprintf(stderr, "ornex-answerd: no data folder (countries.tsv): looked in %s\n",
                         ornex::data::DescribeFolders(tried).c_str());
            return 1;
        }
    }

    // All knowledge is read before the first connection is taken, so no question waits on it.
    std::string error;
    if (!answerd::LoadKnowledge(knowledge, error)) {
        std::fprintf(stderr, "ornex-answerd: %s\n", error.c_str());
        return 1;
    }

    RaiseFileLimit();
    answerd::AnswerServer server(options);
    if (!server.Start(error)) {
        std::fprintf(stderr, "ornex-answerd: %s\n", error.c_str());
        return 1;
    }
    const bool ipv6 = options.host.find(':') != std::string::npos;
    // The port comes from the server, not the options, since port 0 means the system chose one. An
    // IPv6 host is bracketed to keep its colons apart from the port's: "::1" on 8080 prints as
    // [::1]:8080.
    std::printf("ornex-answerd listening on %s%s%s:%u\n", ipv6 ? "[" : "", options.host.c_str(),
                ipv6 ? "]" : "", static_cast<unsigned>(server.Port()));
    // Stdout into a pipe is fully buffered, so without the flush a parent process waiting for this
    // line would not see it.
    std::fflush(stdout);

    int received = 0;
    // The main thread sleeps here until SIGTERM or SIGINT; either one leads to the same orderly
    // stop.
    sigwait(&stopSignals, &received);
    server.Stop();
    return 0;
}
