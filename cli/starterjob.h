#pragma once

#include <job.h>

namespace sarkelo::cli {

// The example job that `new` prints: two sub-tasks, one lifted to a destination that needs
// significant control, with every field explained in the job's notes.
job::Job starterJob(job::Units units);

} // namespace sarkelo::cli
