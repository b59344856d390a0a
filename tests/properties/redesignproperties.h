#pragma once

// Properties of the redesign search, shared by the seeded property tests and the fuzz target:
// what a practitioner is shown, put back into the job, meets its limit.

#include "job.h"

#include <string>
#include <string_view>

namespace sarkelo::proof {

// Every shown sub-task target, put back alone, gives an LI of at most 1.0 at every assessed end
// (a target that needs the other end's too: at its own end), at the ends and inside every V
// window, for every coupling class and every frequency row up to the shown one; every shown
// change of the job gives a CLI of at most `cliTarget`; the contributions add up to the CLI.
std::string checkRedesign(const job::Job &job, double cliTarget);

// A job built from the bytes, weighted to where the targets turn: both unit systems, both ends
// and significant control, V around 75 cm (30 in), frequencies at the columns' zero rows.
std::string checkRedesignOf(std::string_view bytes);

} // namespace sarkelo::proof
