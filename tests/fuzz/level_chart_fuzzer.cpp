// Any bytes through --csv with a chart: the rows kept as the CSV output
// writes them (quoted dates, control characters, bytes that are not
// UTF-8, prices of any size), then drawn. The first byte picks the
// method and period, the second the sessions (1 to 8); the rest is the
// input.
//
// What must hold, besides no crash and no sanitizer report: the SVG is
// well-formed XML 1.0 as far as this writer's subset goes: UTF-8 of XML
// characters only (no control character but the writer's own line ends),
// every '&' an entity, every '<' a tag, the tags nested and closed, every
// attribute value quoted and free of '<'; and there are as many candles
// as the sessions kept say.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_rows.h"
#include "chart/level_chart.h"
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

// Checks the document and counts its candles.
std::size_t checkWellFormed(std::string_view svg) {
    for (std::size_t i = 0; i < svg.size();) {
        const std::size_t length = xmlCharacter(svg, i);
        require(length > 0, "a character XML cannot hold");
        i += length;
    }
    const std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    require(svg.starts_with(declaration), "no XML declaration");
    std::vector<std::string_view> open;
    std::size_t candles = 0;
    std::size_t i = declaration.size();
    const auto entity = [&](std::size_t at) {
        for (const std::string_view name : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
            if (svg.substr(at, name.size()) == name) return name.size();
        }
        require(false, "an '&' that starts no entity");
        return std::size_t{0};
    };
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
            i = at + 1;
            continue;
        }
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
                const std::string_view value = svg.substr(valueStart, at - valueStart);
                if (name == "g" && attribute == "class" && (value == "candle" || value.starts_with("candle "))) {
                    ++candles;
                }
                ++at;
                continue;
            }
            if (svg.substr(at, 2) == "/>") {
                i = at + 2;
                break;
            }
            require(svg[at] == '>', "a tag with something else in it");
            open.push_back(name);
            i = at + 1;
            break;
        }
    }
    require(open.empty(), "an element never closed");
    return candles;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static const Method kMethods[] = {Method::Classic, Method::Fibonacci, Method::Woodie, Method::DeMark, Method::Cpr};
    static const Period kPeriods[] = {Period::Bar, Period::Day, Period::Week};
    const Method method = kMethods[data[0] % 5];
    const Period period = kPeriods[(data[0] / 5) % 3];
    const std::size_t sessions = 1 + data[1] % 8;
    const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);

    ChartRows rows(sessions);
    const int in = memoryFile(input), out = memoryFile({}), errors = memoryFile({});
    const BatchOptions options{.method = method, .precision = Precision::Auto, .path = "-", .period = period,
                               .dayStartSeconds = 0, .alsoTo = &rows, .writeCsv = true};
    const int status = runCsvBatchOn(options, {.input = in, .output = out, .errors = errors, .maxRecordLength = 512});
    close(in);
    close(out);
    close(errors);
    require(status == 0 || status == 1 || status == 2, "an exit status other than 0, 1 or 2");
    const std::vector<ChartRow> kept = rows.newest();
    require(kept.size() <= sessions + 1, "more rows kept than a chart draws");
    const std::string svg = levelChartSvg(kept, sessions, {.file = "fuzz<&\"\x01>.csv", .method = method, .period = period}, {.title = {}, .levels = LevelChoice().set(), .size = {}});
    const std::size_t candles = checkWellFormed(svg);
    require(candles == (kept.size() > sessions ? sessions : kept.size()), "not a candle for each session kept");
    return 0;
}
