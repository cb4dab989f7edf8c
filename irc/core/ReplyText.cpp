/*
 * Turns a numeric reply into one shown line plus the target that decides its window.
 * DescribeNumeric tries the welcome numerics first, then 317, whose duration and time need
 * converting, then the kRules table, whose words Fill completes. The fixed words are UTF-8 here
 * and go through InEncoding before any parameter is put in, so the server's bytes are never
 * converted. Each text passes OneLine last.
 */
#include "ReplyText.h"

#include <initializer_list>
#include <vector>

#include "EventText.h"
#include "core/Codec.h"

namespace irc {
namespace {

using Kind = NumericReply::Kind;

// One numeric: what it is, which parameter names its target (after the own nick at 0), and
// its words ("%1" the target, "%2".. the parameters after it, the last one being the text).
struct ReplyRule {
    const char* command;
    Kind kind;
    // Index into the message's parameters, where 0 is the own nick. 441 and 443 name a nick before
    // the channel, so they use 2 to make the channel the target.
    std::size_t targetAt;
    const char* words; // UTF-8
};

// The words may skip parameters: for 311 "me bob user host * :Real Name", %1 is bob, %2 user, %3
// host and %5 Real Name, while %4, the "*", is not shown.
constexpr ReplyRule kRules[] = {
    {"311", Kind::Whois, 1, "%1 是 %2@%3（%5）"},
    {"312", Kind::Whois, 1, "%1 使用服务器 %2（%3）"},
    {"313", Kind::Whois, 1, "%1 是IRC管理员"},
    {"301", Kind::Whois, 1, "%1 暂时离开：%2"},
    {"307", Kind::Whois, 1, "%1 已注册昵称"},
    {"318", Kind::Whois, 1, "%1 的WHOIS信息结束"},
    {"319", Kind::Whois, 1, "%1 在频道：%2"},
    {"320", Kind::Whois, 1, "%1：%2"},
    {"276", Kind::Whois, 1, "%1：%2"},
    {"330", Kind::Whois, 1, "%1 登录的账号是 %2"},
    {"338", Kind::Whois, 1, "%1 的真实地址是 %2"},
    {"378", Kind::Whois, 1, "%1：%2"},
    {"671", Kind::Whois, 1, "%1 使用安全连接"},
    {"314", Kind::Whois, 1, "%1 曾是 %2@%3（%5）"},
    {"369", Kind::Whois, 1, "%1 的WHOWAS信息结束"},
    {"401", Kind::TargetError, 1, "没有这个昵称或频道：%1"},
    {"402", Kind::TargetError, 1, "没有这个服务器：%1"},
    {"403", Kind::TargetError, 1, "没有这个频道：%1"},
    {"404", Kind::TargetError, 1, "无法向 %1 发送消息（%2）"},
    {"405", Kind::TargetError, 1, "加入的频道太多，无法加入 %1"},
    {"406", Kind::TargetError, 1, "没有叫 %1 的人来过"},
    {"442", Kind::TargetError, 1, "你不在频道 %1 中"},
    {"441", Kind::TargetError, 2, "%2 不在频道 %1 中"},
    {"443", Kind::TargetError, 2, "%2 已在频道 %1 中"},
    {"471", Kind::TargetError, 1, "无法加入 %1：频道已满"},
    {"473", Kind::TargetError, 1, "无法加入 %1：只有受到邀请才能加入"},
    {"474", Kind::TargetError, 1, "无法加入 %1：你被禁止进入该频道"},
    {"475", Kind::TargetError, 1, "无法加入 %1：频道密码不对"},
    {"477", Kind::TargetError, 1, "无法加入 %1（%2）"},
    {"482", Kind::TargetError, 1, "你不是 %1 的频道管理员"},
};

bool IsWelcome(std::string_view command) {
    // Exactly three digits, so stoi below can neither throw nor overflow; a word command such as
    // PRIVMSG ends here.
    if (command.size() != 3 || command.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    const int number = std::stoi(std::string(command));
    return (number >= 1 && number <= 5) || (number >= 250 && number <= 266) || number == 372 ||
           number == 375 || number == 376 || number == 422;
}

// pattern with "%1".."%9" filled from arguments (missing ones empty), arguments as bytes.
std::string Fill(std::string_view pattern, const std::vector<std::string>& arguments) {
    // Goes over the pattern once and never rescans what it inserted, so a "%2" inside a server's
    // parameter stays as it is. Searching bytes also works on GBK words, because the second byte
    // of a GBK character is never "%" or a digit.
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            // Steps onto the digit so that the loop skips it; "%1" gives index 0.
            const std::size_t index = static_cast<std::size_t>(pattern[++i] - '1');
            if (index < arguments.size())
                out += arguments[index];
        } else {
            out += c;
        }
    }
    return out;
}

// Every encoding other than Utf8 is treated as GBK.
std::string InEncoding(std::string_view utf8, TextEncoding encoding) {
    return encoding == TextEncoding::Utf8
               ? std::string(utf8)
               : ornex::text::Utf8ToGbk(utf8, ornex::text::Unmappable::QuestionMark);
}

// A line break inside a parameter must not break the shown line.
std::string OneLine(std::string_view text) {
    std::string line;
    for (char c : text) {
        if (c != '\r' && c != '\n')
            line += c;
    }
    return line;
}

} // namespace

std::string IdleTime(std::string_view seconds, TextEncoding encoding) {
    // At most 12 digits keeps stoll below in range; a sign, a space or a longer number comes back
    // unchanged.
    if (seconds.empty() || seconds.size() > 12 ||
        seconds.find_first_not_of("0123456789") != std::string_view::npos)
        return std::string(seconds);
    long long left = std::stoll(std::string(seconds));
    struct Unit {
        long long size;
        const char* name;
    };
    // Largest unit first, each taking its share of what is left: 93784 gives 1 day, 2 hours, 3
    // minutes and 4 seconds.
    constexpr Unit kUnits[] = {{86400, "天"}, {3600, "小时"}, {60, "分"}, {1, "秒"}};
    std::string out;
    for (const Unit& unit : kUnits) {
        const long long count = left / unit.size;
        left %= unit.size;
        // Seconds are written even when zero if nothing came before, so 0 gives "0秒" but 3600
        // gives just "1小时".
        if (count > 0 || (unit.size == 1 && out.empty()))
            out += std::to_string(count) + InEncoding(unit.name, encoding);
    }
    return out;
}

std::optional<NumericReply> DescribeNumeric(const IrcMessage& message, TextEncoding encoding) {
    const std::string_view command = message.command;
    if (IsWelcome(command)) {
        // The text after the own nick: what the server says, without who says it to whom.
        if (message.params.size() < 2)
            return std::nullopt;
        std::string text;
        // Joins every parameter after the nick, since some of these numerics, such as 005, spread
        // their content over several.
        for (std::size_t i = 1; i < message.params.size(); ++i) {
            if (i > 1)
                text += ' ';
            text += message.params[i];
        }
        return NumericReply{Kind::Welcome, {}, OneLine(text)};
    }
    if (command == "317") {
        // "<nick> <idle seconds> <signon time> :seconds idle, signon time"
        if (message.params.size() < 3)
            return std::nullopt;
        const std::string nick = OneLine(message.params[1]);
        std::string text =
            nick + InEncoding(" 已空闲 ", encoding) + IdleTime(message.params[2], encoding);
        // The signon time is optional. With four parameters and a trailing one, the fourth is the
        // server's description and not a time, so it is not passed to TopicTime.
        if (message.params.size() >= 5 || (message.params.size() == 4 && !message.hasTrailing))
            text += InEncoding("，登录于 ", encoding) + TopicTime(message.params[3]);
        return NumericReply{Kind::Whois, nick, OneLine(text)};
    }
    for (const ReplyRule& rule : kRules) {
        if (command != rule.command)
            continue;
        // A reply without its target gives nothing; other missing parameters just leave their
        // place in the words empty.
        if (message.params.size() <= rule.targetAt)
            return std::nullopt;
        // The target first, then the parameters after the own nick that are not it.
        std::vector<std::string> arguments{std::string(message.params[rule.targetAt])};
        // For 441 "me bob #chan :text" the arguments become #chan, bob, text, so %1 is the channel
        // and %2 the nick.
        for (std::size_t i = 1; i < message.params.size(); ++i) {
            if (i != rule.targetAt)
                arguments.emplace_back(message.params[i]);
        }
        // The server's own words for an unnamed reason are its last parameter.
        return NumericReply{rule.kind, arguments.front(),
                            OneLine(Fill(InEncoding(rule.words, encoding), arguments))};
    }
    return std::nullopt;
}

} // namespace irc
