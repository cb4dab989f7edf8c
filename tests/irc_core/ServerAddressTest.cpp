// The server field's "host:port": what splits and what stays a host.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "RowName.h"
#include "ServerAddress.h"

using namespace irc;

namespace {

// Checks which typed texts SplitServerAddress takes apart into a host and a port. Each row pairs a
// text with the result it must give, and the parameterized test runs once for each row. A row
// without a host expects no result at all, not an address with an empty field.
struct AddressRow {
    std::string name;
    std::string text;
    std::optional<std::string> host; // nullopt: not split
    // Not compared when host is nullopt, so rows that must not split leave it at 0.
    int port = 0;
};
PRINT_ROW_AS_NAME(AddressRow)

class Split : public testing::TestWithParam<AddressRow> {};

TEST_P(Split, HostAndPort) {
    const AddressRow& row = GetParam();
    const std::optional<ServerAddress> address = SplitServerAddress(row.text);
    // This has to be fatal: once it passes, address and row.host are both set or both empty, so
    // testing address alone is enough before row.host is dereferenced below.
    ASSERT_EQ(address.has_value(), row.host.has_value());
    if (address) {
        EXPECT_EQ(address->host, *row.host);
        EXPECT_EQ(address->port, row.port);
    }
}

// Several colons without brackets are ambiguous: "fe80::1:6667" could end in a port or in an
// address group, so it stays whole. Ports run from 1 to 65535, and "0000006667" is refused for its
// length although its value would fit.
INSTANTIATE_TEST_SUITE_P(
    Rows, Split,
    testing::Values(AddressRow{"NameAndPort", "irc.example.org:6697", "irc.example.org", 6697},
                    AddressRow{"Ipv4AndPort", "127.0.0.1:16671", "127.0.0.1", 16671},
                    AddressRow{"BracketedIpv6", "[::1]:6667", "::1", 6667},
                    AddressRow{"HostAlone", "irc.example.org", std::nullopt},
                    AddressRow{"Ipv6Alone", "::1", std::nullopt},
                    AddressRow{"Ipv6WithoutBrackets", "fe80::1:6667", std::nullopt},
                    AddressRow{"BracketsWithoutPort", "[::1]", std::nullopt},
                    AddressRow{"EmptyHost", ":6667", std::nullopt},
                    AddressRow{"EmptyPort", "irc.example.org:", std::nullopt},
                    AddressRow{"PortZero", "irc.example.org:0", std::nullopt},
                    AddressRow{"PortTooBig", "irc.example.org:65536", std::nullopt},
                    AddressRow{"PortLongest", "irc.example.org:65535", "irc.example.org", 65535},
                    AddressRow{"PortNotDigits", "irc.example.org:+66", std::nullopt},
                    AddressRow{"ManyDigits", "h:0000006667", std::nullopt}),
    RowName());

} // namespace
