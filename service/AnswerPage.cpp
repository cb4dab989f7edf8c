#include "AnswerPage.h"

#include "core/Codec.h"
#include "core/QaWire.h"
#include "core/Text.h"

namespace answerd {

namespace wire = ornex::wire;

namespace {

// Tags only, and no ">" inside the comment, so no text of it reaches an IRC answer.
constexpr char kTail[] = "</div><!-- ornex-answerd: this fixed tail ends every answer page. "
                         "It holds no answer text, and its length never changes. --></body></html>";
static_assert(sizeof kTail - 1 == wire::QA_PAGE_TAIL_BYTES, "the page tail has a fixed length");

// The style sheet sits in an HTML comment, which CSS ignores, so that text extraction that
// skips from "<" to ">" skips it whole. It must therefore hold no ">".
constexpr char kHead[] =
    "<!DOCTYPE html><html lang=\"en\"><head>"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
    "<style><!--\n"
    "body{margin:0;padding:28px 16px;background:#eef3f8;color:#1f2d3d;"
    "font-family:Verdana,Arial,sans-serif}\n"
    ".card{max-width:640px;margin:0 auto;background:#fff;border-radius:10px;"
    "padding:20px 26px;box-shadow:0 2px 8px rgba(31,45,61,.15);border-top:5px solid #2f80c9}\n"
    ".card::before{content:\"ORNEX answer service\";display:block;font-size:12px;"
    "letter-spacing:1px;text-transform:uppercase;color:#6b7c93;margin-bottom:14px}\n"
    ".unknown{border-top-color:#d99a21}\n"
    ".error{border-top-color:#c94f2f}\n"
    ".error::before{content:\"ORNEX answer service: error\"}\n"
    ".question::before{content:\"You asked: \" attr(data-question);display:block;"
    "color:#4a5a70;font-style:italic;margin-bottom:12px;overflow-wrap:anywhere}\n"
    ".answer{font-size:20px;line-height:1.5;margin:0;overflow-wrap:anywhere}\n"
    ".source::before{content:\"Source: \" attr(data-source);display:block;font-size:12px;"
    "color:#6b7c93;margin-top:10px}\n"
    "ul{margin:16px 0 0;padding-left:20px;font-size:13px}\n"
    "ul:empty{display:none}\n"
    "--></style></head><body>";

std::string_view KindClass(PageKind kind) {
    switch (kind) {
    case PageKind::Answer:
        return "card";
    case PageKind::Unknown:
        return "card unknown";
    case PageKind::Error:
        return "card error";
    }
    return "card";
}

std::string WithoutControlBytes(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            c = ' ';
    }
    return out;
}

// Text for the page: GBK, with a character GBK lacks as a numeric character reference.
std::string PageText(std::string_view utf8) {
    return ornex::text::Utf8ToGbk(EscapeHtml(WithoutControlBytes(utf8)),
                                  ornex::text::Unmappable::CharacterReference);
}

} // namespace

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    ornex::text::AppendEscapedHtml(out, text);
    return out;
}

std::string RenderPage(std::string_view question, std::string_view text, std::string_view source,
                       PageKind kind) {
    std::string page = kHead;
    page += "<div class=\"";
    page += KindClass(kind);
    page += "\">";
    if (!question.empty()) {
        page += "<div class=\"question\" data-question=\"";
        page += PageText(ornex::text::Utf8OrGbkToUtf8(question));
        page += "\"></div>";
    }
    page += "<p class=\"answer\">";
    page += PageText(text);
    page += "</p>";
    if (!source.empty()) {
        page += "<div class=\"source\" data-source=\"";
        page += PageText(source);
        page += "\"></div>";
    }
    // The space keeps the answer and the back-link's words apart in extracted text.
    page += " <ul>";
    page += wire::QA_BACKLINK_ITEM;
    page += "</ul>";
    page += kTail;
    return page;
}

std::string_view PageTail() {
    return {kTail, sizeof kTail - 1};
}

} // namespace answerd
