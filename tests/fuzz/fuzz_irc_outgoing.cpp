// The lines the client writes: NICK, USER, JOIN, NAMES, the PRIVMSG lines of a channel text
// with its long-text split, and PONG. Every line sent is at most 512 bytes, ends in CR LF,
// holds no other CR, LF or NUL, and a split never cuts a character (GBK or UTF-8, as sent).
//
// Input: nickname, full name, target and PING line as random-length strings, then the text.
#include <cstdint>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "IrcChecks.h"
#include "IrcSettings.h"
#include "OutgoingLines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::string nick = provider.ConsumeRandomLengthString(120);
    const std::string fullName = provider.ConsumeRandomLengthString(120);
    const std::string target = provider.ConsumeRandomLengthString(600);
    const std::string ping = provider.ConsumeRandomLengthString(1200);
    const std::string text = provider.ConsumeRemainingBytesAsString();

    fuzz::CheckBuiltLine(irc::BuildNickLine(nick), "NICK :" + nick, irc::kRegisterLineBuffer,
                         {nick});
    fuzz::CheckBuiltLine(irc::BuildUserLine(nick, fullName),
                         "USER " + nick + " \"" + irc::IRC_USER_HOST_WORD + "\" \"" +
                             irc::IRC_USER_SERVER_NAME + "\" :" + fullName,
                         irc::kRegisterLineBuffer, {nick, fullName});
    fuzz::CheckBuiltLine(irc::BuildJoinLine(target), "JOIN " + target, irc::kJoinLineBuffer,
                         {target});
    fuzz::CheckBuiltLine(irc::BuildNamesLine(target), "NAMES " + target, irc::kNamesLineBuffer,
                         {target});

    // The text to the fuzzed target, to a usual channel and to a channel window's name as
    // "/JOIN" leaves it (with its leading space).
    for (const std::string& to : {target, std::string("#ornex"), std::string(" #ornex")}) {
        fuzz::CheckChannelTextLines(to, text, irc::BuildChannelTextLines(to, text));
        fuzz::CheckChannelTextLines(
            to, text, irc::BuildChannelTextLines(to, text, irc::TextEncoding::Utf8), true);
    }

    // Any line: the pong is the line with "O" second, never beyond the IRC limit.
    const std::string pong = irc::BuildPong(ping);
    FUZZ_CHECK(pong.size() <= irc::kMaxWireLine);
    FUZZ_CHECK(!pong.empty() && pong.back() == '\n');
    if (ping.size() >= 2) {
        FUZZ_CHECK(pong[1] == 'O');
        const std::size_t kept = std::min(ping.size(), pong.size() - 2);
        FUZZ_CHECK(pong.compare(2, kept - 2, ping, 2, kept - 2) == 0);
    }
    if (ping.empty() || ping.back() != '\n' || ping.size() > irc::kMaxWireLine) {
        FUZZ_CHECK(pong.size() >= 2 && pong.substr(pong.size() - 2) == "\r\n");
    }
    return 0;
}
