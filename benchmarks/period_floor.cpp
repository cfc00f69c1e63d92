// The floor for grouping 1-minute bars into days: reads the file in 1 MiB
// blocks, splits each line into its fields and writes one row per day (the
// date and the line's field count), without reading any number. Nothing
// that groups rows can be cheaper than this by much.
//
// Usage: period_floor FILE > days
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kBlockSize = 1 << 20;
constexpr std::size_t kMaxFields = 16;

class Output {
public:
    ~Output() { flush(); }
    void put(std::string_view text) {
        if (used_ + text.size() > buffer_.size()) flush();
        std::memcpy(buffer_.data() + used_, text.data(), text.size());
        used_ += text.size();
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
    std::string lastDate;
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
        if (count == 0 || fields[0] == lastDate) return;
        lastDate.assign(fields[0]);
        out.put(fields[0]);
        out.put(count >= 7 ? ",7\n" : ",short\n");
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: period_floor FILE\n", stderr);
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
