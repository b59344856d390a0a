#pragma once

// Properties of the job evaluation and the job file, shared by the seeded property tests and the
// fuzz targets. Each check returns an empty text when the properties hold, otherwise what went
// wrong.

#include "job.h"

#include <string>
#include <string_view>

namespace sarkelo::proof {

// Every result of a valid job: all figures finite; the order a permutation with the computable
// sub-tasks first by STLI and the others after them in input order; a single sub-task's CLI its
// STLI; the CLI no lower than the highest STLI and equal to the sum along its own order; an
// undefined CLI with its reason and a lower bound exactly when a step came before the failing
// one; the result's JSON readable.
std::string checkJobResult(const job::Job &job);

// A job built from the bytes: random sub-tasks, identical ones (whose CLI must be
// FILI / FM(total frequency) when their weight is their maximum weight) or ones made to tie.
std::string checkJobEvaluation(std::string_view bytes);

// Any bytes as a job file: either one error with a text, or a valid job that writes, reads back
// to the same file and evaluates with every property above.
std::string checkJobFileInput(std::string_view bytes);

} // namespace sarkelo::proof
