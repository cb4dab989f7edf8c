// The port that ticking or unticking "使用SSL" leaves, and the connection texts the user must
// see word for word.
#include <string>

#include <gtest/gtest.h>

#include "ConnectionTexts.h"
#include "RowName.h"
#include "TlsPort.h"

using namespace irc;

namespace {

// Checks the port that PortAfterTlsToggle gives for a port and the new state of the box, and the
// exact wording of the connection messages. The ports are a table with one parameterized test, and
// the messages are compared whole in a single test.
struct PortRow {
    std::string name;
    int port;
    bool tls;
    int expected;
};
PRINT_ROW_AS_NAME(PortRow)

class TlsToggle : public testing::TestWithParam<PortRow> {};

TEST_P(TlsToggle, Port) {
    EXPECT_EQ(PortAfterTlsToggle(GetParam().port, GetParam().tls), GetParam().expected);
}

// Only the usual port of the state being left is swapped: 6667 on ticking, 6697 on unticking. A
// port such as 7000 was chosen by the user and must survive.
INSTANTIATE_TEST_SUITE_P(Ports, TlsToggle,
                         testing::Values(PortRow{"TickPlainPort", 6667, true, 6697},
                                         PortRow{"UntickTlsPort", 6697, false, 6667},
                                         PortRow{"TickOtherPortStays", 7000, true, 7000},
                                         PortRow{"UntickOtherPortStays", 7000, false, 7000},
                                         PortRow{"TickTlsPortStays", 6697, true, 6697},
                                         PortRow{"UntickPlainPortStays", 6667, false, 6667}),
                         RowName());

TEST(ConnectionTexts, WordForWord) {
    EXPECT_EQ(SendQueueText(11), "发送队列：11 行");
    EXPECT_EQ(TlsRefusedText("The certificate is self-signed, and untrusted"),
              "SSL证书无效：The certificate is self-signed, and untrusted");
    EXPECT_EQ(NickRetryText("ornex", "ornex_"), "昵称 ornex 已被占用，改用 ornex_");
    // The seconds are part of the expected text here and in the next line, so a changed number
    // must be changed here too.
    EXPECT_EQ(KeepAliveLostText(), "服务器 240 秒没有回应，连接已断开");
    EXPECT_EQ(NotWelcomedText(), "服务器 60 秒内没有完成登录，连接已断开");
}

} // namespace
