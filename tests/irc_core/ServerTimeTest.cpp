// The time a server stamps on a line.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "RowName.h"
#include "ServerTime.h"

using namespace irc;

namespace {

// Checks that ServerTimeOf finds the time tag at the start of a raw line and turns it into
// milliseconds. Each row holds a line and the expected number, or nullopt where no time may be
// reported.
struct TimeRow {
    std::string name;
    std::string line;
    // Counted from 1970-01-01T00:00:00Z, so one minute past it is 60000.
    std::optional<std::int64_t> millis;
};
PRINT_ROW_AS_NAME(TimeRow)

class ServerTimeTable : public testing::TestWithParam<TimeRow> {};

TEST_P(ServerTimeTable, Read) {
    EXPECT_EQ(ServerTimeOf(GetParam().line), GetParam().millis);
}

// Fractions are brought to three digits: ".5" gives 500 and ".123456" gives 123, but a dot without
// digits is refused. The calendar is checked too, since 29 February passes for 2024 and not for
// 2023. The key must match whole, so "times" is no time.
INSTANTIATE_TEST_SUITE_P(
    Lines, ServerTimeTable,
    testing::Values(
        TimeRow{"Tagged", "@time=2011-10-19T16:40:51.620Z :a!b@c PRIVMSG #c :hi", 1319042451620},
        TimeRow{"AmongOtherTags", "@id=1;time=2011-10-19T16:40:51.620Z;x :a PRIVMSG #c :hi",
                1319042451620},
        TimeRow{"NoFraction", "@time=1970-01-01T00:01:00Z PING :x", 60000},
        TimeRow{"LongFraction", "@time=1970-01-01T00:00:00.123456Z PING :x", 123},
        TimeRow{"ShortFraction", "@time=1970-01-01T00:00:00.5Z PING :x", 500},
        TimeRow{"LeapDay", "@time=2024-02-29T12:00:00Z PING :x", 1709208000000},
        TimeRow{"NoTags", ":a PRIVMSG #c :time=2011-10-19T16:40:51.620Z", std::nullopt},
        TimeRow{"OtherTagsOnly", "@account=bob :a PRIVMSG #c :hi", std::nullopt},
        TimeRow{"KeyIsAPrefixOfAnother", "@times=2011-10-19T16:40:51Z :a PING", std::nullopt},
        TimeRow{"NotUtc", "@time=2011-10-19T16:40:51+01:00 :a PING", std::nullopt},
        TimeRow{"NoDay", "@time=2023-02-29T00:00:00Z :a PING", std::nullopt},
        TimeRow{"Garbage", "@time=yesterday :a PING", std::nullopt},
        TimeRow{"EmptyFraction", "@time=2011-10-19T16:40:51.Z :a PING", std::nullopt},
        TimeRow{"TagsOnly", "@time=2011-10-19T16:40:51Z", 1319042451000}),
    RowName{});

} // namespace
