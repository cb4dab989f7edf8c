// The names reply (353 lines up to the 366 of a channel) as the channel windows gather it.
//
// Input: the bytes the server sends, cut into lines by the line framer. A line that begins
// with the bytes FE FE n is offered n times without those three bytes (the repeats to the
// first gatherer only), so replies with tens of thousands of names are reached with small
// inputs.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "FuzzSupport.h"
#include "IrcMessage.h"
#include "LineFramer.h"
#include "NamesReply.h"

namespace {

const char* const kChannels[] = {" #ornex", "#a", " &local", " #[x]"};
constexpr std::size_t kGatherers = sizeof(kChannels) / sizeof(kChannels[0]);

// Names a gatherer may return: every word of the 353 lines it was offered since its last
// reply (it keeps only those of its channel, so this is a superset).
struct Offered {
    std::unordered_set<std::string> words;
    std::size_t count = 0;
};

void AddWords(std::string_view names, Offered& offered) {
    while (!names.empty()) {
        const std::size_t start = names.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            break;
        }
        names.remove_prefix(start);
        const std::string_view word = names.substr(0, names.find(' '));
        offered.words.emplace(word);
        ++offered.count;
        names.remove_prefix(word.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsView(data, size);
    std::vector<std::unique_ptr<irc::NamesGatherer>> gatherers;
    std::vector<Offered> offered(kGatherers);
    for (const char* channel : kChannels) {
        gatherers.push_back(std::make_unique<irc::NamesGatherer>(channel));
    }

    irc::LineFramer framer;
    std::minstd_rand rng = fuzz::RngFor(input);
    for (std::string_view read : fuzz::SplitReads(input, irc::LineFramer::kMaxRead, rng)) {
        for (std::string& framed : framer.Feed(read)) {
            std::string_view line = framed;
            std::size_t times = 1;
            if (line.size() > 3 && line.substr(0, 2) == "\xFE\xFE") {
                times = static_cast<unsigned char>(line[2]);
                line.remove_prefix(3);
            }
            const irc::IrcMessage message = irc::SplitIrcMessage(line);
            const bool namesReply = irc::IsNamesReply(line);
            FUZZ_CHECK(namesReply == (message.command == "353" || message.command == "366"));
            Offered words;
            if (message.command == "353" && !message.params.empty()) {
                AddWords(message.params.back(), words);
            }
            // Just enough repeats to pass the bound on names, and only for the first gatherer.
            times = std::min(times, 2 + irc::NamesGatherer::kMaxNames /
                                            std::max<std::size_t>(words.count, 1));
            for (std::size_t t = 0; t < times; ++t) {
                for (std::size_t g = 0; g < (t == 0 ? kGatherers : 1); ++g) {
                    if (t == 0) {
                        offered[g].words.insert(words.words.begin(), words.words.end());
                    }
                    offered[g].count += words.count;
                    const auto names = gatherers[g]->Feed(line);
                    if (!names) {
                        continue;
                    }
                    // Only the end of the names completes a reply.
                    FUZZ_CHECK(message.command == "366");
                    FUZZ_CHECK(!names->empty());
                    FUZZ_CHECK(names->size() <= irc::NamesGatherer::kMaxNames + 1);
                    FUZZ_CHECK(std::count(names->begin(), names->end(),
                                          std::string(irc::kAlwaysListedName)) == 1);
                    FUZZ_CHECK(names->size() <= offered[g].count + 1);
                    std::unordered_set<std::string_view> checked;
                    for (const std::string& name : *names) {
                        if (!checked.insert(name).second) {
                            continue;
                        }
                        FUZZ_CHECK(!name.empty());
                        FUZZ_CHECK(name.find(' ') == std::string::npos);
                        FUZZ_CHECK(name.find('\n') == std::string::npos);
                        FUZZ_CHECK(offered[g].words.count(name) || name == irc::kAlwaysListedName);
                    }
                    offered[g] = Offered{};
                }
                if (!namesReply) {
                    break; // offered again, it would change nothing
                }
            }
        }
    }
    return 0;
}
