// The ornex-answerd executable itself: its start line, a request, and SIGTERM.
#include "LoopbackClient.h"
#include "QaSettings.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace answerd {
namespace {

struct Child {
    pid_t pid = -1;
    FILE* out = nullptr;
};

Child launch(std::vector<std::string> args) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        std::vector<char*> argv;
        args.insert(args.begin(), ORNEX_ANSWERD_BINARY);
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(ORNEX_ANSWERD_BINARY, argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    return {pid, ::fdopen(pipeFds[0], "r")};
}

int exitStatus(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(AnswerdProcess, PrintsItsPortAnswersAndStopsOnSigterm) {
    Child child = launch({"--port", "0", "--chunked"});
    ASSERT_GT(child.pid, 0);
    char line[256] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, child.out));
    const std::string start = line;
    const std::string expected = "ornex-answerd listening on 127.0.0.1:";
    ASSERT_EQ(start.compare(0, expected.size(), expected), 0) << start;
    ASSERT_EQ(start.back(), '\n') << start;
    const std::string digits = start.substr(expected.size(), start.size() - expected.size() - 1);
    ASSERT_FALSE(digits.empty());
    ASSERT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << start;
    const auto port = static_cast<std::uint16_t>(std::stoi(digits));

    const auto reply = test::getOnce(port, std::string(qa::QA_SERVICE_PATH) +
                                               "?query=what+is+the+capital+of+France%3F");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_TRUE(reply->chunked);
    EXPECT_NE(reply->body.find("Paris"), std::string::npos);

    // An idle kept-alive connection must not hold the shutdown up.
    test::LoopbackClient idle(port);
    ASSERT_TRUE(idle.connected());
    ::kill(child.pid, SIGTERM);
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
    ASSERT_TRUE(std::fgets(line, sizeof line, child.out));
    ::kill(child.pid, SIGINT);
    EXPECT_EQ(exitStatus(child.pid), 0);
    std::fclose(child.out);
}

struct BadArgumentsCase {
    const char* name;
    std::vector<std::string> args;
};

class AnswerdArguments : public testing::TestWithParam<BadArgumentsCase> {};

TEST_P(AnswerdArguments, AreRefusedWithStatus2) {
    Child child = launch(GetParam().args);
    ASSERT_GT(child.pid, 0);
    EXPECT_EQ(exitStatus(child.pid), 2);
    std::fclose(child.out);
}

INSTANTIATE_TEST_SUITE_P(Table, AnswerdArguments,
                         testing::Values(BadArgumentsCase{"UnknownOption", {"--verbose"}},
                                         BadArgumentsCase{"PortNotANumber", {"--port", "http"}},
                                         BadArgumentsCase{"PortTooLarge", {"--port", "65536"}},
                                         BadArgumentsCase{"PortMissing", {"--port"}}),
                         [](const testing::TestParamInfo<BadArgumentsCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace answerd
