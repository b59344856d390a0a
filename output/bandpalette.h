#pragma once

// The one palette of the interpretation bands, read by the PDF report, the job window's results,
// its CLI label and its chart: a band has the same colour wherever a user sees it. Light tints,
// always under dark text, so that they read on white paper and under a dark desktop palette
// alike, and stay apart when printed in grey.

#include <QColor>

#include <job.h>

namespace sarkelo::output {

QColor bandColour(job::Band5 band);
// The three bands of 1994 as a traffic light: nominal green, increased yellow, high red.
QColor bandColour(job::Band1994 band);

} // namespace sarkelo::output
