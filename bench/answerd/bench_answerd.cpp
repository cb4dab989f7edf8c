// ornex-answerd under load, as the program asks it (a new connection per question, the
// program's own request), with mixed questions:
//   one instance, 64 connections: answers per second and latency, against what Debian's nginx
//   serves for a static page of the same size in the same run (the floor);
//   nginx in front of several instances, against the direct figure, and with one instance
//   killed half-way through (no question may be lost);
//   start to first answer, and resident memory after the load.
// Options: --seconds N (each load run, default 5), --connections N (default 64),
// --instances N (behind nginx, default 4), --threads N (load generator threads, default 4),
// --service-threads N (worker threads of the single instance; default the service's own).
#include "LoadGenerator.h"
#include "core/QaWire.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The queries below are already URL-encoded, since they are pasted into the request line as they
// stand.
constexpr const char* kPath = ornex::wire::QA_SERVICE_PATH;

// Everyday questions of the kinds the service answers, and some it does not.
const char* const kQuestions[] = {
    "what+is+the+capital+of+France%3F",
    "capital+of+japan",
    "what+is+12+*+7",
    "what+is+the+symbol+of+gold",
    "how+many+planets+are+there",
    "what+is+the+atomic+number+of+iron",
    "what+is+a+harp",
    "who+was+Isaac+Newton",
    "where+is+Lyon",
    "population+of+Tokyo",
    "how+many+meters+in+a+yard",
    "what+is+the+currency+of+Japan",
    "distance+between+Paris+and+London",
    "what+weekday+was+1+May+1990",
    "Sydney+local+time",
    "%B1%B1%BE%A9%CA%C7%C4%C4%B9%FA%B5%C4%CA%D7%B6%BC",
    "what+is+the+meaning+of+life",
    "who+won+the+world+cup+in+1930",
};

// The first match wins, and a name given as the last argument has no value and is ignored. Given
// values are raised to at least 1, so "0" or a word becomes 1; the fallback is returned untouched,
// which lets main use 0 for "not given".
int intArg(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return std::max(1, std::atoi(argv[i + 1]));
    }
    return fallback;
}

// The port is part of the HOST header, so requests must be built anew for each server they go to.
// Keep-Alive lets the server hold the connection open, which is why the readers go by
// Content-Length instead of waiting for the close.
std::string programRequest(const std::string& target, std::uint16_t port) {
    return "GET " + target + " HTTP/1.1\r\nHOST:127.0.0.1:" + std::to_string(port) +
           "\r\nConnection: Keep-Alive\r\n\r\n";
}

// Port 0 in the bind makes the kernel pick a free port, and getsockname reads it back. The socket
// is closed before returning so that the server to be started can bind the port itself.
std::uint16_t freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A child process with its standard output on a pipe.
struct Child {
    // There is no destructor: a child runs on until stop is called, so each way out of main has to
    // stop the children it started.
    pid_t pid = -1;
    FILE* out = nullptr;

    static Child spawn(std::vector<std::string> args) {
        int fds[2];
        if (::pipe(fds) != 0)
            return {};
        Child child;
        child.pid = ::fork();
        if (child.pid == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            // The pointers refer to this process's own copy of args, which lasts until execv
            // replaces it. execv does not search PATH, so the first argument must be a path to the
            // program.
            std::vector<char*> argv;
            for (std::string& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        // The parent has closed its write end above; otherwise readLine would never see the end of
        // the output after the child exits.
        child.out = ::fdopen(fds[0], "r");
        return child;
    }
    // The line keeps its newline, so a blank line is "\n" and an empty string means end of output
    // or no pipe. The cluster start-up loop in main relies on this difference.
    std::string readLine() {
        char line[512];
        return out && std::fgets(line, sizeof line, out) ? std::string(line) : std::string();
    }
    // Waits until the child has really exited, so its port and CPU time are free for the next run.
    // The pid is reset afterwards, which makes a second call do nothing; kill with -1 would signal
    // every process this user may signal.
    void stop(int signal = SIGTERM) {
        if (pid <= 0)
            return;
        ::kill(pid, signal);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
        if (out)
            std::fclose(out);
        out = nullptr;
    }
};

std::uint16_t portOfLine(const std::string& line) {
    const std::size_t colon = line.rfind(':');
    return colon == std::string::npos
               ? 0
               : static_cast<std::uint16_t>(std::atoi(line.c_str() + colon + 1));
}

// One request on a new connection; the whole response, or empty.
std::string fetch(std::uint16_t port, const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
        ::shutdown(fd, SHUT_WR);
        char chunk[16384];
        ssize_t n;
        // Ends at the close or as soon as the announced length is there. With the blank line at
        // offset 120 and a Content-Length of 300, reading stops at 120 + 4 + 300 = 424 bytes. The
        // length must lie before the blank line, so the same words in a body do not count.
        while ((n = ::recv(fd, chunk, sizeof chunk, 0)) > 0) {
            reply.append(chunk, static_cast<std::size_t>(n));
            const std::size_t head = reply.find("\r\n\r\n");
            const std::size_t length = reply.find("Content-Length: ");
            if (head != std::string::npos && length != std::string::npos && length < head &&
                reply.size() >= head + 4 + std::stoul(reply.substr(length + 16)))
                break;
        }
    }
    ::close(fd);
    return reply;
}

std::string bodyOf(const std::string& reply) {
    const std::size_t head = reply.find("\r\n\r\n");
    return head == std::string::npos ? std::string() : reply.substr(head + 4);
}

// field includes its colon, as in "VmRSS:", and atol skips the blanks before the number. The
// process must still be running, since its /proc entry goes with it; -1 means the field or the
// entry was not found.
long statusKiB(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, std::strlen(field), field) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    }
    return -1;
}

// nginx serving prefix/html/ on port, as an ordinary process.
Child startStaticNginx(const std::string& prefix, std::uint16_t port) {
    // The prefix must already hold html and tmp. The temporary paths are all set inside it so that
    // nginx does not need its system directories.
    const std::string conf = prefix + "/nginx.conf";
    std::ofstream(conf) << "worker_processes auto;\npid " << prefix << "/nginx.pid;\n"
                        << "events { worker_connections 8192; }\n"
                        << "http { access_log off; client_body_temp_path " << prefix
                        << "/tmp; proxy_temp_path " << prefix << "/tmp; fastcgi_temp_path "
                        << prefix << "/tmp; uwsgi_temp_path " << prefix << "/tmp; scgi_temp_path "
                        << prefix << "/tmp;\n"
                        << "  server { listen 127.0.0.1:" << port << " backlog=4096; root "
                        << prefix << "/html;\n"
                        << "    location / { default_type \"text/html; charset=gbk\"; } } }\n";
    // With "daemon off;" nginx stays in the foreground, so the pid from fork is the master process
    // and stop can signal it and wait for it.
    return Child::spawn({"/usr/sbin/nginx", "-p", prefix, "-e", prefix + "/error.log", "-c", conf,
                         "-g", "daemon off;"});
}

// Tries up to 500 times with 10 ms between, so about 5 s when connections are refused at once. Any
// reply will do, even an error status, because this asks only whether the server is listening.
bool waitForPort(std::uint16_t port) {
    for (int i = 0; i < 500; ++i) {
        if (!fetch(port, "GET / HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n").empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void printLoad(const char* name, const bench::LoadResult& r) {
    std::printf("%s: %.0f/s, p50 %.2f ms, p99 %.2f ms, max %.1f ms, %ld answered, %ld failed\n",
                name, r.perSecond, r.p50Ms, r.p99Ms, r.maxMs, r.answered, r.failed);
}

} // namespace

int main(int argc, char** argv) {
    // An ignored signal stays ignored across execv, so the children start with SIGPIPE ignored as
    // well.
    std::signal(SIGPIPE, SIG_IGN);
    const int seconds = intArg(argc, argv, "--seconds", 5);
    const int connections = intArg(argc, argv, "--connections", 64);
    const int instances = intArg(argc, argv, "--instances", 4);
    const int generatorThreads = intArg(argc, argv, "--threads", 4);
    const int serviceThreads = intArg(argc, argv, "--service-threads", 0);
    int status = 0;

    // Start to first answer.
    const Clock::time_point launched = Clock::now();
    // Port 0 leaves the choice to the service, which reports it in the first line it prints.
    std::vector<std::string> serviceArgs{ORNEX_ANSWERD_BINARY, "--host", "127.0.0.1", "--port",
                                         "0"};
    if (serviceThreads > 0) {
        serviceArgs.push_back("--threads");
        serviceArgs.push_back(std::to_string(serviceThreads));
    }
    Child service = Child::spawn(serviceArgs);
    // Blocks until the service prints its line, so the measured start includes process launch,
    // set-up and the first whole reply.
    const std::uint16_t port = portOfLine(service.readLine());
    std::string first;
    if (port != 0)
        first = fetch(port, programRequest(std::string(kPath) + "?query=" + kQuestions[0], port));
    const double startMs =
        std::chrono::duration<double, std::milli>(Clock::now() - launched).count();
    if (first.compare(0, 12, "HTTP/1.1 200") != 0) {
        std::fprintf(stderr, "ornex-answerd did not answer\n");
        service.stop();
        return 1;
    }
    std::printf("start to first answer: %.0f ms (target <= 1000 ms)\n", startMs);
    // A missed target sets the exit status but does not stop the run, so the remaining figures are
    // still printed.
    status |= startMs > 1000;

    std::vector<std::string> requests;
    std::size_t pageBytes = 0;
    for (const char* question : kQuestions) {
        const std::string target = std::string(kPath) + "?query=" + question;
        requests.push_back(programRequest(target, port));
        pageBytes += bodyOf(fetch(port, requests.back())).size();
    }
    // The mean in whole bytes: 9000 bytes over the 18 questions make a 500-byte page.
    pageBytes /= std::size(kQuestions);

    // The floor: nginx serving a static page of the answer pages' mean size.
    char prefixTemplate[] = "/tmp/ornex-bench-XXXXXX";
    // mkdtemp writes the chosen name into its argument, hence the writable array. It creates the
    // directory for the owner alone, which the chmod below opens up.
    const std::string prefix = ::mkdtemp(prefixTemplate);
    ::chmod(prefix.c_str(), 0755); // nginx workers run as another user when started by root
    ::mkdir((prefix + "/html").c_str(), 0755);
    ::mkdir((prefix + "/tmp").c_str(), 0755);
    std::string page = bodyOf(first);
    // Cuts the first answer, or pads it with spaces, to the mean size, so both servers send about
    // the same number of bytes per reply.
    page.resize(pageBytes, ' ');
    std::ofstream(prefix + "/html/answer.htm", std::ios::binary) << page;
    const std::uint16_t staticPort = freePort();
    Child staticNginx = startStaticNginx(prefix, staticPort);
    if (!waitForPort(staticPort)) {
        std::fprintf(stderr, "nginx did not start\n");
        status = 1;
    }

    bench::LoadOptions load;
    load.connections = connections;
    load.threads = generatorThreads;
    load.duration = std::chrono::seconds(seconds);

    // The same options serve every run, so port and requests have to be changed together.
    load.port = staticPort;
    load.requests = {programRequest("/answer.htm", staticPort)};
    const bench::LoadResult floor = bench::RunLoad(load);
    // SIGQUIT asks nginx for a graceful shutdown. It is gone before the service is measured and so
    // takes no CPU time from it.
    staticNginx.stop(SIGQUIT);

    load.port = port;
    load.requests = requests;
    const bench::LoadResult direct = bench::RunLoad(load);
    // Both figures have to be read before the service is stopped. VmHWM is the highest resident
    // size the process has reached, VmRSS the present one.
    const long rss = statusKiB(service.pid, "VmRSS:");
    const long peak = statusKiB(service.pid, "VmHWM:");
    service.stop();

    char name[160];
    std::snprintf(name, sizeof name, "one instance, %d connections, %zu-byte pages", connections,
                  pageBytes);
    printLoad(name, direct);
    printLoad("nginx static page of the same size (the floor)", floor);
    // If nginx answered nothing the ratio is 0, which misses the target below instead of dividing
    // by zero.
    const double ratio = floor.perSecond > 0 ? direct.perSecond / floor.perSecond : 0;
    std::printf("one instance against the floor: %.2fx (target >= 0.5x), p99 %.2f ms (target <= "
                "20 ms)\n",
                ratio, direct.p99Ms);
    status |= ratio < 0.5 || direct.p99Ms > 20 || direct.failed != 0;
    std::printf("resident memory after the load: %.1f MB, peak %.1f MB (target <= 150 MB)\n",
                rss / 1024.0, peak / 1024.0);
    status |= peak > 150 * 1024;

    // Several instances behind nginx, as deploy/start-cluster.sh runs them.
    const std::uint16_t proxyPort = freePort();
    Child cluster = Child::spawn({"/bin/bash", ORNEX_SOURCE_DIR "/deploy/start-cluster.sh", "-n",
                                  std::to_string(instances), "-p", std::to_string(proxyPort)});
    std::vector<pid_t> pids;
    std::string line;
    // The script's output is read up to its line starting with "nginx ", and each line such as
    // "instance 4321" on the way gives the pid 4321. An empty string means the output ended first,
    // so the cluster did not come up.
    while (!(line = cluster.readLine()).empty() && line.compare(0, 6, "nginx ") != 0) {
        if (line.compare(0, 9, "instance ") == 0)
            pids.push_back(static_cast<pid_t>(std::atoi(line.c_str() + 9)));
    }
    if (line.empty() || pids.empty()) {
        std::fprintf(stderr, "the cluster did not start\n");
        cluster.stop();
        return 1;
    }
    load.port = proxyPort;
    load.requests.clear();
    for (const char* question : kQuestions)
        load.requests.push_back(
            programRequest(std::string(kPath) + "?query=" + question, proxyPort));
    // This run comes before the one with the kill, so that it is measured with every instance in
    // place.
    const bench::LoadResult proxied = bench::RunLoad(load);
    // Runs on a generator thread while main waits inside RunLoad, so the captured pids outlive the
    // call. SIGKILL gives the instance no chance to finish its open requests.
    load.atHalfTime = [&] { ::kill(pids.front(), SIGKILL); };
    const bench::LoadResult killed = bench::RunLoad(load);
    cluster.stop();

    std::snprintf(name, sizeof name, "nginx in front of %d instances", instances);
    printLoad(name, proxied);
    const double proxiedRatio = direct.perSecond > 0 ? proxied.perSecond / direct.perSecond : 0;
    std::printf("behind nginx against one instance: %.2fx (target >= 0.8x)\n", proxiedRatio);
    std::snprintf(name, sizeof name, "one of %d instances killed half-way", instances);
    printLoad(name, killed);
    // A reply with a status other than 200 also counts as failed, so an error page from nginx is a
    // lost question too.
    std::printf("questions lost when an instance was killed: %ld (target 0)\n", killed.failed);
    status |= proxiedRatio < 0.8 || killed.failed != 0 || proxied.failed != 0;

    std::system(("rm -rf " + prefix).c_str());
    return status;
}
