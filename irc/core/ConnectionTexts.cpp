/*
 * Puts together the messages about a connection's life from fixed Chinese phrases and the values
 * passed in. Each function depends only on its arguments and the constants in ornex::limits, so
 * the waiting times shown follow those limits when they change.
 */
#include "ConnectionTexts.h"

#include "core/Limits.h"

#include <chrono>

namespace irc {
namespace {

std::string Seconds(std::chrono::milliseconds span) {
    // The cast drops fractions rather than rounding: 2500 ms reads as "2".
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(span).count());
}

} // namespace

std::string NickRetryText(std::string_view refused, std::string_view next) {
    return "昵称 " + std::string(refused) + " 已被占用，改用 " + std::string(next);
}

std::string NickGaveUpText(std::string_view nick) {
    return "昵称 " + std::string(nick) + " 已被占用，请用 /nick 换一个昵称";
}

std::string ConnectionEndText(const ReconnectPlan::Decision& decision) {
    // Lost is the one reason that leaves the switch and goes on to the retry wording; the other
    // three return a final text that ignores retryIn and attempt.
    switch (decision.why) {
    case ConnectionEnd::UserQuit:
        return "已断开连接";
    case ConnectionEnd::Banned:
        return "服务器拒绝了这个连接（已被封禁），不再重新连接";
    case ConnectionEnd::Killed:
        return "连接被服务器管理员断开，不再重新连接";
    case ConnectionEnd::Lost:
        break;
    }
    // Checked before retryIn is dereferenced below: a lost connection without a planned retry gets
    // the short text.
    if (!decision.retryIn) {
        return "连接已断开";
    }
    return "连接已断开，" + Seconds(*decision.retryIn) + " 秒后重新连接（第 " +
           std::to_string(decision.attempt) + " 次）";
}

std::string ReconnectingText(std::string_view host, int port) {
    return "正在重新连接 " + std::string(host) + ":" + std::to_string(port) + " ……";
}

std::string RejoinedText(const std::vector<std::string>& channels) {
    std::string text = "已重新连接";
    if (channels.empty()) {
        return text;
    }
    text += "，重新加入频道：";
    for (std::size_t i = 0; i < channels.size(); ++i) {
        // The space goes before each name but the first, so "#a" and "#b" give "#a #b" with
        // nothing trailing.
        text += (i ? " " : "") + channels[i];
    }
    return text;
}

std::string KeepAliveLostText() {
    using namespace ornex::limits;
    // The silence is the sum of two waits: the idle time before the keep-alive PING and the time
    // allowed for its reply.
    return "服务器 " + Seconds(kKeepAliveIdle + kKeepAliveReply) + " 秒没有回应，连接已断开";
}

std::string SaslLoggedInText(std::string_view account) {
    return "已登录账号 " + std::string(account);
}

std::string SaslUnavailableText(std::string_view account) {
    return "服务器不提供账号登录（SASL），未用账号 " + std::string(account) + " 登录";
}

std::string SaslMechanismsText(std::string_view mechanisms) {
    return "服务器不接受用密码登录账号（SASL PLAIN），它只接受：" + std::string(mechanisms) +
           "；未登录";
}

std::string SaslTimeoutText() {
    return "服务器 " + Seconds(ornex::limits::kCapReplyWait) +
           " 秒内没有回应账号登录，未登录，继续连接";
}

std::string NotWelcomedText() {
    return "服务器 " + Seconds(ornex::limits::kRegistrationWait) + " 秒内没有完成登录，连接已断开";
}

std::string TlsRefusedText(std::string_view reason) {
    return "SSL证书无效：" + std::string(reason);
}

std::string SendQueueText(std::size_t lines) {
    return "发送队列：" + std::to_string(lines) + " 行";
}

std::string DroppedBotLinesText(std::size_t lines) {
    return "发送队列已满，丢弃了最早的 " + std::to_string(lines) + " 行机器人回复";
}

std::string DroppedBeforeWelcomeText(std::size_t held, std::string_view line) {
    // Takes off line ends of any length or mix, so "JOIN #a\r\n" is shown as "JOIN #a". The empty
    // test comes first because back() on an empty view is undefined, as for a line made of line
    // ends alone.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return "尚未登录，已有 " + std::to_string(held) + " 行等待发送，丢弃了：" + std::string(line);
}

std::string ConnectTimeoutText(long long seconds) {
    return "服务器 " + std::to_string(seconds) + " 秒内没有建立连接";
}

} // namespace irc
