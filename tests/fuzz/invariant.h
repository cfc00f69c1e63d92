// The fuzzers' one way of failing: a broken invariant, said, then abort()
// for the fuzzer to catch.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}
