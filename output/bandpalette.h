#pragma once

// The band palette of bandcolours.h as Qt colours, read by the PDF report, the job window's
// results, its CLI label and its chart.

#include <QColor>

#include <job.h>

namespace sarkelo::output {

QColor bandColour(job::Band5 band);
QColor bandColour(job::Band1994 band);

} // namespace sarkelo::output
