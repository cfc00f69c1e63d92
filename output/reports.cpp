#include "output/reports.h"

#include <array>
#include <charconv>
#include <iterator>

#include "calc/short_copy.h"
#include "output/progress_line.h"
#include "output/utf8.h"
#include "platform/platform.h"

namespace kestrune {
namespace {

// The length of the UTF-8 sequence of a printable character at text[at],
// or 0 where the bytes there are a control character (C1 too) or not
// UTF-8.
std::size_t printableLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return lead >= 0x20 && lead != 0x7F ? 1 : 0;
    const Utf8Character character = readUtf8Sequence(text, at);
    if (character.code >= 0x80 && character.code <= 0x9F) return 0;
    return character.length;
}

// Printable ASCII that goes inside the quotes as it is.
bool isPlainAscii(char c) { return c >= 0x20 && c < 0x7F && c != '\''; }

template <typename Out>
void appendEscaped(Out& out, unsigned char c) {
    switch (c) {
        case '\a': out += "\\a"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        case '\v': out += "\\v"; return;
        default: break;
    }
    out += '\\';
    out += static_cast<char>('0' + (c >> 6));
    out += static_cast<char>('0' + ((c >> 3) & 7));
    out += static_cast<char>('0' + (c & 7));
}

}  // namespace

std::string quotedText(std::string_view text) {
    // Room for the words a report puts after it, so that they take no
    // second allocation.
    constexpr std::size_t kRoomForWords = 64;
    std::string out;
    out.reserve(text.size() + kRoomForWords);
    appendQuoted(out, text);
    return out;
}

namespace {

template <typename Out>
void quoteInto(Out& out, std::string_view text) {
    out += '\'';
    bool escaping = false;  // inside $'...'
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = printableLength(text, at);
        if (length == 0) {
            if (!escaping) out += "'$'";
            escaping = true;
            appendEscaped(out, static_cast<unsigned char>(text[at]));
            ++at;
            continue;
        }
        if (escaping) out += "''";
        escaping = false;
        if (text[at] == '\'') {
            out += "'\\''";
            ++at;
            continue;
        }
        // The printable characters up to the next that needs care, at once.
        std::size_t runEnd = at + length;
        while (runEnd < text.size() && isPlainAscii(text[runEnd])) ++runEnd;
        out.append(text.substr(at, runEnd - at));
        at = runEnd;
    }
    out += '\'';
}

}  // namespace

void appendQuoted(std::string& out, std::string_view text) { quoteInto(out, text); }
void appendQuoted(ReportWords& out, std::string_view text) { quoteInto(out, text); }

// Room past the buffer's size for the report that fills it; a longer one
// makes room for itself.
constexpr std::size_t kRoomForALastReport = 1024;

Reports::Reports(int fd, ProgressLine* progress)
    : fd_(fd), progress_(progress), atOnce_(platform::isTerminal(fd)), pending_(kBufferSize + kRoomForALastReport) {}

void Reports::putLine(std::uint64_t line) {
    char digits[24];
    char* const end = std::to_chars(std::begin(digits), std::end(digits), line).ptr;
    put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    put(": ");
}

void Reports::write(std::optional<std::uint64_t> line, std::string_view words) {
    if (line) {
        putLine(*line);
    } else {
        put("kestrune-levels: ");
    }
    put(words);
    ended();
}

bool Reports::flush() {
    if (used_ == 0) return true;
    const bool written = progress_ ? progress_->message(std::string_view(pending_.data(), used_))
                                   : platform::writeAll(fd_, pending_.data(), used_);
    // Nothing is left to tell of a failing stderr: what failed is dropped.
    used_ = 0;
    return written;
}

}  // namespace kestrune
