// What the floor programs share: the file read in 1 MiB blocks and handed
// on line by line, each line split at its commas, and output gathered in a
// block before it is written.
#pragma once

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace kestrune::floor {

inline constexpr std::size_t kBlockSize = 1 << 20;
inline constexpr std::size_t kMaxFields = 16;

class Output {
public:
    ~Output() { flush(); }
    // `size` bytes at the end of the output, to be filled by the caller.
    char* room(std::size_t size) {
        if (used_ + size > buffer_.size()) flush();
        char* const at = buffer_.data() + used_;
        used_ += size;
        return at;
    }
    void put(std::string_view text) { std::memcpy(room(text.size()), text.data(), text.size()); }
    bool flush() {
        const bool ok = std::fwrite(buffer_.data(), 1, used_, stdout) == used_;
        used_ = 0;
        return ok;
    }

private:
    std::vector<char> buffer_ = std::vector<char>(kBlockSize);
    std::size_t used_ = 0;
};

using Fields = std::array<std::string_view, kMaxFields>;

// The comma-separated fields of `text`, at most kMaxFields; their count.
inline std::size_t splitFields(std::string_view text, Fields& fields) {
    std::size_t count = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',') {
            if (count < kMaxFields) fields[count++] = text.substr(start, i - start);
            start = i + 1;
        }
    }
    return count;
}

// Calls `line` with each line of `in`, without its LF; a line longer than a
// block is dropped.
template <typename Line>
void forEachLine(std::FILE* in, Line&& line) {
    std::setvbuf(in, nullptr, _IONBF, 0);
    std::vector<char> block(kBlockSize);
    std::size_t kept = 0;  // the unfinished line at the end of the last block
    for (;;) {
        const std::size_t got = std::fread(block.data() + kept, 1, block.size() - kept, in);
        const std::size_t filled = kept + got;
        std::size_t begin = 0;
        for (;;) {
            const void* newline = std::memchr(block.data() + begin, '\n', filled - begin);
            if (!newline) break;
            const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(newline) - block.data());
            line(std::string_view(block.data() + begin, end - begin));
            begin = end + 1;
        }
        kept = filled - begin;
        if (got == 0) {
            if (kept > 0) line(std::string_view(block.data(), kept));
            return;
        }
        if (kept == block.size()) kept = 0;
        std::memmove(block.data(), block.data() + begin, kept);
    }
}

// forEachLine over the file at `path`; false, said on stderr, when it
// cannot be opened.
template <typename Line>
bool forEachLineOf(const char* path, Line&& line) {
    std::FILE* in = std::fopen(path, "rb");
    if (!in) {
        std::perror(path);
        return false;
    }
    forEachLine(in, line);
    std::fclose(in);
    return true;
}

}  // namespace kestrune::floor
