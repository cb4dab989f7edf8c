/*
 * Loads a file into memory in one go and turns text into rows of fields or into maps of string
 * keys and values. The two parsers take text, not paths, so a caller reads the file first and
 * passes the content on. Both walk forward once and copy what they keep, so their results outlive
 * the text. The JSON reader checks no grammar: it reacts to braces, quotes and commas and passes
 * over everything else.
 */
#include "DataFiles.h"

#include "core/Codec.h"

#include <fstream>
#include <sstream>

namespace answerd {

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Only a failed open gives nullopt; an empty file gives an empty string.
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::vector<std::string>> ReadTable(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // Clamped because a last line without a newline has end == size, and end + 1 would go past
        // the text.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        std::vector<std::string> fields;
        while (true) {
            const std::size_t tab = line.find('\t');
            // Without a tab, substr takes the rest of the line. Empty fields are kept, so "a\t\tb"
            // gives three and columns keep their index.
            fields.emplace_back(line.substr(0, tab));
            if (tab == std::string_view::npos)
                break;
            line.remove_prefix(tab + 1);
        }
        rows.push_back(std::move(fields));
    }
    return rows;
}

namespace {

// The four hex digits of a "\\u" escape at pos; advances pos past them.
unsigned ReadHex4(std::string_view text, std::size_t& pos) {
    unsigned cp = 0;
    for (int i = 0; i < 4 && pos < text.size(); ++i, ++pos) {
        const char h = text[pos];
        // Setting bit 0x20 lowercases a letter: 'F' becomes 'f', which gives 15.
        cp = cp * 16 + static_cast<unsigned>(h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
    }
    return cp;
}

// Reads a JSON string starting after its opening quote; pos ends after the closing quote.
std::string ReadString(std::string_view text, std::size_t& pos) {
    std::string out;
    while (pos < text.size() && text[pos] != '"') {
        char c = text[pos++];
        if (c != '\\' || pos >= text.size()) {
            out += c;
            continue;
        }
        // Taking the escaped character here keeps \" from ending the string.
        c = text[pos++];
        switch (c) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            unsigned cp = ReadHex4(text, pos);
            // A character past U+FFFF is written as a pair of surrogates.
            if (cp >= 0xD800 && cp < 0xDC00 && text.substr(pos, 2) == "\\u") {
                // A separate position, so that a second escape that is no low surrogate is left
                // for the next round.
                std::size_t low = pos + 2;
                const unsigned second = ReadHex4(text, low);
                if (second >= 0xDC00 && second < 0xE000) {
                    // Ten bits from each half: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (second - 0xDC00);
                    pos = low;
                }
            }
            if (cp >= 0xD800 && cp < 0xE000)
                cp = ornex::text::kReplacementChar; // a surrogate without its pair
            ornex::text::AppendUtf8(out, cp);
            break;
        }
        default:
            out += c;
        }
    }
    ++pos;
    return out;
}

} // namespace

std::vector<std::map<std::string, std::string>> ReadFlatJsonObjects(std::string_view text) {
    std::vector<std::map<std::string, std::string>> objects;
    std::map<std::string, std::string>* current = nullptr;
    std::string key;
    bool haveKey = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const char c = text[pos++];
        if (c == '{') {
            objects.emplace_back();
            // Growing the vector may move its elements, so the pointer is taken anew after each
            // insertion.
            current = &objects.back();
            haveKey = false;
        } else if (c == '}') {
            current = nullptr;
        } else if (c == '"') {
            // Read even outside an object, so that braces and commas inside a string are never
            // taken for structure.
            std::string value = ReadString(text, pos);
            if (!current)
                continue;
            if (!haveKey) {
                key = std::move(value);
                haveKey = true;
            } else {
                (*current)[key] = std::move(value);
                haveKey = false;
            }
        } else if (c == ',') {
            // Drops a key whose value was no string: in {"a": 1, "b": "x"}, "b" would otherwise
            // become the value of "a".
            haveKey = false;
        }
    }
    // The outer object of the file holds only the array; drop it and empty ones.
    std::vector<std::map<std::string, std::string>> filled;
    for (auto& object : objects) {
        if (!object.empty())
            filled.push_back(std::move(object));
    }
    return filled;
}

} // namespace answerd
