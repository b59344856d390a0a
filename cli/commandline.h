#pragma once

// sarkelo-cli as a function: the arguments (without the program's name) parsed, the chosen
// command run on the given streams, and its exit status returned. main() calls it with the
// process's own; the tests call it in-process with their own streams.

#include "command.h"

#include <string>
#include <vector>

namespace sarkelo::cli {

int runCommandLine(const std::vector<std::string> &arguments, const Streams &streams);

// Closes the process's standard output at exit: a write that only fails when it is closed (a
// file on a full disk) turns `status` into 2 with a message.
int closeStandardOutput(int status);

} // namespace sarkelo::cli
