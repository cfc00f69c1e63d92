/*
 * Checks the SVG output from single texts and numbers up to a whole document. appendXmlText makes
 * any bytes fit for XML, shownText gives the same characters without the escapes, and svgNumber
 * writes coordinates. SvgWriter puts such pieces together: open leaves an element open, the other
 * calls write complete ones, and finish closes what remains and returns the document.
 */
#include "chart/svg_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kestrune {
namespace {

TEST(SvgWriter, OutsideTextIsEscaped) {
    const struct {
        std::string text, xml;
    } cases[] = {
        {"2024.01.02 P 1.2172", "2024.01.02 P 1.2172"},
        {"a<b>&\"c\"'d'", "a&lt;b&gt;&amp;&quot;c&quot;&apos;d&apos;"},
        {"&amp;", "&amp;amp;"},
        // Control characters, which XML 1.0 cannot hold, as their pictures.
        {std::string("nul\0x", 5), "nul\u2400x"},
        {"\x01\x1b[31m\x1f", "\u2401\u241b[31m\u241f"},
        {"tab\tlf\ncr\r", "tab\u2409lf\u240acr\u240d"},
        {"del\x7f", "del\u2421"},
        // UTF-8 as it is; any byte that is not, as U+FFFD.
        {"caf\u00e9 \u20ac \U0001F600", "caf\u00e9 \u20ac \U0001F600"},
        {"caf\xe9", "caf\ufffd"},
        {"\xff\xfe", "\ufffd\ufffd"},
        {"\xc0\xaf", "\ufffd\ufffd"},              // an overlong "/"
        {"\xe0\x80\xaf", "\ufffd\ufffd\ufffd"},    // overlong in three bytes
        {"\xed\xa0\x80", "\ufffd\ufffd\ufffd"},    // a surrogate
        {"\xef\xbf\xbf", "\ufffd\ufffd\ufffd"},    // U+FFFF, not an XML character
        {"\xf4\x90\x80\x80", "\ufffd\ufffd\ufffd\ufffd"},  // past U+10FFFF
        {"\xe2\x82", "\ufffd\ufffd"},              // cut short at the end
        {"\xe2\x82x", "\ufffd\ufffdx"},
        {"\xef\xbf\xbd", "\ufffd"},                // U+FFFD itself
    };
    for (const auto& c : cases) {
        // Starting from a filled string shows that the text is appended and what was there stays.
        std::string out = "kept:";
        appendXmlText(out, c.text);
        // Bad bytes are replaced one for one: "\xe2\x82x" gives two U+FFFD and keeps the x. Input
        // counts as plain text, so "&amp;" is escaped again.
        EXPECT_EQ(out, "kept:" + std::string(c.xml)) << c.text;
    }
}

TEST(SvgWriter, ShownTextIsWhatTheEscapedTextShows) {
    // The control characters and the bad byte are replaced, but < and & stay single characters, as
    // a viewer would see them.
    EXPECT_EQ(shownText("a\x01\x7f\xff<&b"), "a\u2401\u2421\ufffd<&b");
    EXPECT_EQ(shownText("caf\u00e9"), "caf\u00e9");
    EXPECT_EQ(shownText("\x90\x90"), "\ufffd\ufffd");
}

TEST(SvgWriter, NumbersHaveAPointAndAtMostTwoDecimals) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{12, "12"},     {1.5, "1.5"},       {1.256, "1.26"}, {-0.001, "0"},       {-3.25, "-3.25"},
                 {0.1 + 0.2, "0.3"}, {1e6 + 0.5, "1000000.5"}, {NAN, "0"},     {INFINITY, "0"}};
    // -0.001 rounds to zero and must lose its sign; NaN and infinity, which SVG has no number for,
    // become "0".
    for (const auto& c : cases) EXPECT_EQ(svgNumber(c.value), c.text) << c.value;
}

TEST(SvgWriter, ElementsNestAndCloseInOrder) {
    SvgWriter svg(100, 50.5);
    // The quote in the value must be escaped, or it would end the attribute early.
    svg.open("g", {{"class", "a\"b"}});
    svg.titled("line", {{"x1", "1"}}, "t<1>");
    // An empty attribute list must leave no space after the element's name.
    svg.textElement("text", {}, "x & y");
    svg.empty("rect");
    // finish() closes the <g> and the <svg>.
    EXPECT_EQ(svg.finish(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50.5\" viewBox=\"0 0 100 50.5\">\n"
              "<g class=\"a&quot;b\">\n"
              "<line x1=\"1\"><title>t&lt;1&gt;</title></line>\n"
              "<text>x &amp; y</text>\n"
              "<rect/>\n"
              "</g>\n"
              "</svg>\n");
}

}  // namespace
}  // namespace kestrune
