// The stack protector's guard and its failures, for every Windows program
// of Kestrune. GCC's libssp draws the guard from CryptGenRandom, whose
// provider loads a cryptographic service and the window system's libraries
// with it: a twentieth of a second at every start under Wine. RtlGenRandom
// gives the same without them. The linker takes these definitions, and
// libssp's are never pulled in.
#include <windows.h>
#include <ntsecapi.h>

#include <cstdint>
#include <cstdlib>

namespace {

[[noreturn]] void terminateWith(const char* message, DWORD size) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), message, size, &written, nullptr);
    std::abort();
}

}  // namespace

extern "C" {

void* __stack_chk_guard = nullptr;

[[noreturn]] void __stack_chk_fail() {
    constexpr char kMessage[] = "*** stack smashing detected ***: terminated\n";
    terminateWith(kMessage, sizeof kMessage - 1);
}
[[noreturn]] void __stack_chk_fail_local() { __stack_chk_fail(); }
[[noreturn]] void __chk_fail() {
    constexpr char kMessage[] = "*** buffer overflow detected ***: terminated\n";
    terminateWith(kMessage, sizeof kMessage - 1);
}

}  // extern "C"

namespace {

// Unguarded itself: it changes the guard it would be checked against.
[[gnu::constructor, gnu::no_stack_protector]] void drawStackGuard() {
    std::uintptr_t guard = 0;
    if (!RtlGenRandom(&guard, sizeof guard) || guard == 0) {
        LARGE_INTEGER counter{};
        QueryPerformanceCounter(&counter);
        guard = static_cast<std::uintptr_t>(counter.QuadPart) ^ reinterpret_cast<std::uintptr_t>(&counter) ^ 1;
    }
    __stack_chk_guard = reinterpret_cast<void*>(guard);
}

}  // namespace
