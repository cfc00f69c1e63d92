// A small writer of SVG text: elements, attributes and text, every value
// escaped for XML on the way in, so that no text from outside (a file
// name, a date) can end an attribute or open an element.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

// Appends `text` as XML character data or attribute text: & < > " ' as
// entities; the C0 control characters and DEL, which XML 1.0 cannot hold
// even as references (tab, LF and CR it can, but an attribute would turn
// them into spaces), as the Unicode pictures of them (U+2400 to U+241F,
// U+2421: "␀", "␉"); a byte that does not start or continue UTF-8 (also an
// overlong form, a surrogate, U+FFFE and U+FFFF, which XML excludes) as
// U+FFFD "�".
void appendXmlText(std::string& out, std::string_view text);

// The characters a text shows as once appendXmlText() has written it,
// as UTF-8 (the pictures of the control characters, "�" for a byte that
// is not UTF-8), its markup characters as they are: what a label's width
// is reckoned by.
std::string shownText(std::string_view text);

// A number as an attribute wants it: at most two decimals, no trailing
// zeros, always a point (never the locale's comma).
std::string svgNumber(double value);

class SvgWriter {
public:
    struct Attribute {
        std::string_view name;
        std::string value;
    };
    using Attributes = std::initializer_list<Attribute>;

    // Starts the document: the XML declaration and the <svg> element with
    // its size and viewBox.
    SvgWriter(double width, double height);

    // <name attributes...>, closed by close().
    void open(std::string_view name, Attributes attributes = {});
    void close();
    // <name attributes.../>
    void empty(std::string_view name, Attributes attributes = {});
    // <name attributes...>text</name>
    void textElement(std::string_view name, Attributes attributes, std::string_view text);
    // An element holding a <title> (a tooltip, and what a screen reader
    // reads): <name attributes...><title>title</title></name>.
    void titled(std::string_view name, Attributes attributes, std::string_view title);

    // Closes what is open, the <svg> too, and hands over the text.
    std::string finish();

private:
    void startTag(std::string_view name, Attributes attributes);

    std::string text_;
    std::vector<std::string> open_;
};

}  // namespace kestrune
