#pragma once
// What a fuzz target asserts: a property that fails aborts, so libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

namespace tavlik::fuzz {

inline void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace tavlik::fuzz
