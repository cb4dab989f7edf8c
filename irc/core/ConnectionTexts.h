// The lines the server window shows about the connection itself: nickname retries, losses,
// reconnects and the send queue. UTF-8 text of the program's own (not wire bytes); the
// window decodes it as UTF-8.
#pragma once

#include "Reconnect.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace irc {

// "昵称 nick 已被占用，改用 next"
std::string NickRetryText(std::string_view refused, std::string_view next);
// "昵称 nick 已被占用，请用 /nick 换一个昵称"
std::string NickGaveUpText(std::string_view nick);
// The end of a connection and what follows it, e.g. "连接已断开，2 秒后重新连接（第 2 次）".
std::string ConnectionEndText(const ReconnectPlan::Decision& decision);
// "正在重新连接 host:port ……"
std::string ReconnectingText(std::string_view host, int port);
// "已重新连接，重新加入频道：#a #b" (or "已重新连接" without channels)
std::string RejoinedText(const std::vector<std::string>& channels);
// "服务器 240 秒没有回应，连接已断开"
std::string KeepAliveLostText();
// "服务器 60 秒内没有完成登录，连接已断开"
std::string NotWelcomedText();
// "SSL证书无效：" and the TLS library's reason: the connection was refused for it.
std::string TlsRefusedText(std::string_view reason);
// "发送队列：N 行"
std::string SendQueueText(std::size_t lines);
// "发送队列已满，丢弃了最早的 N 行机器人回复"
std::string DroppedBotLinesText(std::size_t lines);
// "尚未登录，已有 N 行等待发送，丢弃了：" and the line (without its line end)
std::string DroppedBeforeWelcomeText(std::size_t held, std::string_view line);

// Logging in with an account (SASL) while the connection registers.
// "已登录账号 name"
std::string SaslLoggedInText(std::string_view account);
// "服务器不提供账号登录（SASL），未用账号 name 登录"
std::string SaslUnavailableText(std::string_view account);
// "服务器不接受用密码登录账号（SASL PLAIN），它只接受：list；未登录"
std::string SaslMechanismsText(std::string_view mechanisms);
// "服务器 N 秒内没有回应账号登录，未登录，继续连接"
std::string SaslTimeoutText();
inline constexpr char kSaslSucceededText[] = "账号登录成功";
inline constexpr char kSaslRefusedCapText[] = "服务器拒绝了账号登录（SASL）的请求，未登录";
inline constexpr char kSaslFailedText[] = "账号或密码不对，账号登录失败，未登录";
inline constexpr char kSaslTooLongText[] = "账号或密码过长，服务器不接受，未登录";
inline constexpr char kSaslAbortedText[] = "账号登录被中止，未登录";
inline constexpr char kSaslAlreadyText[] = "已经登录了账号，不再重复登录";
inline constexpr char kSaslLockedText[] = "这个账号已被锁定，或不能用这个昵称登录，未登录";
// The server password holds a line break or does not fit one line.
inline constexpr char kPassRefusedText[] = "服务器密码含有换行或过长，未发送。";

// "服务器 N 秒内没有建立连接"
std::string ConnectTimeoutText(long long seconds);
// An attempt that failed; said without a line end, so repeated failures follow each other.
inline constexpr char kConnectFailedText[] =
    "连接到服务器失败.请确认服务器地址及端口是否正确，并重连!";
// A TLS connection that failed before its certificate was seen; the reason follows.
inline constexpr char kTlsFailedText[] = "SSL连接失败：";
// Between two of the TLS library's reasons for refusing one certificate.
inline constexpr char kTlsReasonSeparator[] = "；";
inline constexpr char kConnectionLostText[] = "与服务器的连接已断开。";
// A line about to be sent held a CR, LF or NUL: it went cut there, or not at all.
inline constexpr char kLineCutText[] = "发送的一行含有回车、换行或空字符，已在该处截断。";
inline constexpr char kLineRefusedText[] = "发送的一行含有回车、换行或空字符或过长，未发送。";
// A target that leaves no room for any text; the target follows.
inline constexpr char kTargetRefusedText[] = "名称过长或含有换行，未向其发送：";
// A typed line that needs a connection, while there is none.
inline constexpr char kNotConnectedText[] = "未连接到服务器。";
// The status pane while no connection is up.
inline constexpr char kUnknownStatusText[] = "IRC状态：未知";

} // namespace irc
