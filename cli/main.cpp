// sarkelo-cli: whole jobs and task lists from files. The commands are in the files beside this
// one, each binding its options to a call of the output library or the batch; this only hands
// them the process's arguments and streams.

#include "atomicoutput.h"
#include "commandline.h"

int main(int argc, char **argv)
{
    sarkelo::output::AtomicOutput::removeOnSignals();
    const int status = sarkelo::cli::runCommandLine({argv + 1, argv + argc}, {});
    return sarkelo::cli::closeStandardOutput(status);
}
