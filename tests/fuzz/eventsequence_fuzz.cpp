// libFuzzer target: any bytes decoded into user actions on a started assessment, with every
// invariant checked after every action.

#include "eventsequence.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (const auto failure = sarkelo::proof::runEventSequence(std::span(data, size));
        !failure.empty()) {
        std::fprintf(stderr, "invariant failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
