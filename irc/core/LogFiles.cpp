/*
 * Builds the relative path of a log file and the stamped lines that go into it, as plain strings;
 * it opens no file and reads no clock, so the caller passes the time in. LogFilePath folds both
 * names before SafeFileName escapes them, and LogLines cleans shown text and sets a prefix before
 * each line.
 */
#include "LogFiles.h"

#include "ControlCodes.h"
#include "core/Text.h"

#include <algorithm>
#include <cstdio>

namespace irc {

namespace {

// The byte is unsigned so that the shift gives an index from 0 to 15: "/" is 0x2F and becomes
// "%2F".
void AppendEscaped(std::string& out, unsigned char c) {
    static const char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

std::string Date(const LogStamp& stamp) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", stamp.year, stamp.month, stamp.day);
    return text;
}

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

} // namespace

std::string LogPrefix(const LogStamp& stamp) {
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", stamp.hour, stamp.minute, stamp.second);
    return "[" + Date(stamp) + " " + time + "] ";
}

std::string SafeFileName(std::string_view name) {
    // A lone "%" cannot clash with another name, since an escaped one has two hex digits after it.
    if (name.empty()) {
        return "%";
    }
    std::string safe;
    safe.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == '%' || c == '/' || IsControl(c) || (i == 0 && c == '.')) {
            AppendEscaped(safe, c);
        } else {
            safe += static_cast<char>(c);
        }
    }
    return safe;
}

std::string LogFilePath(std::string_view network, std::string_view target, CaseMapping mapping,
                        const LogStamp& stamp) {
    std::string folded(network);
    for (char& c : folded) {
        c = ornex::text::AsciiLower(c);
    }
    // Each part is escaped by itself, so the only slashes in the path are the two added here.
    return SafeFileName(folded) + "/" + SafeFileName(FoldCase(target, mapping)) + "/" +
           Date(stamp) + ".log";
}

std::string LogLines(std::string_view text, const LogStamp& stamp) {
    return LogLines(text, LogPrefix(stamp));
}

std::string LogLines(std::string_view text, std::string_view prefix) {
    // Most lines hold no control byte but their line end: nothing to strip then.
    const bool plainAlready = std::none_of(text.begin(), text.end(), [](char c) {
        return IsControl(static_cast<unsigned char>(c)) && c != '\n' && c != '\r';
    });
    // Runs before the loop below, which drops single bytes only and would leave a colour code's
    // digits as text.
    const std::string stripped = plainAlready ? std::string() : StripControlCodes(text);
    const std::string_view plain = plainAlready ? text : std::string_view(stripped);
    std::string out;
    out.reserve(plain.size() + prefix.size() + 1);
    std::string line;
    auto endLine = [&] {
        // The check makes "\r\n" count as one line end, not two.
        if (!line.empty()) {
            out += prefix;
            out += line;
            out += '\n';
            line.clear();
        }
    };
    for (const char c : plain) {
        if (c == '\n' || c == '\r') {
            endLine();
        } else if (!IsControl(static_cast<unsigned char>(c))) {
            line += c;
        }
    }
    // A last piece without a line end still becomes a line of its own.
    endLine();
    return out;
}

} // namespace irc
