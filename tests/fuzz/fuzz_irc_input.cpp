// A line typed into an IRC window's input line, as the input line handles it: the command
// parsing, then the lines that go on the wire for it (JOIN and NAMES for "/JOIN", PRIVMSG for
// a message), a second typed line going to the channel that the first one joined.
//
// Input: the first typed line, ended by an unescaped backslash (FuzzedDataProvider's random
// length string), then the second one.
#include <cstdint>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "ChannelName.h"
#include "FuzzSupport.h"
#include "InputCommand.h"
#include "IrcChecks.h"
#include "OutgoingLines.h"

namespace {

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void CheckCommand(std::string_view line, const irc::InputCommand& command) {
    if (line.empty() || line.front() != '/') {
        FUZZ_CHECK(command.kind == irc::InputCommand::Message);
        FUZZ_CHECK(command.argument == line);
        return;
    }
    // "/" + word, then the argument from the first space on.
    const std::string_view rest = line.substr(1);
    const std::size_t space = rest.find(' ');
    // The word's white-space-separated tokens: "JOIN" only when it is the single one.
    std::vector<std::string> tokens(1);
    for (char c : rest.substr(0, space)) {
        if (std::string_view(" \t\r\n\v\f").find(c) != std::string_view::npos) {
            if (!tokens.back().empty()) {
                tokens.emplace_back();
            }
        } else {
            tokens.back() += Upper(c);
        }
    }
    if (tokens.back().empty()) {
        tokens.pop_back();
    }
    const std::string word = tokens.size() == 1 ? tokens.front() : std::string();
    if (word == "JOIN") {
        FUZZ_CHECK(command.kind == irc::InputCommand::Join);
        const std::string_view argument =
            space == std::string_view::npos ? std::string_view{} : rest.substr(space);
        FUZZ_CHECK(command.argument == argument);
        FUZZ_CHECK(command.argument.empty() || command.argument.front() == ' ');
    } else {
        FUZZ_CHECK(command.kind == irc::InputCommand::Dropped);
        FUZZ_CHECK(command.argument.empty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::string first = provider.ConsumeRandomLengthString(600);
    const std::string second = provider.ConsumeRemainingBytesAsString();

    std::string channel = " #ornex";
    const irc::InputCommand command = irc::ParseInputLine(first);
    CheckCommand(first, command);
    if (command.kind == irc::InputCommand::Join) {
        channel = command.argument;
        fuzz::CheckBuiltLine(irc::BuildJoinLine(channel), "JOIN " + channel, irc::kJoinLineBuffer,
                             {channel});
        fuzz::CheckBuiltLine(irc::BuildNamesLine(channel), "NAMES " + channel,
                             irc::kNamesLineBuffer, {channel});
        FUZZ_CHECK(irc::SameChannel(channel, channel) ==
                   (channel.find_first_not_of(' ') != std::string::npos));
    } else if (command.kind == irc::InputCommand::Message) {
        fuzz::CheckChannelTextLines(channel, first, irc::BuildChannelTextLines(channel, first));
    }

    const irc::InputCommand next = irc::ParseInputLine(second);
    CheckCommand(second, next);
    if (next.kind == irc::InputCommand::Message) {
        fuzz::CheckChannelTextLines(channel, second, irc::BuildChannelTextLines(channel, second));
    }
    return 0;
}
