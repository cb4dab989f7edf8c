// The ornex-answerd executable itself: its start line, a request, SIGTERM, its version, and
// where it finds its data.
#include "LoopbackClient.h"
#include "core/QaWire.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace answerd {
namespace {

// The defaults mean that nothing was started. A test that gets a pid waits for it with exitStatus
// and closes out with fclose, or the child stays behind as a zombie.
struct Child {
    pid_t pid = -1;
    FILE* out = nullptr;
};

using Environment = std::vector<std::pair<std::string, const char*>>;

// In a child before exec: each variable set, or removed where its value is nullptr.
void applyEnvironment(const Environment& env) {
    // Runs after fork, so the changes reach the new program only and leave the test process's own
    // environment as it was.
    for (const auto& [name, value] : env) {
        if (value)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
    }
}

// Starts program with args and env; its stdout (and its stderr too, with bothOutputs) is
// read from the pipe whose end is returned. {-1, -1} when it cannot be started.
std::pair<pid_t, int> startChild(const std::string& program, std::vector<std::string> args,
                                 const Environment& env, bool bothOutputs) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {-1, -1};
    const pid_t pid = ::fork();
    // The child points its output at the pipe first and then closes both original descriptors; the
    // duplicates stay open. If execv fails, the child leaves with 127, so the parent still gets a
    // valid pid and sees the failure only as an exit status.
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        if (bothOutputs)
            ::dup2(pipeFds[1], STDERR_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        applyEnvironment(env);
        std::vector<char*> argv;
        // The program name is inserted before the pointers are taken, because growing the vector
        // could move the strings and leave argv pointing at the old ones.
        args.insert(args.begin(), program);
        for (std::string& arg : args)
            argv.push_back(arg.data());
        // execv finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent's copy of the write end is closed by now. If it were open, a read would wait for
    // ever after the child ended instead of reporting end of file.
    return {pid, pipeFds[0]};
}

Child launchProgram(const std::string& program, std::vector<std::string> args,
                    const Environment& env = {}) {
    // stderr is not captured here, so the program's messages appear in the test's own output.
    const auto [pid, fd] = startChild(program, std::move(args), env, false);
    if (pid < 0)
        return {};
    // The stream takes over the descriptor, so fclose on it is the only close needed.
    return {pid, ::fdopen(fd, "r")};
}

Child launch(std::vector<std::string> args) {
    return launchProgram(ORNEX_ANSWERD_BINARY, std::move(args));
}

// Blocks until the child ends and reaps it, so it works once for each pid. A child killed by a
// signal gives -1, not 0; a test that sends SIGTERM and expects 0 therefore proves that the
// program handled it.
int exitStatus(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The port of the start line "ornex-answerd listening on 127.0.0.1:PORT\n"; 0 if it is not
// exactly that.
std::uint16_t readStartLine(FILE* out) {
    char line[256] = {};
    // Waits until the program has written a line or closed its stdout, so callers need no sleep
    // before they connect.
    if (!std::fgets(line, sizeof line, out))
        return 0;
    const std::string start = line;
    const std::string expected = "ornex-answerd listening on 127.0.0.1:";
    if (start.compare(0, expected.size(), expected) != 0 || start.back() != '\n')
        return 0;
    // The newline is left out by the - 1: "...127.0.0.1:40321\n" gives "40321".
    const std::string digits = start.substr(expected.size(), start.size() - expected.size() - 1);
    // At most five digits, so stoi cannot overflow, and digits only, so it cannot stop half-way or
    // accept a sign.
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return static_cast<std::uint16_t>(std::stoi(digits));
}

TEST(AnswerdProcess, PrintsItsPortAnswersAndStopsOnSigterm) {
    // Port 0 lets the system choose a free one, so that test runs side by side do not collide; the
    // start line is how the test learns the number.
    Child child = launch({"--port", "0", "--chunked"});
    ASSERT_GT(child.pid, 0);
    const std::uint16_t port = readStartLine(child.out);
    ASSERT_NE(port, 0);

    const auto reply = test::getOnce(port, std::string(ornex::wire::QA_SERVICE_PATH) +
                                               "?query=what+is+the+capital+of+France%3F");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_TRUE(reply->chunked);
    EXPECT_NE(reply->body.find("Paris"), std::string::npos);

    // An idle kept-alive connection must not hold the shutdown up.
    test::LoopbackClient idle(port);
    ASSERT_TRUE(idle.connected());
    ::kill(child.pid, SIGTERM);
    // Waiting for the end comes before the check for end of file on stdout, so that any later line
    // would already be in the pipe.
    EXPECT_EQ(exitStatus(child.pid), 0);
    EXPECT_TRUE(idle.closedByServer());
    // Exactly one line on stdout.
    EXPECT_EQ(std::fgetc(child.out), EOF);
    std::fclose(child.out);
}

TEST(AnswerdProcess, StopsOnSigint) {
    Child child = launch({});
    ASSERT_GT(child.pid, 0);
    char line[256] = {};
    // The signal is sent only after the start line; sent earlier, it could end the process by its
    // default action before the program was ready for it.
    ASSERT_TRUE(std::fgets(line, sizeof line, child.out));
    ::kill(child.pid, SIGINT);
    EXPECT_EQ(exitStatus(child.pid), 0);
    std::fclose(child.out);
}

TEST(AnswerdProcess, APortInUseEndsItWithStatus1) {
    // SOCK_CLOEXEC keeps the socket out of the child, which would otherwise inherit it through
    // fork and exec.
    const int held = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port in the address is still 0, so bind picks a free one; getsockname below writes the
    // chosen number back into the same address.
    ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(::listen(held, 1), 0);
    ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&address), &size), 0);
    Child child = launch({"--port", std::to_string(ntohs(address.sin_port))});
    ASSERT_GT(child.pid, 0);
    EXPECT_EQ(exitStatus(child.pid), 1);
    EXPECT_EQ(std::fgetc(child.out), EOF); // no listening line
    std::fclose(child.out);
    ::close(held);
}

// name becomes the test's name, and args are what follows the program's own name.
struct BadArgumentsCase {
    const char* name;
    std::vector<std::string> args;
};

class AnswerdArguments : public testing::TestWithParam<BadArgumentsCase> {};

TEST_P(AnswerdArguments, AreRefusedWithStatus2) {
    Child child = launch(GetParam().args);
    ASSERT_GT(child.pid, 0);
    // 2 marks a wrong command line and is distinct from the 1 for a port in use, so a script can
    // tell them apart.
    EXPECT_EQ(exitStatus(child.pid), 2);
    std::fclose(child.out);
}

// The numbers lie just past or well outside what is taken: 65536 is the first value that does not
// fit a 16-bit port, and 0 threads or 0 seconds is refused rather than read as "no limit". "1s"
// starts with a digit, so the whole word must be checked and not just its beginning.
INSTANTIATE_TEST_SUITE_P(Table, AnswerdArguments,
                         testing::Values(BadArgumentsCase{"UnknownOption", {"--verbose"}},
                                         BadArgumentsCase{"PortNotANumber", {"--port", "http"}},
                                         BadArgumentsCase{"PortTooLarge", {"--port", "65536"}},
                                         BadArgumentsCase{"PortMissing", {"--port"}},
                                         BadArgumentsCase{"NoThreads", {"--threads", "0"}},
                                         BadArgumentsCase{"TooManyThreads", {"--threads", "99"}},
                                         BadArgumentsCase{"NoIdleTime", {"--idle", "0"}},
                                         BadArgumentsCase{"IdleNotANumber", {"--idle", "1s"}}),
                         [](const testing::TestParamInfo<BadArgumentsCase>& info) {
                             return std::string(info.param.name);
                         });

// What the executable prints on stdout and stderr together, and its exit status.
struct Finished {
    int status = -1;
    std::string output;
};

Finished runToEnd(const std::string& program, std::vector<std::string> args,
                  const Environment& env = {}) {
    const auto [pid, fd] = startChild(program, std::move(args), env, true);
    if (pid < 0)
        return {};
    Finished done;
    char buffer[4096];
    ssize_t got = 0;
    // The output is read to its end before the exit status is asked for. The other way round, a
    // child that filled the pipe would block in its write and never exit.
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        done.output.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    done.status = exitStatus(pid);
    return done;
}

TEST(AnswerdProcess, PrintsItsVersion) {
    const Finished done = runToEnd(ORNEX_ANSWERD_BINARY, {"--version"});
    EXPECT_EQ(done.status, 0);
    // The literals join at compile time. The comparison is exact and covers stderr too, so a stray
    // warning would fail it.
    EXPECT_EQ(done.output, "ornex-answerd " ORNEX_VERSION "\n");
}

// A copy of the executable in a folder of its own, laid out as an install prefix (bin/ and
// share/ornex/) or with no data beside it at all.
class AnswerdDataFolder : public testing::Test {
protected:
    void SetUp() override {
        // Must be a writable array, since mkdtemp puts the chosen name in place of the X
        // characters.
        char name[] = "/tmp/answerd-data-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_root = name;
        ASSERT_EQ(::mkdir((m_root + "/bin").c_str(), 0700), 0);
        m_program = m_root + "/bin/ornex-answerd";
        // A real copy rather than a link, so that the program's own file lies in this folder and
        // not in the build folder.
        std::ifstream from(ORNEX_ANSWERD_BINARY, std::ios::binary);
        std::ofstream to(m_program, std::ios::binary);
        to << from.rdbuf();
        // Closed before the program is run: this flushes the last bytes, and Linux refuses to
        // execute a file that is still open for writing.
        to.close();
        ASSERT_EQ(::chmod(m_program.c_str(), 0700), 0);
    }
    void TearDown() override {
        // rm removes the links that installData made without following them, so the real data
        // files stay.
        const std::string remove = "rm -rf '" + m_root + "'";
        EXPECT_EQ(std::system(remove.c_str()), 0);
    }
    // Called only by the test that needs data; the others rely on there being none beside the
    // program.
    void installData() {
        const std::string share = m_root + "/share";
        ASSERT_EQ(::mkdir(share.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((share + "/ornex").c_str(), 0700), 0);
        for (const char* file : {"countries.tsv", "country-areas.tsv", "planets.tsv",
                                 "substances.tsv", "us-states.tsv"})
            ASSERT_EQ(::symlink((std::string(ORNEX_DATA_DIR) + "/" + file).c_str(),
                                (share + "/ornex/" + file).c_str()),
                      0);
    }
    std::string m_root;
    std::string m_program;
};

TEST_F(AnswerdDataFolder, AnInstalledCopyFindsShareOrnexBesideItsBin) {
    installData();
    // The variable is removed so that a value set for the test run cannot lead the program to
    // another folder and hide a failed search beside bin/.
    Child child = launchProgram(m_program, {"--port", "0"}, {{"ORNEX_DATA_DIR", nullptr}});
    ASSERT_GT(child.pid, 0);
    EXPECT_NE(readStartLine(child.out), 0);
    ::kill(child.pid, SIGTERM);
    EXPECT_EQ(exitStatus(child.pid), 0);
    std::fclose(child.out);
}

TEST_F(AnswerdDataFolder, TheEnvironmentNamesTheFolder) {
    // The quoted name is the environment variable, the second a macro with the data folder's path.
    // No data was installed beside the copy, so a start line shows that the variable was used.
    Child child = launchProgram(m_program, {"--port", "0"}, {{"ORNEX_DATA_DIR", ORNEX_DATA_DIR}});
    ASSERT_GT(child.pid, 0);
    EXPECT_NE(readStartLine(child.out), 0);
    ::kill(child.pid, SIGTERM);
    EXPECT_EQ(exitStatus(child.pid), 0);
    std::fclose(child.out);
}

TEST_F(AnswerdDataFolder, WithoutDataItNamesEveryFolderItLookedIn) {
    // The variable names a folder that does not exist, and the folders beside the program were
    // never made, so the search has to go through all three. The message may be on stderr, hence
    // runToEnd, which captures both outputs.
    const Finished done =
        runToEnd(m_program, {"--port", "0"}, {{"ORNEX_DATA_DIR", "/nonexistent/ornex-data"}});
    EXPECT_EQ(done.status, 1);
    for (const std::string& folder :
         {std::string("/nonexistent/ornex-data"), m_root + "/ornex-data", m_root + "/share/ornex"})
        EXPECT_NE(done.output.find(folder), std::string::npos) << done.output;
}

// One running ornex-answerd for a whole suite of hostile clients.
class AnswerdUnderAttack : public testing::Test {
protected:
    // Runs once for a suite, not for each test, and a class derived from this one forms a suite
    // with a process of its own. A failed start leaves s_port at 0, which SetUp reports in each
    // test.
    static void SetUpTestSuite() {
        s_child = launch({"--port", "0"});
        s_port = s_child.out ? readStartLine(s_child.out) : 0;
    }
    static void TearDownTestSuite() {
        // The guard matters: with no child the pid is -1, and kill(-1, SIGTERM) would signal every
        // process the user may signal.
        if (s_child.pid > 0) {
            ::kill(s_child.pid, SIGTERM);
            s_exit = exitStatus(s_child.pid);
        }
        if (s_child.out)
            std::fclose(s_child.out);
    }
    void SetUp() override { ASSERT_NE(s_port, 0); }

    // Someone else asks meanwhile, on a connection of their own, and is answered.
    static void expectOthersAnswered() {
        const auto reply = test::getOnce(s_port, std::string(ornex::wire::QA_SERVICE_PATH) +
                                                     "?query=what+is+the+capital+of+Japan%3F");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_NE(reply->body.find("Tokyo"), std::string::npos);
    }

    // Static because gtest makes a new fixture object for each test, while the process has to
    // outlive them all.
    static Child s_child;
    static std::uint16_t s_port;
    static int s_exit;
};

Child AnswerdUnderAttack::s_child;
std::uint16_t AnswerdUnderAttack::s_port = 0;
int AnswerdUnderAttack::s_exit = -1;

struct HostileCase {
    const char* name;
    std::string bytes;
    int status; // the error page expected; 0: none (closed, or held until its idle timeout)
};

class HostileRequest : public AnswerdUnderAttack,
                       public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileRequest, GetsAnErrorPageOrACloseAndOthersAreStillAnswered) {
    test::LoopbackClient client(s_port);
    ASSERT_TRUE(client.connected());
    client.send(GetParam().bytes); // may fail half-way once the server has closed
    // With status 0 the test does not wait for a reply or a close, as the connection might be held
    // for the whole idle time; it only asks that others are served.
    if (GetParam().status != 0) {
        const auto reply = client.readReply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, GetParam().status);
        EXPECT_FALSE(reply->body.empty());
    }
    expectOthersAnswered();
}

std::string ask(const std::string& encoded) {
    return std::string("GET ") + ornex::wire::QA_SERVICE_PATH + "?query=" + encoded +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// Sizes are chosen so that different limits are hit. "OneMegabyteLine" has no line end at all, so
// the server must refuse it with 414 without waiting for one. "NulInMethod" gives its length, 27,
// to keep the bytes after the NUL; its method is not GET, hence 405. The 5000 short header lines
// run from "X-0: y" to "X-4999: y" and add up to 53890 bytes with their line ends, although no
// single line is long.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileRequest,
    testing::Values(HostileCase{"QueryOver8KiB", ask(std::string(9000, 'x')), 414},
                    HostileCase{"QueryOf40KiB", ask(std::string(40000, 'x')), 414},
                    HostileCase{"OneMegabyteLine", std::string(1 << 20, 'G'), 414},
                    HostileCase{"BadPercentEncoding", ask("what+is+100%g"), 400},
                    HostileCase{"BadGbk", ask("%FE%20%81"), 400},
                    HostileCase{"EncodedNul", ask("capital%00of+France"), 400},
                    HostileCase{"NulBytesOnly", std::string(4096, '\0') + "\r\n\r\n", 0},
                    HostileCase{"NulInMethod",
                                std::string("G\0T / HTTP/1.1\r\nHost: a\r\n\r\n", 27), 405},
                    HostileCase{"ManyHeaderLines",
                                "GET / HTTP/1.1\r\n" +
                                    [] {
                                        std::string lines;
                                        for (int i = 0; i < 5000; ++i)
                                            lines += "X-" + std::to_string(i) + ": y\r\n";
                                        return lines;
                                    }() +
                                    "\r\n",
                                431}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// Kilobytes of resident memory of a process.
long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // stol skips the blanks after the colon and stops before the unit: "VmRSS:   5124 kB"
        // gives 5124. When the process is gone or the line is missing, the result is -1.
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

TEST_F(AnswerdUnderAttack, TenThousandIdleConnectionsDoNotShutOthersOut) {
    constexpr int kHeld = 10000;
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    // The 200 spare descriptors are for what the test process has open besides the held
    // connections. Only the hard limit counts here, since the soft one can be raised up to it.
    if (files.rlim_max < kHeld + 200)
        GTEST_SKIP() << "the descriptor limit (" << files.rlim_max << ") is below " << kHeld;
    const rlim_t before = files.rlim_cur;
    files.rlim_cur = files.rlim_max;
    // This raises the limit of the test process only. The service was started earlier and keeps
    // the limit it had then, so it has to cope with the load by its own means.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &files), 0);

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(s_port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<int> held;
    held.reserve(kHeld);
    // connect succeeds once the kernel has completed the handshake, so these connections may still
    // be waiting in the listener's queue rather than be accepted.
    for (int i = 0; i < kHeld; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        held.push_back(fd);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << i;
        // Every tenth sends half a request and stops, the rest send nothing.
        if (i % 10 == 0)
            ::send(fd, "GET /proj", 9, MSG_NOSIGNAL);
    }
    expectOthersAnswered();
    // The memory figure is printed for the reader and not checked, as it depends on the machine.
    const long kib = residentKiB(s_child.pid);
    std::printf("[ figure ] %d idle connections held, service resident %ld KiB\n", kHeld, kib);
    for (int fd : held)
        ::close(fd);
    // Asked again after the mass close, because the service now has thousands of ended connections
    // to clear away while it answers.
    expectOthersAnswered();
    files.rlim_cur = before;
    ::setrlimit(RLIMIT_NOFILE, &files);
}

} // namespace
} // namespace answerd
