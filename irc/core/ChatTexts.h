// The fixed texts that the chat windows show, in both encodings a window may show: UTF-8 and
// GBK. Each is a pattern whose "%1", "%2" ... are filled with the given texts, unchanged.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "TextEncoding.h"

namespace irc {

enum class ChatText {
    Joined,             // %1.. = nick, channel
    Left,               // %1.. = nick, channel
    LeftWithReason,     // %1.. = nick, channel, reason
    Quit,               // %1.. = nick
    QuitWithReason,     // %1.. = nick, reason
    Renamed,            // %1.. = old nick, new nick
    Kicked,             // %1.. = kicker, kicked, channel
    KickedWithReason,   // %1.. = kicker, kicked, channel, reason
    TopicChanged,       // %1.. = nick, topic
    TopicCleared,       // %1.. = nick
    TopicIs,            // %1.. = channel, topic
    TopicSetBy,         // %1.. = setter, time
    NoTopic,            // %1.. = channel
    Notice,             // %1.. = sender, text
    Action,             // %1.. = nick, action
    ModeSet,            // %1.. = nick, modes and arguments
    Invited,            // %1.. = nick, channel
    CtcpRequest,        // %1.. = nick, CTCP command
    Members,            // %1.. = channel, how many, the names
    UnknownCommand,     // %1.. = command word as typed
    MissingChannel,     // %1.. = usage
    MissingNick,        // %1.. = usage
    MissingText,        // %1.. = usage
    MissingAction,      // %1.. = usage
    MissingRaw,         // %1.. = usage
    NotAChannel,        // %1.. = name
    InvalidNick,        // %1.. = nick
    NickTooLong,        // %1.. = nick, length
    TooLong,            // %1.. = what
    HoldsLineBreak,     // no arguments
    NeedsChannelWindow, // %1.. = command word
    NeedsChatWindow,    // %1.. = command word
    NoChatWindow,       // no arguments
    UsageJoin,          // no arguments
    UsagePart,          // no arguments
    UsageMsg,           // no arguments
    UsageMe,            // no arguments
    UsageNick,          // no arguments
    UsageWhois,         // no arguments
    UsageNames,         // no arguments
    UsageQuote,         // no arguments
    HelpTitle,          // no arguments
    HelpJoin,           // no arguments
    HelpPart,           // no arguments
    HelpMsg,            // no arguments
    HelpMe,             // no arguments
    HelpNick,           // no arguments
    HelpQuit,           // no arguments
    HelpTopic,          // no arguments
    HelpWhois,          // no arguments
    HelpNames,          // no arguments
    HelpQuote,          // no arguments
    HelpHelp,           // no arguments
    Count               // not a text: how many there are
};

// The pattern of a text in an encoding, as bytes.
std::string_view Pattern(ChatText text, TextEncoding encoding);

// The text with its "%1".."%9" filled in from arguments (a placeholder without an argument
// stays empty). Arguments are inserted as bytes; they are never read as patterns.
std::string Text(ChatText text, TextEncoding encoding,
                 std::initializer_list<std::string_view> arguments = {});

// "ORNEX for IRC - " + name: the title of a chat window (channel, private or server).
std::string WindowTitle(std::string_view name);

// The greeting a channel gets when the user joins it.
inline constexpr const char kChannelGreeting[] =
    "hello,I'm clever Dick,Glad to see all!You can ask me any question,format:My name,Question.";
// What the answer bot says for a question whose request did not go out, and for one not
// asked because too many wait for the service.
inline constexpr char kQueryFailedText[] = "查询失败";
inline constexpr char kQueryBusyText[] = "查询繁忙，请稍后再问";

} // namespace irc
