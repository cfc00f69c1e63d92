/*
 * Builds an SVG document as one growing string, escaping attribute values and text as they are
 * added. The constructor writes the XML declaration and the root start tag; each later call
 * appends at the end, so call order is document order. A stack of open element names lets close()
 * write the matching end tag, and finish() empties that stack. Escaping and the reckoning of shown
 * text run through one loop, so both replace unprintable or malformed bytes alike.
 */
#include "chart/svg_writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "output/utf8.h"

namespace kestrune {
namespace {

// Checks nothing about `code`; the callers here pass only U+FFFD and the control pictures, all of
// three bytes. U+2421 becomes E2 90 A1.
void appendCodePoint(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kDeletePicture = 0x2421;
constexpr char32_t kControlPictures = 0x2400;

// The length of the well-formed UTF-8 sequence of a character XML allows
// at text[at], or 0.
std::size_t validSequenceLength(std::string_view text, std::size_t at) {
    // U+FFFE and U+FFFF are well-formed UTF-8 but not XML characters, so they get the 0 that makes
    // appendText() replace them.
    const Utf8Character character = readUtf8Sequence(text, at);
    return character.code == 0xFFFE || character.code == 0xFFFF ? 0 : character.length;
}

void appendText(std::string& out, std::string_view text, bool escapeMarkup) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Where char is signed, a byte from 0x80 up would be negative and miss the test below.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = validSequenceLength(text, i);
            if (length == 0) {
                appendCodePoint(out, kReplacement);
                // Skips one byte only, so a good character after a bad byte survives: C3 41 gives
                // U+FFFD, then "A".
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        // Without escaping, markup characters leave here; only control characters and DEL go on to
        // the switch.
        if (!escapeMarkup && c >= 0x20 && c != 0x7F) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        switch (c) {
            case '&': out.append("&amp;"); break;
            case '<': out.append("&lt;"); break;
            case '>': out.append("&gt;"); break;
            case '"': out.append("&quot;"); break;
            case '\'': out.append("&apos;"); break;
            case 0x7F: appendCodePoint(out, kDeletePicture); break;
            default:
                if (c < 0x20) {
                    // The pictures stand in the order of the codes: tab, 9, gives U+2409.
                    appendCodePoint(out, kControlPictures + c);
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
        ++i;
    }
}

}  // namespace

void appendXmlText(std::string& out, std::string_view text) { appendText(out, text, true); }

std::string shownText(std::string_view text) {
    std::string shown;
    appendText(shown, text, false);
    return shown;
}

std::string svgNumber(double value) {
    // to_chars would write "nan" or "inf", which SVG does not take as a number.
    if (!std::isfinite(value)) return "0";
    // Rounding first lets the zero test below catch small negatives: -0.001 becomes -0.0 and is
    // written "0", not "-0".
    const double rounded = std::round(value * 100.0) / 100.0;
    std::array<char, 64> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), rounded == 0.0 ? 0.0 : rounded,
                                      std::chars_format::fixed, 2);
    // Two decimals guarantee a point, where the stripping of zeros stops: "100.00" ends as "100",
    // "12.50" as "12.5".
    std::string text(digits.data(), result.ptr);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

SvgWriter::SvgWriter(double width, double height) {
    text_.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    const std::string w = svgNumber(width), h = svgNumber(height);
    startTag("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                     {"width", w},
                     {"height", h},
                     {"viewBox", "0 0 " + w + " " + h}});
    text_.append(">\n");
    open_.emplace_back("svg");
}

// Leaves the tag unfinished for the caller to end with ">" or "/>". Names go in unescaped, so they
// must be valid XML names.
void SvgWriter::startTag(std::string_view name, Attributes attributes) {
    text_.push_back('<');
    text_.append(name);
    for (const Attribute& attribute : attributes) {
        text_.push_back(' ');
        text_.append(attribute.name);
        text_.append("=\"");
        appendXmlText(text_, attribute.value);
        text_.push_back('"');
    }
}

void SvgWriter::open(std::string_view name, Attributes attributes) {
    startTag(name, attributes);
    text_.append(">\n");
    open_.emplace_back(name);
}

void SvgWriter::close() {
    // With nothing open this does nothing; one call too many before that closes the root.
    if (open_.empty()) return;
    text_.append("</").append(open_.back()).append(">\n");
    open_.pop_back();
}

void SvgWriter::empty(std::string_view name, Attributes attributes) {
    startTag(name, attributes);
    text_.append("/>\n");
}

// Complete in itself: it never enters open_, so it takes no close().
void SvgWriter::textElement(std::string_view name, Attributes attributes, std::string_view text) {
    startTag(name, attributes);
    text_.push_back('>');
    appendXmlText(text_, text);
    text_.append("</").append(name).append(">\n");
}

void SvgWriter::titled(std::string_view name, Attributes attributes, std::string_view title) {
    startTag(name, attributes);
    text_.append("><title>");
    appendXmlText(text_, title);
    text_.append("</title></").append(name).append(">\n");
}

// Call it last and once, since the text is moved out of the writer.
std::string SvgWriter::finish() {
    while (!open_.empty()) close();
    return std::move(text_);
}

}  // namespace kestrune
