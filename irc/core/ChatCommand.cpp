/*
 * Turns one typed line into a ChatCommand without sending or showing anything itself.
 * ParseChatCommand makes a Parser for the line; Parse picks the command's method, which checks the
 * arguments, has the wire lines built and fills m_result, then moves it out. Failures go through
 * Refuse, which drops whatever was gathered so far. Words are cut as views into the typed line and
 * the context, and copied into strings only when they enter the result.
 */
#include "ChatCommand.h"

#include <optional>

#include "AddressedQuestion.h"
#include "ChatLines.h"
#include "ChatTexts.h"
#include "OutgoingLines.h"

namespace irc {
namespace {

constexpr std::string_view kWhite = " \t\r\n\v\f";

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kWhite);
    if (first == std::string_view::npos) {
        return {};
    }
    // The last search can't fail, since a non-white byte was found above. "  ab " gives first 2,
    // last 3 and so a length of 2.
    return text.substr(first, text.find_last_not_of(kWhite) - first + 1);
}

// The first word of text and what follows it (trimmed).
std::pair<std::string_view, std::string_view> FirstWord(std::string_view text) {
    text = Trim(text);
    // Only a space ends the word; a tab inside it stays part of it. Text without a space is all
    // word, and empty text gives two empty views.
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos) {
        return {text, {}};
    }
    return {text.substr(0, space), Trim(text.substr(space + 1))};
}

// Changes a to z only. The result serves for matching; the notice for an unknown command shows the
// word as typed.
std::string Upper(std::string_view word) {
    std::string upper(word);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

// Empty items are kept, so that keys stay in step with their channels: "k1,,k3" gives "k1", "" and
// "k3". Even an empty list gives one empty item. For the last item npos - start is a length past
// the end, which substr cuts to what is left.
std::vector<std::string_view> SplitCommas(std::string_view list) {
    std::vector<std::string_view> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        items.push_back(list.substr(start, comma - start));
        if (comma == std::string_view::npos) {
            return items;
        }
        start = comma + 1;
    }
}

// The first byte of a nick has a tighter rule than the rest: no digit and no "-".
bool IsNickStart(char c) {
    return IsNickByte(c) && !(c >= '0' && c <= '9') && c != '-';
}

// Good for one line only, as the methods move m_result out. It keeps a reference to the context,
// which must outlive it.
class Parser {
public:
    Parser(const CommandContext& context) : m_context(context) {}

    ChatCommand Parse(std::string_view line);

private:
    // The arguments are views. A nested Say(...) passed as one is a temporary that lives until the
    // whole expression ends, so it still exists while this text is built.
    std::string Say(ChatText text, std::initializer_list<std::string_view> arguments = {}) const {
        return Text(text, m_context.encoding, arguments);
    }
    void ShowHere(std::string text) {
        m_result.shown.push_back({CommandOutput::ThisWindow, {}, std::move(text)});
    }
    ChatCommand Refuse(std::string text) {
        // Callers may have set a kind or lines by now; starting afresh ensures that a refused
        // command carries nothing to send.
        m_result = ChatCommand{};
        m_result.kind = ChatCommand::Refused;
        ShowHere(std::move(text));
        return std::move(m_result);
    }
    // Common end of the commands that send a single line. A builder that returns no line leads to
    // a refusal that names what, so callers pass the nick, channel or text the user would
    // recognise.
    ChatCommand Send(ChatCommand::Kind kind, std::optional<std::string> line,
                     std::string_view what) {
        if (!line) {
            return Refuse(Say(ChatText::TooLong, {what}));
        }
        m_result.kind = kind;
        m_result.lines.push_back(std::move(*line));
        return std::move(m_result);
    }
    bool IsChannel(std::string_view name) const { return m_context.support.IsChannel(name); }
    // For the nick "ann" and the text "hi" this gives "<ann>>> hi".
    std::string OwnLine(std::string_view text) const {
        std::string line = "<";
        line.append(m_context.ownNick).append(">>> ").append(text);
        return line;
    }
    // Where the own line of a message to target is shown.
    CommandOutput OwnLineFor(std::string_view target, std::string text) const {
        // In the server window the target is empty, so the line goes to the window of the channel
        // or nick. A message to this window's own target stays here, even when typed in another
        // case.
        if (!m_context.windowTarget.empty() &&
            m_context.support.Same(target, m_context.windowTarget)) {
            return {CommandOutput::ThisWindow, {}, std::move(text)};
        }
        return {IsChannel(target) ? CommandOutput::ChannelWindow : CommandOutput::PrivateWindow,
                std::string(target), std::move(text)};
    }

    ChatCommand PlainText(std::string_view line);
    ChatCommand Join(std::string_view arguments);
    ChatCommand Part(std::string_view arguments);
    ChatCommand Msg(std::string_view arguments);
    ChatCommand Me(std::string_view arguments);
    ChatCommand NewNick(std::string_view arguments);
    ChatCommand Topic(std::string_view arguments);
    ChatCommand Names(std::string_view arguments);
    ChatCommand Help();

    const CommandContext& m_context;
    ChatCommand m_result;
};

ChatCommand Parser::Parse(std::string_view line) {
    if (line.find_first_not_of(" \t") == std::string_view::npos) {
        m_result.kind = ChatCommand::Blank;
        return std::move(m_result);
    }
    // The blank test above has ruled out an empty line, which front() needs. Only the very first
    // byte counts: " /join #a" is sent as plain text.
    if (line.front() != '/') {
        return PlainText(line);
    }
    std::string_view rest = line.substr(1);
    const std::size_t space = rest.find(' ');
    // "/Msg  bob hi" gives the word "Msg" and the arguments "bob hi". In "/ join #a" the space
    // comes at once, so the word is empty and the command unknown.
    const std::string_view typed = Trim(rest.substr(0, space));
    const std::string_view arguments =
        space == std::string_view::npos ? std::string_view{} : Trim(rest.substr(space + 1));
    const std::string word = Upper(typed);

    if (word == "JOIN") {
        return Join(arguments);
    }
    if (word == "PART") {
        return Part(arguments);
    }
    if (word == "MSG") {
        return Msg(arguments);
    }
    if (word == "ME") {
        return Me(arguments);
    }
    if (word == "NICK") {
        return NewNick(arguments);
    }
    if (word == "QUIT") {
        // The reason is optional, so empty arguments are passed on rather than refused.
        return Send(ChatCommand::Quit, BuildQuitLine(arguments, m_context.encoding), arguments);
    }
    if (word == "TOPIC") {
        return Topic(arguments);
    }
    if (word == "WHOIS") {
        const std::string_view nick = FirstWord(arguments).first;
        if (nick.empty()) {
            return Refuse(Say(ChatText::MissingNick, {Say(ChatText::UsageWhois)}));
        }
        return Send(ChatCommand::Whois, BuildWhoisLine(nick), nick);
    }
    if (word == "NAMES") {
        return Names(arguments);
    }
    if (word == "QUOTE") {
        if (arguments.empty()) {
            return Refuse(Say(ChatText::MissingRaw, {Say(ChatText::UsageQuote)}));
        }
        return Send(ChatCommand::Quote, BuildRawLine(arguments), arguments);
    }
    if (word == "HELP") {
        return Help();
    }
    m_result.kind = ChatCommand::Unknown;
    // Refuse would set the kind to Refused, so the notice is added directly; m_result is still
    // untouched here.
    ShowHere(Say(ChatText::UnknownCommand, {typed}));
    return std::move(m_result);
}

ChatCommand Parser::PlainText(std::string_view line) {
    const std::string_view target = m_context.windowTarget;
    if (target.empty()) {
        return Refuse(Say(ChatText::NoChatWindow));
    }
    m_result.kind = ChatCommand::Message;
    m_result.lines = BuildChannelTextLines(target, line, m_context.encoding);
    if (m_result.lines.empty()) {
        return Refuse(Say(ChatText::TooLong, {target}));
    }
    // Shown once and as typed, however many wire lines the text was split into.
    ShowHere(OwnLine(line));
    return std::move(m_result);
}

ChatCommand Parser::Join(std::string_view arguments) {
    const auto [channelList, keyList] = FirstWord(arguments);
    if (channelList.empty()) {
        return Refuse(Say(ChatText::MissingChannel, {Say(ChatText::UsageJoin)}));
    }
    // Only the first word after the channels holds keys; anything later is ignored.
    const std::vector<std::string_view> keys =
        keyList.empty() ? std::vector<std::string_view>{} : SplitCommas(FirstWord(keyList).first);
    std::vector<ChannelKey> channels;
    const std::vector<std::string_view> names = SplitCommas(channelList);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!IsChannel(names[i])) {
            // One bad name refuses the whole command, so the channels before it are not joined
            // either.
            return Refuse(Say(ChatText::NotAChannel, {names[i]}));
        }
        // Keys go with channels by position: "#a,#b k1" gives "#a" the key "k1" and "#b" none.
        // Keys beyond the last channel are dropped.
        channels.push_back(
            {std::string(names[i]), i < keys.size() ? std::string(keys[i]) : std::string()});
    }
    m_result.lines = BuildJoinLines(channels);
    if (m_result.lines.empty()) {
        return Refuse(Say(ChatText::TooLong, {channelList}));
    }
    m_result.kind = ChatCommand::Join;
    for (const ChannelKey& entry : channels) {
        m_result.openWindows.push_back(entry.channel);
    }
    return std::move(m_result);
}

ChatCommand Parser::Part(std::string_view arguments) {
    auto [channel, reason] = FirstWord(arguments);
    if (!IsChannel(channel)) {
        // No channel named: the window's channel, and every argument is the reason.
        reason = arguments;
        // In the window of "#a", "/part bye all" first splits into "bye" and "all"; "bye" is no
        // channel, so "#a" is left with the reason "bye all". In a private or server window the
        // channel stays empty and is refused below.
        channel = IsChannel(m_context.windowTarget) ? m_context.windowTarget : std::string_view{};
    }
    if (channel.empty()) {
        return Refuse(Say(ChatText::MissingChannel, {Say(ChatText::UsagePart)}));
    }
    return Send(ChatCommand::Part, BuildPartLine(channel, reason, m_context.encoding), channel);
}

ChatCommand Parser::Msg(std::string_view arguments) {
    const auto [target, text] = FirstWord(arguments);
    if (target.empty()) {
        return Refuse(Say(ChatText::MissingNick, {Say(ChatText::UsageMsg)}));
    }
    if (text.empty()) {
        return Refuse(Say(ChatText::MissingText, {Say(ChatText::UsageMsg)}));
    }
    m_result.lines = BuildChannelTextLines(target, text, m_context.encoding);
    if (m_result.lines.empty()) {
        return Refuse(Say(ChatText::TooLong, {target}));
    }
    m_result.kind = ChatCommand::PrivateMessage;
    // Unlike plain text, the target need not be this window's, so OwnLineFor chooses where the
    // line appears.
    m_result.shown.push_back(OwnLineFor(target, OwnLine(text)));
    return std::move(m_result);
}

ChatCommand Parser::Me(std::string_view arguments) {
    const std::string_view target = m_context.windowTarget;
    if (target.empty()) {
        return Refuse(Say(ChatText::NeedsChatWindow, {"me"}));
    }
    if (arguments.empty()) {
        return Refuse(Say(ChatText::MissingAction, {Say(ChatText::UsageMe)}));
    }
    m_result.lines = BuildActionLines(target, arguments, m_context.encoding);
    if (m_result.lines.empty()) {
        return Refuse(Say(ChatText::TooLong, {target}));
    }
    m_result.kind = ChatCommand::Action;
    ShowHere(Say(ChatText::Action, {m_context.ownNick, arguments}));
    return std::move(m_result);
}

ChatCommand Parser::NewNick(std::string_view arguments) {
    const std::string_view nick = FirstWord(arguments).first;
    if (nick.empty()) {
        return Refuse(Say(ChatText::MissingNick, {Say(ChatText::UsageNick)}));
    }
    // The empty nick was refused above, so front() is valid. One bad byte anywhere leaves valid
    // false for good.
    bool valid = IsNickStart(nick.front());
    for (char c : nick) {
        valid = valid && IsNickByte(c);
    }
    if (!valid) {
        return Refuse(Say(ChatText::InvalidNick, {nick}));
    }
    const std::size_t limit = m_context.support.NickLength();
    // A limit of 0 turns the check off. The length is counted in bytes: with a limit of 9, a nick
    // of 9 passes and one of 10 is refused.
    if (limit > 0 && nick.size() > limit) {
        return Refuse(Say(ChatText::NickTooLong, {nick, std::to_string(limit)}));
    }
    return Send(ChatCommand::Nick, BuildNickLine(nick), nick);
}

ChatCommand Parser::Topic(std::string_view arguments) {
    auto [channel, topic] = FirstWord(arguments);
    if (!IsChannel(channel)) {
        // As in Part, a first word that is no channel belongs to the text, and the window's
        // channel is taken.
        topic = arguments;
        channel = IsChannel(m_context.windowTarget) ? m_context.windowTarget : std::string_view{};
    }
    if (channel.empty()) {
        return Refuse(Say(ChatText::NeedsChannelWindow, {"topic"}));
    }
    // No text becomes nullopt rather than an empty string, so "/topic #a" reaches the builder as a
    // command without a topic, not as one with an empty topic.
    const std::optional<std::string_view> newTopic =
        topic.empty() ? std::nullopt : std::optional<std::string_view>(topic);
    return Send(ChatCommand::Topic, BuildTopicLine(channel, newTopic, m_context.encoding), channel);
}

ChatCommand Parser::Names(std::string_view arguments) {
    std::string_view channel = FirstWord(arguments).first;
    // The window's channel stands in only when nothing was typed. Unlike in Part and Topic, a word
    // that is no channel is refused, as there is no free text it could belong to.
    if (channel.empty() && IsChannel(m_context.windowTarget)) {
        channel = m_context.windowTarget;
    }
    if (channel.empty()) {
        return Refuse(Say(ChatText::MissingChannel, {Say(ChatText::UsageNames)}));
    }
    if (!IsChannel(channel)) {
        return Refuse(Say(ChatText::NotAChannel, {channel}));
    }
    return Send(ChatCommand::Names, BuildNamesLine(channel), channel);
}

ChatCommand Parser::Help() {
    m_result.kind = ChatCommand::Help;
    // One entry for each text, as a CommandOutput holds a single line; the order here is the order
    // shown.
    for (ChatText text :
         {ChatText::HelpTitle, ChatText::HelpJoin, ChatText::HelpPart, ChatText::HelpMsg,
          ChatText::HelpMe, ChatText::HelpNick, ChatText::HelpQuit, ChatText::HelpTopic,
          ChatText::HelpWhois, ChatText::HelpNames, ChatText::HelpQuote, ChatText::HelpHelp}) {
        ShowHere(Say(text));
    }
    return std::move(m_result);
}

} // namespace

ChatCommand ParseChatCommand(std::string_view line, const CommandContext& context) {
    ChatCommand command = Parser(context).Parse(line);
    // Set here, after parsing, because Refuse replaces the whole result; this way every kind of
    // outcome carries the encoding.
    command.encoding = context.encoding;
    return command;
}

} // namespace irc
