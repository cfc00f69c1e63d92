// What kestrune-levels tells its user on stderr. Every report goes out
// through Reports::write(): the program's own messages as
// "kestrune-levels: WORDS", reports about a line of the input as
// "LINE: WORDS". Text from outside the program (a field, a file name, an
// argument) goes into the words through quotedText(), so that nothing read
// can reach the terminal as a control sequence.
//
// Reports are collected and written in blocks, as rows are: one write per
// report would cost a system call each, which a run with many bad rows
// pays for dearly on Windows. On a terminal each goes out at once. The
// batch flushes them before each block of rows it writes, so that where
// stdout and stderr meet, a report never comes after rows read later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/short_copy.h"

namespace kestrune {

class ProgressLine;
class ReportWords;

// `text` in single quotes, as a POSIX shell would read it back: a quote
// inside is written '\'', and control characters, DEL, C1 controls and
// bytes that are not UTF-8 are shown outside the quotes as $'\033',
// $'\n', $'\377' and so on (as coreutils quotes file names).
std::string quotedText(std::string_view text);
// The same, put after what `out` holds: a report made in a string kept
// from row to row takes no allocation of its own; one made in place
// (ReportWords) no copy either.
void appendQuoted(std::string& out, std::string_view text);
void appendQuoted(ReportWords& out, std::string_view text);

class Reports {
public:
    // On `fd`, through `progress` when there is one, so that no report
    // runs into the progress line.
    explicit Reports(int fd, ProgressLine* progress = nullptr);
    ~Reports() { flush(); }
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;

    // How much is collected before it is written out.
    static constexpr std::size_t kBufferSize = std::size_t{1} << 16;

    // The one writer of reports: a line of its own, prefixed by the line
    // of the input it is about or else by the program's name.
    void write(std::optional<std::uint64_t> line, std::string_view words);
    void say(std::string_view words) { write(std::nullopt, words); }
    void aboutLine(std::uint64_t line, std::string_view words) { write(line, words); }
    // The same, its words made in place by `makeWords(ReportWords&)`
    // rather than in a string of their own and copied: the many bad rows
    // of a run cost no copy and no call to the C library each.
    template <typename MakeWords>
    void aboutLineMade(std::uint64_t line, MakeWords&& makeWords);
    // Writes out what is collected; false when that failed (and it is dropped).
    bool flush();

private:
    friend class ReportWords;
    void putLine(std::uint64_t line);
    void ended() {
        put('\n');
        if (atOnce_ || used_ >= kBufferSize) flush();
    }
    int fd_;
    ProgressLine* progress_;
    bool atOnce_;  // a terminal: every report goes out as it comes
    // Reports not yet written: the first `used_` bytes. Copied in by
    // put(), without a call to the C library for each short text.
    std::vector<char> pending_;
    std::size_t used_ = 0;
    void put(std::string_view text) {
        if (pending_.size() - used_ < text.size()) pending_.resize(used_ + text.size());
        copyShort(pending_.data() + used_, text.data(), text.size());
        used_ += text.size();
    }
    void put(char c) {
        if (pending_.size() == used_) pending_.resize(used_ + 1);
        pending_[used_++] = c;
    }
};

// The words of a report as they are made, put straight after what the
// reports hold; appended to as a std::string is.
class ReportWords {
public:
    explicit ReportWords(Reports& reports) : reports_(reports) {}
    ReportWords& append(std::string_view text) {
        reports_.put(text);
        return *this;
    }
    ReportWords& operator+=(std::string_view text) { return append(text); }
    ReportWords& operator+=(char c) {
        reports_.put(c);
        return *this;
    }

private:
    Reports& reports_;
};

template <typename MakeWords>
void Reports::aboutLineMade(std::uint64_t line, MakeWords&& makeWords) {
    putLine(line);
    ReportWords words(*this);
    makeWords(words);
    ended();
}

}  // namespace kestrune
