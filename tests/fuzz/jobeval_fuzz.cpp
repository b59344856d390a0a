// libFuzzer target: jobs built from any bytes (random, identical or tied sub-tasks) and the
// invariants of their evaluation; and jobs weighted to where redesign targets turn, whose shown
// targets and changes must meet their limits when put back.

#include "jobproperties.h"
#include "redesignproperties.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    if (const auto failure = sarkelo::proof::checkJobEvaluation(bytes); !failure.empty()) {
        std::fprintf(stderr, "property failed: %s\n", failure.c_str());
        std::abort();
    }
    if (const auto failure = sarkelo::proof::checkRedesignOf(bytes); !failure.empty()) {
        std::fprintf(stderr, "redesign property failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
