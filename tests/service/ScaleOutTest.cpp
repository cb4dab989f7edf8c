// Several ornex-answerd instances behind nginx, as deploy/start-cluster.sh starts them: every
// question is answered through nginx, also while one instance is killed on the way.
#include "LoopbackClient.h"
#include "core/QaWire.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace answerd {
namespace {

// A port nothing listens on at the moment.
std::uint16_t freePort() {
    // The port in the zeroed address is 0, which makes the kernel choose a free one at bind;
    // getsockname then reads it back. The socket is closed again so that nginx can bind the
    // number.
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

// Signal 0 delivers nothing and only checks the pid. A process that has ended but was not yet
// waited for still counts as existing.
bool processExists(pid_t pid) {
    return ::kill(pid, 0) == 0;
}

// Runs the start script as a child process and learns the pids and the port from its output. The
// constructor returns at the nginx line or at the end of the output; port() is still 0 if no nginx
// line came.
class Cluster {
public:
    Cluster(int instances, std::uint16_t port) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return;
        m_pid = ::fork();
        // In the child, standard output becomes the pipe. If bash cannot be started, _exit ends
        // the child at once; otherwise a second copy of the test program would go on from here.
        if (m_pid == 0) {
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            ::setenv("ORNEX_ANSWERD", ORNEX_ANSWERD_BINARY, 1);
            const std::string n = std::to_string(instances);
            const std::string p = std::to_string(port);
            ::execl("/bin/bash", "bash", ORNEX_SOURCE_DIR "/deploy/start-cluster.sh", "-n",
                    n.c_str(), "-p", p.c_str(), "-w", "2", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        // The parent has closed its own write end first, so fgets can see the end of the output
        // when the script fails early, instead of waiting forever.
        m_out = ::fdopen(pipeFds[0], "r");
        char line[256];
        while (m_out && std::fgets(line, sizeof line, m_out)) {
            int pid = 0;
            char address[128] = {};
            unsigned listening = 0;
            if (std::sscanf(line, "instance %d %127s", &pid, address) == 2)
                m_instances.push_back(pid);
            else if (std::sscanf(line, "nginx %d listening on 127.0.0.1:%u", &pid, &listening) ==
                     2) {
                m_nginx = pid;
                m_port = static_cast<std::uint16_t>(listening);
                // The script goes on running, so another fgets could block. Instances must
                // therefore be printed before the nginx line to be recorded.
                break;
            }
        }
    }
    ~Cluster() { stop(); }

    // Stops the script, which stops nginx and the instances; its exit status.
    int stop() {
        // Makes a second call harmless: the destructor after an explicit stop() only gets the kept
        // status. It also covers a failed fork, where kill with pid -1 would signal every process
        // the user may signal.
        if (m_pid <= 0)
            return m_status;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        // The pipe is closed only after the script has ended, so the script can still write while
        // it shuts down.
        if (m_out)
            std::fclose(m_out);
        m_out = nullptr;
        // An exit status of 0 needs the script to handle SIGTERM and exit by itself; death by the
        // signal gives -1.
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return m_status;
    }

    std::uint16_t port() const { return m_port; }
    const std::vector<pid_t>& instances() const { return m_instances; }
    pid_t nginx() const { return m_nginx; }

private:
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
    std::vector<pid_t> m_instances;
    pid_t m_nginx = -1;
    std::uint16_t m_port = 0;
    int m_status = -1;
};

struct Question {
    const char* encoded;
    const char* answer;
};

const Question kQuestions[] = {
    {"what+is+the+capital+of+France%3F", "Paris"},
    {"capital+of+japan", "Tokyo"},
    {"what+is+12+*+7", "84"},
    {"capital+of+peru", "Lima"},
};

TEST(ScaleOut, NoQuestionIsLostWhenAnInstanceIsKilledOnTheWay) {
    ASSERT_EQ(::access("/usr/sbin/nginx", X_OK), 0) << "nginx is not installed";
    Cluster cluster(3, freePort());
    ASSERT_NE(cluster.port(), 0) << "the cluster did not start";
    ASSERT_EQ(cluster.instances().size(), 3u);

    // Four users ask at once, each question on a new connection, as the program asks; the
    // first instance is killed once a quarter of the questions are answered.
    constexpr int kUsers = 4;
    // 4 users with 100 questions each make 400, so the kill comes once 100 are done.
    constexpr int kEach = 100;
    std::atomic<int> answered{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> users;
    for (int user = 0; user < kUsers; ++user) {
        users.emplace_back([&, user] {
            for (int i = 0; i < kEach; ++i) {
                // Users start at different questions: user 2 at i = 5 takes 7 % 4 = 3, the capital
                // of Peru.
                const Question& q = kQuestions[(user + i) % std::size(kQuestions)];
                const auto reply =
                    test::getOnce(cluster.port(), std::string(ornex::wire::QA_SERVICE_PATH) +
                                                      "?query=" + q.encoded);
                // Each turn raises exactly one of the two counters, and a missing reply counts as
                // wrong. The wait below relies on this sum.
                if (reply && reply->status == 200 &&
                    reply->body.find(q.answer) != std::string::npos)
                    ++answered;
                else
                    ++wrong;
            }
        });
    }
    // Counts wrong replies as well, so the wait also ends when questions fail.
    while (answered + wrong < kUsers * kEach / 4)
        std::this_thread::yield();
    const pid_t victim = cluster.instances().front();
    ASSERT_EQ(::kill(victim, SIGKILL), 0);
    for (std::thread& user : users)
        user.join();
    EXPECT_EQ(answered, kUsers * kEach);
    EXPECT_EQ(wrong, 0);

    // Stopping the script stops nginx and every instance left.
    const std::vector<pid_t> started = cluster.instances();
    const pid_t nginx = cluster.nginx();
    // stop() waits for the script, so the checks below see the state it left. The list still holds
    // the killed instance, which must be gone too.
    EXPECT_EQ(cluster.stop(), 0);
    EXPECT_FALSE(processExists(nginx));
    for (pid_t pid : started)
        EXPECT_FALSE(processExists(pid)) << pid;
}

} // namespace
} // namespace answerd
