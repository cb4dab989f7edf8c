// Capability negotiation and the SASL login under any server lines and deadlines: every line
// the client writes is one sound wire line of the negotiation (one CAP REQ of what the client
// uses, AUTHENTICATE PLAIN only for an account the server granted sasl to, the credentials in
// order and in chunks of at most 400, CAP END once at most); nothing is written once the
// negotiation is over, and CAP END is its last line.
//
// Input: the account and the password (random length each), then the bytes the server sends,
// taken as lines ending in LF. A line whose first byte is odd is preceded by the deadline.
#include <cstdint>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "CapNegotiation.h"
#include "FuzzSupport.h"
#include "IrcChecks.h"
#include "IrcMessage.h"
#include "SaslPlain.h"
#include "core/Text.h"

namespace {

bool StartsWith(const std::string& line, const char* head) {
    return line.rfind(head, 0) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::string account = provider.ConsumeRandomLengthString(40);
    const std::string password = provider.ConsumeRandomLengthString(700);
    const std::string stream = provider.ConsumeRemainingBytesAsString();

    irc::CapNegotiation negotiation(account, password);
    int requests = 0;
    int ends = 0;
    bool plainSent = false;
    bool saslRequested = false;
    std::string credentials; // base64, chunks joined
    bool credentialsEnded = false;

    const auto take = [&](const irc::CapOutput& out, bool wasWaiting) {
        if (!wasWaiting)
            FUZZ_CHECK(out.write.empty());
        for (const std::string& line : out.write) {
            FUZZ_CHECK(fuzz::IsWireLine(line));
            FUZZ_CHECK(ends == 0); // nothing after CAP END
            if (line == "CAP END\r\n") {
                ++ends;
            } else if (StartsWith(line, "CAP REQ :")) {
                FUZZ_CHECK(++requests == 1);
                saslRequested = line.find("sasl") != std::string::npos;
                FUZZ_CHECK(!saslRequested || !account.empty());
            } else if (line == "AUTHENTICATE PLAIN\r\n") {
                FUZZ_CHECK(saslRequested && negotiation.enabled("sasl") && !plainSent);
                plainSent = true;
            } else if (line == "AUTHENTICATE *\r\n") {
                FUZZ_CHECK(plainSent);
            } else {
                FUZZ_CHECK(StartsWith(line, "AUTHENTICATE ") && plainSent && !credentialsEnded);
                const std::string chunk = line.substr(13, line.size() - 15);
                FUZZ_CHECK(chunk.size() <= irc::kAuthenticateChunk);
                if (chunk == "+" || chunk.size() < irc::kAuthenticateChunk)
                    credentialsEnded = true;
                if (chunk != "+")
                    credentials += chunk;
            }
        }
        if (ends > 0)
            FUZZ_CHECK(!negotiation.waiting());
    };

    std::size_t pos = 0;
    while (pos < stream.size()) {
        const std::size_t lf = stream.find('\n', pos);
        const std::size_t end = lf == std::string::npos ? stream.size() : lf + 1;
        const std::string line = stream.substr(pos, end - pos);
        pos = end;
        if (static_cast<unsigned char>(line[0]) & 1) {
            const bool waiting = negotiation.waiting();
            take(negotiation.onDeadline(), waiting);
            FUZZ_CHECK(!negotiation.waiting());
        }
        const irc::IrcMessage message = irc::SplitIrcMessage(line);
        const bool waiting = negotiation.waiting();
        const irc::CapOutput out = negotiation.onMessage(message);
        take(out, waiting);
        // The negotiation's own commands are never shown raw.
        if (ornex::text::EqualsAsciiNoCase(message.command, "CAP") ||
            ornex::text::EqualsAsciiNoCase(message.command, "AUTHENTICATE"))
            FUZZ_CHECK(out.handled);
        if (message.command == "001")
            FUZZ_CHECK(!out.handled && !negotiation.waiting());
    }
    // Credentials that were sent whole are the account's.
    if (credentialsEnded)
        FUZZ_CHECK(credentials == irc::Base64(irc::PlainCredentials(account, password)));
    return 0;
}
