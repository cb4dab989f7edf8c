// What a line typed into a chat window's input line does: the lines it sends and what the
// windows show. Plain text goes to the window's channel or nick; a line that begins with "/"
// is a command, its arguments checked before anything is sent.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ServerSupport.h"
#include "TextEncoding.h"

namespace irc {

struct CommandContext {
    std::string_view ownNick;
    // The channel or nick of the window the line was typed in; empty in the server window.
    std::string_view windowTarget;
    const ServerSupport& support;
    // The encoding the typed line is in and the lines go out in; shown texts are in it too.
    TextEncoding encoding = TextEncoding::Gbk;
};

struct CommandOutput {
    enum Place {
        ThisWindow,    // the window the line was typed in
        ChannelWindow, // the window of channel `window`
        PrivateWindow, // the private window of nick `window`, opened when not open
    } place = ThisWindow;
    std::string window;
    std::string text; // one line without line end
};

struct ChatCommand {
    enum Kind {
        Message,        // plain text to the window's channel or nick
        Join,           // /join
        Part,           // /part
        PrivateMessage, // /msg
        Action,         // /me
        Nick,           // /nick
        Quit,           // /quit: the connection is to close after the line
        Topic,          // /topic
        Whois,          // /whois
        Names,          // /names
        Quote,          // /quote
        Help,           // /help
        Unknown,        // an unknown command: nothing sent
        Refused,        // a known command whose arguments are missing or wrong: nothing sent
        Blank,          // an empty line or one of blanks only: nothing sent, nothing shown
    } kind = Message;
    std::vector<std::string> lines;            // wire lines to send, in order, each with CR LF
    std::vector<CommandOutput> shown;          // in order
    std::vector<std::string> openWindows;      // Join: the channels whose windows to open or raise
    TextEncoding encoding = TextEncoding::Gbk; // what the lines and shown texts are in
};

// Reads one typed line (without line end). The command word runs from after the "/" to the
// first space, trimmed of white space and matched without regard to case; the arguments
// follow. Plain text is sent whole, as the own line "<nick>>> text" in the window; a line of
// spaces and tabs only (or none) is nothing to send.
// The commands: /join #a,#b [keys], /part [#chan] [reason], /msg nick text, /me action,
// /nick nick, /quit [reason], /topic [#chan] [text], /whois nick, /names [#chan], /quote raw,
// /help. A missing argument says which one and how the command is used. The line is in
// context.encoding, and so is everything the command holds.
ChatCommand ParseChatCommand(std::string_view line, const CommandContext& context);

} // namespace irc
