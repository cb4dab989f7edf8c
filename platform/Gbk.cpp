#include "Gbk.h"

#include <cerrno>
#include <iconv.h>

#include <algorithm>

namespace platform {
namespace {

// One iconv descriptor per direction and thread: iconv state is not shareable.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    void reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

    // Converts as much as possible; returns the errno of the stop, 0 when all was taken.
    int convert(const char*& in, size_t& inLeft, std::string& out) {
        char buffer[4096];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            char* inPtr = const_cast<char*>(in);
            size_t rc = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
            int err = rc == static_cast<size_t>(-1) ? errno : 0;
            in = inPtr;
            out.append(buffer, sizeof buffer - outLeft);
            if (err == E2BIG)
                continue;
            if (err)
                return err;
        }
        return 0;
    }

private:
    iconv_t m_cd;
};

Converter& Decoder() {
    thread_local Converter c("UTF-16LE", "GBK");
    return c;
}

Converter& Encoder() {
    thread_local Converter c("GBK", "UTF-16LE");
    return c;
}

} // namespace

QString FromGbk(std::string_view bytes) {
    // ASCII is by far the most common case on the wire.
    bool ascii = true;
    for (unsigned char ch : bytes) {
        if (ch >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));

    Converter& c = Decoder();
    if (!c.ok())
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    std::string utf16;
    const char* in = bytes.data();
    size_t left = bytes.size();
    c.reset();
    while (left > 0) {
        int err = c.convert(in, left, utf16);
        if (err == 0)
            break;
        // EILSEQ or EINVAL (cut at the end): one replacement character per bad byte.
        utf16.append("\xFD\xFF", 2);
        ++in;
        --left;
        c.reset();
    }
    return QString(reinterpret_cast<const QChar*>(utf16.data()),
                   static_cast<qsizetype>(utf16.size() / 2));
}

std::string ToGbk(const QString& text) {
    std::string out;
    bool ascii = true;
    for (QChar ch : text) {
        if (ch.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        QByteArray latin = text.toLatin1();
        return std::string(latin.constData(), static_cast<size_t>(latin.size()));
    }
    Converter& c = Encoder();
    if (!c.ok())
        return out;
    const char* in = reinterpret_cast<const char*>(text.utf16());
    size_t left = static_cast<size_t>(text.size()) * 2;
    c.reset();
    while (left > 0) {
        int err = c.convert(in, left, out);
        if (err == 0)
            break;
        // A character GBK lacks (a whole surrogate pair counts as one).
        out.push_back('?');
        size_t skip = 2;
        if (left >= 4) {
            char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(in[0]) |
                                                  (static_cast<unsigned char>(in[1]) << 8));
            if (unit >= 0xD800 && unit <= 0xDBFF)
                skip = 4;
        }
        skip = std::min(skip, left);
        in += skip;
        left -= skip;
        c.reset();
    }
    return out;
}

} // namespace platform
