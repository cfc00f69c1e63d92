// The floor for writing one row per bar: reads the file in 1 MiB blocks,
// splits each line into its fields and writes, for each line, a row of
// ROW_BYTES bytes (its line end included) made of its date and time and
// then its own text over again, without reading any number. Nothing that
// writes levels for every bar can be cheaper than this by much.
//
// Usage: row_floor FILE ROW_BYTES > rows
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kBlockSize = 1 << 20;
constexpr std::size_t kMaxFields = 16;

class Output {
public:
    ~Output() { flush(); }
    char* room(std::size_t size) {
        if (used_ + size > buffer_.size()) flush();
        char* const at = buffer_.data() + used_;
        used_ += size;
        return at;
    }
    bool flush() {
        const bool ok = std::fwrite(buffer_.data(), 1, used_, stdout) == used_;
        used_ = 0;
        return ok;
    }

private:
    std::vector<char> buffer_ = std::vector<char>(kBlockSize);
    std::size_t used_ = 0;
};

struct Floor {
    Output out;
    std::size_t rowBytes = 0;
    std::array<std::string_view, kMaxFields> fields;

    void line(std::string_view text) {
        std::size_t count = 0;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == ',') {
                if (count < kMaxFields) fields[count++] = text.substr(start, i - start);
                start = i + 1;
            }
        }
        if (count < 2 || text.empty()) return;
        char* row = out.room(rowBytes);
        std::size_t at = 0;
        for (const std::string_view part : {fields[0], std::string_view(","), fields[1], std::string_view(",")}) {
            const std::size_t size = std::min(part.size(), rowBytes - 1 - at);
            std::memcpy(row + at, part.data(), size);
            at += size;
        }
        while (at + 1 < rowBytes) {
            const std::size_t size = std::min(text.size(), rowBytes - 1 - at);
            std::memcpy(row + at, text.data(), size);
            at += size;
        }
        row[at] = '\n';
    }
};

}  // namespace

int main(int argc, char** argv) {
    const long rowBytes = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (rowBytes < 1 || rowBytes > static_cast<long>(kBlockSize)) {
        std::fputs("usage: row_floor FILE ROW_BYTES\n", stderr);
        return 64;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in) {
        std::perror(argv[1]);
        return 2;
    }
    std::setvbuf(in, nullptr, _IONBF, 0);
    std::vector<char> block(kBlockSize);
    std::size_t kept = 0;  // the unfinished line at the end of the last block
    Floor floor;
    floor.rowBytes = static_cast<std::size_t>(rowBytes);
    for (;;) {
        const std::size_t got = std::fread(block.data() + kept, 1, block.size() - kept, in);
        const std::size_t filled = kept + got;
        std::size_t begin = 0;
        for (;;) {
            const void* newline = std::memchr(block.data() + begin, '\n', filled - begin);
            if (!newline) break;
            const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(newline) - block.data());
            floor.line({block.data() + begin, end - begin});
            begin = end + 1;
        }
        kept = filled - begin;
        if (got == 0) {
            if (kept > 0) floor.line({block.data(), kept});
            break;
        }
        if (kept == block.size()) kept = 0;  // a line longer than a block: dropped
        std::memmove(block.data(), block.data() + begin, kept);
    }
    std::fclose(in);
    return floor.out.flush() && std::fflush(stdout) == 0 ? 0 : 1;
}
