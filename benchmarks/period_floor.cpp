// The floor for grouping 1-minute bars into days: reads the file in 1 MiB
// blocks, finds each block's line ends and commas 32 bytes at a time with
// AVX2 where the processor has it (16 at a time with SSE2 otherwise, or a
// byte at a time off x86-64), as bits in words, then walks those bits line
// by line: a line's first field is its date, compared with the last day's
// as two words, and a line whose date differs starts a day, written as one
// row (the date and whether the line has the 7 fields of the layout),
// without reading any number. Nothing that groups rows can be cheaper than
// this by much.
//
// Usage: period_floor [--way avx2|sse2|bytewise] FILE > days
//        period_floor --simd (the way chosen) | --ways (every way here)
#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "floor_lines.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

using namespace kestrune::floor;

constexpr std::size_t kChunk = 64;  // the bytes one pair of mask words covers

// Bit i of newlines[k] (commas[k]) set where byte 64 k + i is an LF (a
// comma), for the `chunks` 64-byte chunks from `text`.
using FindFn = void (*)(const char* text, std::size_t chunks, std::uint64_t* newlines, std::uint64_t* commas);

void findBytewise(const char* text, std::size_t chunks, std::uint64_t* newlines, std::uint64_t* commas) {
    for (std::size_t k = 0; k < chunks; ++k) {
        std::uint64_t n = 0, c = 0;
        for (std::size_t i = 0; i < kChunk; ++i) {
            n |= std::uint64_t{text[k * kChunk + i] == '\n'} << i;
            c |= std::uint64_t{text[k * kChunk + i] == ','} << i;
        }
        newlines[k] = n;
        commas[k] = c;
    }
}

#if defined(__x86_64__)
void findSse2(const char* text, std::size_t chunks, std::uint64_t* newlines, std::uint64_t* commas) {
    const __m128i lf = _mm_set1_epi8('\n'), comma = _mm_set1_epi8(',');
    for (std::size_t k = 0; k < chunks; ++k) {
        std::uint64_t n = 0, c = 0;
        for (int part = 0; part < 4; ++part) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + k * kChunk + 16 * part));
            n |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lf)))} << (16 * part);
            c |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, comma)))}
                 << (16 * part);
        }
        newlines[k] = n;
        commas[k] = c;
    }
}

[[gnu::target("avx2")]] void findAvx2(const char* text, std::size_t chunks, std::uint64_t* newlines,
                                      std::uint64_t* commas) {
    const __m256i lf = _mm256_set1_epi8('\n'), comma = _mm256_set1_epi8(',');
    for (std::size_t k = 0; k < chunks; ++k) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + k * kChunk));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + k * kChunk + 32));
        // (No lambda here: it would not have this function's target.)
        const std::uint32_t lfLow = _mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf));
        const std::uint32_t lfHigh = _mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf));
        const std::uint32_t commaLow = _mm256_movemask_epi8(_mm256_cmpeq_epi8(low, comma));
        const std::uint32_t commaHigh = _mm256_movemask_epi8(_mm256_cmpeq_epi8(high, comma));
        newlines[k] = lfLow | std::uint64_t{lfHigh} << 32;
        commas[k] = commaLow | std::uint64_t{commaHigh} << 32;
    }
}
#endif

// The widest the processor has, chosen once at run time: the build itself
// assumes no more than SSE2.
FindFn chosenFind() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? findAvx2 : findSse2;
#else
    return findBytewise;
#endif
}

struct NamedFind {
    const char* name;
    FindFn find;
};
// Every way this processor has, widest first.
std::vector<NamedFind> findsHere() {
    std::vector<NamedFind> finds;
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) finds.push_back({"avx2", findAvx2});
    finds.push_back({"sse2", findSse2});
#endif
    finds.push_back({"bytewise", findBytewise});
    return finds;
}

const char* findName(FindFn find) {
    for (const NamedFind& named : findsHere()) {
        if (named.find == find) return named.name;
    }
    return "unknown";
}

// The last day's date, held as the two words that cover it (8 to 16 bytes)
// or as text.
class LastDate {
public:
    bool same(const char* date, std::size_t size) const {
        if (size != size_) return false;
        if (size >= 8 && size <= 16) {
            std::uint64_t first, last;
            std::memcpy(&first, date, 8);
            std::memcpy(&last, date + size - 8, 8);
            return first == first_ && last == last_;
        }
        return text_ == std::string_view(date, size);
    }
    void take(const char* date, std::size_t size) {
        size_ = size;
        if (size >= 8 && size <= 16) {
            std::memcpy(&first_, date, 8);
            std::memcpy(&last_, date + size - 8, 8);
        }
        text_.assign(date, size);
    }

private:
    std::size_t size_ = ~std::size_t{0};
    std::uint64_t first_ = 0, last_ = 0;
    std::string text_;
};

class Floor {
public:
    explicit Floor(FindFn find) : find_(find) {}

    // The lines that end in text[0, size): each ends at an LF. Returns where
    // the first line not ended starts.
    std::size_t lines(const char* text, std::size_t size) {
        const std::size_t chunks = (size + kChunk - 1) / kChunk;
        newlines_.resize(chunks);
        commas_.resize(chunks);
        find_(text, chunks, newlines_.data(), commas_.data());
        // The bytes past `size` in the last chunk are no part of the text.
        if (size % kChunk != 0) {
            const std::uint64_t inText = (std::uint64_t{1} << (size % kChunk)) - 1;
            newlines_[chunks - 1] &= inText;
            commas_[chunks - 1] &= inText;
        }
        std::size_t lineStart = 0;
        std::size_t firstComma = kNone;
        std::size_t commasInLine = 0;
        for (std::size_t k = 0; k < chunks; ++k) {
            const std::size_t base = k * kChunk;
            std::uint64_t newlines = newlines_[k], commas = commas_[k];
            while (newlines != 0) {
                const int at = std::countr_zero(newlines);
                const std::uint64_t before = (std::uint64_t{1} << at) - 1;
                const std::uint64_t inLine = commas & before;
                if (firstComma == kNone && inLine != 0) firstComma = base + std::countr_zero(inLine);
                const std::size_t lineEnd = base + at;
                line(text + lineStart, (firstComma == kNone ? lineEnd : firstComma) - lineStart,
                     commasInLine + std::popcount(inLine) + 1);
                commas &= ~before;
                newlines &= newlines - 1;
                lineStart = lineEnd + 1;
                firstComma = kNone;
                commasInLine = 0;
            }
            if (firstComma == kNone && commas != 0) firstComma = base + std::countr_zero(commas);
            commasInLine += std::popcount(commas);
        }
        return lineStart;
    }

    bool flush() { return out_.flush(); }

private:
    static constexpr std::size_t kNone = ~std::size_t{0};

    void line(const char* date, std::size_t dateSize, std::size_t fields) {
        if (last_.same(date, dateSize)) return;
        last_.take(date, dateSize);
        out_.put({date, dateSize});
        out_.put(fields >= 7 ? ",7\n" : ",short\n");
    }

    FindFn find_;
    std::vector<std::uint64_t> newlines_, commas_;
    LastDate last_;
    Output out_;
};

// Reads the file in blocks and hands the floor each block's whole lines;
// a line longer than a block is dropped, a last line without an LF is
// taken as if it had one.
bool run(int fd, Floor& floor) {
    // Room for a chunk's reach past the text, and the LF given to a last line.
    std::vector<char> block(kBlockSize + kChunk + 1);
    std::size_t kept = 0;  // the unfinished line at the end of the last block
    for (;;) {
        const ssize_t got = ::read(fd, block.data() + kept, kBlockSize - kept);
        if (got < 0) {
            std::perror("read");
            return false;
        }
        if (got == 0) {
            if (kept > 0) {
                block[kept] = '\n';
                floor.lines(block.data(), kept + 1);
            }
            return true;
        }
        const std::size_t filled = kept + static_cast<std::size_t>(got);
        const std::size_t rest = floor.lines(block.data(), filled);
        kept = filled - rest;
        if (kept == kBlockSize) kept = 0;
        std::memmove(block.data(), block.data() + rest, kept);
    }
}

}  // namespace

// --simd prints the way chosen; --ways every way this processor has;
// --way NAME FILE uses that one (to check each against the others).
int main(int argc, char** argv) {
    FindFn find = chosenFind();
    const std::string_view option = argc > 1 ? argv[1] : "";
    if (argc == 2 && option == "--simd") {
        std::printf("%s\n", findName(find));
        return 0;
    }
    if (argc == 2 && option == "--ways") {
        for (const NamedFind& named : findsHere()) std::printf("%s\n", named.name);
        return 0;
    }
    if (argc == 4 && option == "--way") {
        find = nullptr;
        for (const NamedFind& named : findsHere()) {
            if (std::string_view(argv[2]) == named.name) find = named.find;
        }
        if (!find) {
            std::fprintf(stderr, "period_floor: no way %s on this processor\n", argv[2]);
            return 64;
        }
        argv += 2;
        argc -= 2;
    }
    if (argc != 2) {
        std::fputs("usage: period_floor [--way NAME] FILE > days\n       period_floor --simd | --ways\n", stderr);
        return 64;
    }
    const int fd = ::open(argv[1], O_RDONLY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 2;
    }
    Floor floor(find);
    const bool read = run(fd, floor);
    ::close(fd);
    if (!read) return 2;
    return floor.flush() && std::fflush(stdout) == 0 ? 0 : 1;
}
