// The stack guard and the buffer checks every Windows program of Kestrune
// links in, seen from a program of its own: "guard" prints the guard's
// value; "smash N" writes N bytes into a 16-byte array on the stack behind
// the compiler's back, which the stack protector must catch once N is past
// 16 (and past the padding); "overflow N" copies N bytes into it with
// memcpy, which the fortified copy must refuse once N is past 16.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" void* __stack_chk_guard;

namespace {

char source[256];

[[gnu::noinline]] int smash(std::size_t size) {
    char buffer[16];
    char* volatile target = buffer;  // out of the compiler's sight
    for (std::size_t i = 0; i < size; ++i) target[i] = source[i];
    return buffer[0];
}

[[gnu::noinline]] int overflow(std::size_t size) {
    char buffer[16];
    std::memcpy(buffer, source, size);
    return buffer[0];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "guard") == 0) {
        std::printf("%016llx\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(__stack_chk_guard)));
        return 0;
    }
    if (argc != 3) return 2;
    const std::size_t size = std::strtoul(argv[2], nullptr, 10);
    if (size > sizeof source) return 2;
    std::memset(source, 'x', sizeof source);
    if (std::strcmp(argv[1], "smash") == 0) return smash(size) == 'x' ? 0 : 1;
    if (std::strcmp(argv[1], "overflow") == 0) return overflow(size) == 'x' ? 0 : 1;
    return 2;
}
