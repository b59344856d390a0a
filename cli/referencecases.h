#pragma once

// The reference cases that `check` evaluates: published numbers with their source and the
// rounding they were published with, against what the engine computes.

#include <job.h>
#include <string>
#include <vector>

namespace sarkelo::cli {

struct ReferenceValue
{
    std::string what; // "RWL", "LI", "CLI", "FM at 5.5 lifts/min" ...
    double published; // as printed in the source
    double tolerance; // half a unit of the last digit printed
    double computed;
};

struct ReferenceCase
{
    std::string title;
    std::string source;
    std::vector<ReferenceValue> values;
};

// Evaluates every case; `computed` is filled in.
std::vector<ReferenceCase> evaluateReferenceCases();

// True when the computed value rounds to the published one.
bool agrees(const ReferenceValue &value);

} // namespace sarkelo::cli
