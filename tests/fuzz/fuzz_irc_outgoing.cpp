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

    // Any line: its PONG, if it is a PING, and the send check of it as an outgoing line.
    fuzz::CheckPong(ping);
    fuzz::CheckSent(ping);
    return 0;
}
