// Any bytes through --csv with a chart: the rows kept as the CSV output
// writes them (quoted dates, control characters, bytes that are not
// UTF-8, prices of any size), then drawn. The first byte picks the
// method and period, the second the sessions (1 to 8), the third the
// levels drawn and the canvas; the rest is the input.
//
// What must hold, besides no crash and no sanitizer report: the SVG is
// well-formed XML 1.0 as far as this writer's subset goes: UTF-8 of XML
// characters only (no control character but the writer's own line ends),
// every '&' an entity, every '<' a tag, the tags nested and closed, every
// attribute value quoted and free of '<'; there are as many candles as
// the sessions kept say; every candle, level step and right-edge label
// holds its <title> first; the right-edge labels are the newest row's
// chosen levels, each "NAME TEXT" as the CSV writes the row, apart from one
// another and inside the picture, as the time labels are on each line.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_rows.h"
#include "chart/level_chart.h"
#include "chart/svg_writer.h"
#include "cli/csv_batch.h"
#include "invariant.h"

namespace {

using namespace kestrune;

int memoryFile(std::string_view bytes) {
    const int fd = memfd_create("level_chart_fuzzer", MFD_CLOEXEC);
    require(fd >= 0, "memfd_create");
    require(bytes.empty() || write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "write");
    require(lseek(fd, 0, SEEK_SET) == 0, "lseek");
    return fd;
}

std::string fileText(int fd) {
    std::string text;
    require(lseek(fd, 0, SEEK_SET) == 0, "lseek");
    char block[4096];
    for (ssize_t got; (got = read(fd, block, sizeof block)) != 0;) {
        require(got > 0, "read");
        text.append(block, static_cast<std::size_t>(got));
    }
    return text;
}

// The length of the UTF-8 sequence of an XML character at `i`, or 0.
std::size_t xmlCharacter(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t at) { return at < text.size() ? static_cast<unsigned char>(text[at]) : 0u; };
    const unsigned lead = byte(i);
    if (lead < 0x80) return lead >= 0x20 || lead == '\n' ? 1 : 0;
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4) return 0;
    char32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF) return 0;
    return length;
}

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ':';
}

struct Element {
    std::string_view name;
    std::map<std::string_view, std::string_view> attributes;  // as written, escaped
    std::string_view text;  // up to the next tag, escaped
    std::string_view firstChild;  // the name of the element that opens next, if inside
};

// Checks the document and hands over its elements in order.
std::vector<Element> checkWellFormed(std::string_view svg) {
    for (std::size_t i = 0; i < svg.size();) {
        const std::size_t length = xmlCharacter(svg, i);
        require(length > 0, "a character XML cannot hold");
        i += length;
    }
    const std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    require(svg.starts_with(declaration), "no XML declaration");
    std::vector<std::string_view> open;
    std::vector<std::size_t> openElements;
    std::vector<Element> elements;
    std::size_t i = declaration.size();
    const auto entity = [&](std::size_t at) {
        for (const std::string_view name : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
            if (svg.substr(at, name.size()) == name) return name.size();
        }
        require(false, "an '&' that starts no entity");
        return std::size_t{0};
    };
    bool justOpened = false;
    while (i < svg.size()) {
        if (svg[i] == '&') {
            i += entity(i);
            continue;
        }
        if (svg[i] != '<') {
            require(svg[i] != '>', "a '>' outside a tag");
            ++i;
            continue;
        }
        const bool closing = i + 1 < svg.size() && svg[i + 1] == '/';
        std::size_t at = i + 1 + closing;
        const std::size_t nameStart = at;
        while (at < svg.size() && isNameCharacter(svg[at])) ++at;
        const std::string_view name = svg.substr(nameStart, at - nameStart);
        require(!name.empty(), "a '<' that starts no tag");
        if (closing) {
            require(at < svg.size() && svg[at] == '>', "a closing tag not closed");
            require(!open.empty() && open.back() == name, "a closing tag that closes nothing open");
            open.pop_back();
            openElements.pop_back();
            justOpened = false;
            i = at + 1;
            continue;
        }
        if (justOpened && !openElements.empty()) elements[openElements.back()].firstChild = name;
        Element element{.name = name, .attributes = {}, .text = {}, .firstChild = {}};
        // Attributes: name="value", the value free of '<' and '"'.
        for (;;) {
            require(at < svg.size(), "a tag runs to the end");
            if (svg[at] == ' ') {
                ++at;
                const std::size_t attributeStart = at;
                while (at < svg.size() && isNameCharacter(svg[at])) ++at;
                require(at > attributeStart && svg.substr(at, 2) == "=\"", "an attribute without a quoted value");
                const std::string_view attribute = svg.substr(attributeStart, at - attributeStart);
                at += 2;
                const std::size_t valueStart = at;
                while (at < svg.size() && svg[at] != '"') {
                    require(svg[at] != '<', "a '<' in an attribute value");
                    at = svg[at] == '&' ? at + entity(at) : at + 1;
                }
                require(at < svg.size(), "an attribute value never closed");
                element.attributes[attribute] = svg.substr(valueStart, at - valueStart);
                ++at;
                continue;
            }
            if (svg.substr(at, 2) == "/>") {
                elements.push_back(element);
                justOpened = false;
                i = at + 2;
                break;
            }
            require(svg[at] == '>', "a tag with something else in it");
            const std::size_t textEnd = svg.find('<', at + 1);
            element.text = svg.substr(at + 1, (textEnd == std::string_view::npos ? svg.size() : textEnd) - at - 1);
            open.push_back(name);
            openElements.push_back(elements.size());
            elements.push_back(element);
            justOpened = true;
            i = at + 1;
            break;
        }
    }
    require(open.empty(), "an element never closed");
    return elements;
}

double number(std::string_view text) {
    double value = NAN;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string_view attribute(const Element& element, std::string_view name) {
    const auto found = element.attributes.find(name);
    return found == element.attributes.end() ? std::string_view() : found->second;
}

// The characters of an escaped text: an entity is one.
double columns(std::string_view text) {
    double count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (text[i] == '&') i = text.find(';', i);
        ++count;
    }
    return count;
}

// The CSV's rows, each a list of its fields as written (quotes kept).
std::vector<std::vector<std::string_view>> csvRecords(std::string_view csv) {
    std::vector<std::vector<std::string_view>> records(1);
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (c == '"') quoted = !quoted;
        if (quoted || (c != ',' && c != '\n')) continue;
        records.back().push_back(csv.substr(start, i - start));
        start = i + 1;
        if (c == '\n' && i + 1 < csv.size()) records.emplace_back();
    }
    if (start < csv.size()) records.back().push_back(csv.substr(start));
    return records;
}

// The right-edge labels: the chosen levels of the newest row's line of the
// CSV, whose texts read as finite numbers, as "NAME TEXT"; apart by a line,
// inside the picture.
void checkLabels(const std::vector<Element>& elements, const std::vector<ChartRow>& kept, std::string_view csv,
                 Method method, const LevelChoice& chosen, double width, double height) {
    std::vector<std::string> expected;
    if (!kept.empty()) {
        const std::vector<std::vector<std::string_view>> records = csvRecords(csv);
        require(kept.back().number < records.size(), "the newest row kept is not in the CSV");
        // The levels, then the status, end the line: texts without commas.
        const std::vector<std::string_view>& fields = records[kept.back().number];
        const auto names = levelNames(method);
        require(fields.size() > names.size(), "the newest row's line holds too few fields");
        const std::size_t first = fields.size() - 1 - names.size();
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string_view text = fields[first + i];
            const std::optional<double> value = textToNumber(text);
            if (!chosen.test(i) || !value || !std::isfinite(*value)) continue;
            std::string label;
            appendXmlText(label, std::string(names[i]) + " " + std::string(text));
            expected.push_back(label);
        }
    }
    std::vector<std::string> got;
    std::vector<double> baselines;
    using L = ChartLayout;
    for (const Element& element : elements) {
        const std::string_view kind = attribute(element, "class");
        if ((kind == "candle" || kind.starts_with("candle ") || kind == "level" || kind.starts_with("level ") ||
             kind == "next-level") &&
            element.name != "text") {
            require(element.firstChild == "title", "a candle, level or label without its <title> first");
        }
        if (element.name != "text") continue;
        const double x = number(attribute(element, "x")), y = number(attribute(element, "y"));
        const double wide = columns(element.text) * L::kLabelAdvance;
        if (kind == "level-label") {
            got.emplace_back(element.text);
            baselines.push_back(y);
            require(x >= 0 && x + wide <= width + 0.01, "a right-edge label leaves the picture's width");
            require(y - 10 >= 0 && y + 4 <= height + 0.01, "a right-edge label leaves the picture's height");
        } else if (kind.starts_with("date-label")) {
            require(x - wide / 2 >= -0.01 && x + wide / 2 <= width + 0.01, "a time label leaves the picture");
        }
    }
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    require(got == expected, "the right-edge labels are not the newest row's chosen levels");
    std::sort(baselines.begin(), baselines.end());
    for (std::size_t i = 1; i < baselines.size(); ++i) {
        require(baselines[i] - baselines[i - 1] >= L::kLabelLine - 0.02, "two right-edge labels overlap");
    }
    // The time labels, line by line, apart.
    std::map<double, std::vector<std::pair<double, double>>> lines;
    for (const Element& element : elements) {
        if (element.name != "text" || !attribute(element, "class").starts_with("date-label")) continue;
        const double x = number(attribute(element, "x")), half = columns(element.text) * L::kLabelAdvance / 2;
        lines[number(attribute(element, "y"))].emplace_back(x - half, x + half);
    }
    for (auto& [y, boxes] : lines) {
        std::sort(boxes.begin(), boxes.end());
        for (std::size_t i = 1; i < boxes.size(); ++i) require(boxes[i - 1].second < boxes[i].first, "time labels overlap");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    static const Method kMethods[] = {Method::Classic, Method::Fibonacci, Method::Woodie, Method::DeMark, Method::Cpr};
    static const Period kPeriods[] = {Period::Bar, Period::Day, Period::Week};
    const Method method = kMethods[data[0] % 5];
    const Period period = kPeriods[(data[0] / 5) % 3];
    const std::size_t sessions = 1 + data[1] % 8;
    const std::string_view input(reinterpret_cast<const char*>(data) + 3, size - 3);

    // The levels drawn: all, main, Camarilla's or any of the method's.
    const std::size_t count = levelNames(method).size();
    const std::uint8_t pick = size > 2 ? data[2] : 0;
    LevelChoice chosen;
    switch (pick % 4) {
        case 0: chosen = *chooseLevels(method, "all"); break;
        case 1: chosen = *chooseLevels(method, "main"); break;
        default:
            for (std::size_t i = 0; i < count; ++i) chosen.set(i, ((pick >> 2) >> (i % 6)) & 1);
            if (chosen.none()) chosen.set(0);
    }

    ChartRows rows(sessions, chosen);
    const int in = memoryFile(input), out = memoryFile({}), errors = memoryFile({});
    const BatchOptions options{.method = method, .precision = Precision::Auto, .path = "-", .period = period,
                               .dayStartSeconds = 0, .chart = &rows, .writeCsv = true};
    const int status = runCsvBatchOn(options, {.input = in, .output = out, .errors = errors, .maxRecordLength = 512});
    const std::string csv = fileText(out);
    close(in);
    close(out);
    close(errors);
    require(status == 0 || status == 1 || status == 2, "an exit status other than 0, 1 or 2");
    const std::vector<ChartRow> kept = rows.newest();
    require(kept.size() <= sessions + 1, "more rows kept than a chart draws");
    const ChartSize canvas = pick & 0x80 ? kSmallestChart : ChartSize{};
    const ChartStyle style{.title = std::string("fuzz <&\"\x01\xff>"), .levels = chosen, .size = canvas};
    const std::string svg = levelChartSvg(kept, sessions, {.file = "fuzz<&\"\x01>.csv", .method = method, .period = period}, style);
    const std::vector<Element> elements = checkWellFormed(svg);
    std::size_t candles = 0;
    double width = 0, height = 0;
    for (const Element& element : elements) {
        const std::string_view kind = attribute(element, "class");
        if (element.name == "g" && (kind == "candle" || kind.starts_with("candle "))) ++candles;
        if (element.name == "svg") {
            width = number(attribute(element, "width"));
            height = number(attribute(element, "height"));
        }
    }
    require(candles == (kept.size() > sessions ? sessions : kept.size()), "not a candle for each session kept");
    require(width >= canvas.width && height == canvas.height, "not the canvas asked for");
    checkLabels(elements, kept, csv, method, chosen, width, height);
    return 0;
}
