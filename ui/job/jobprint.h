#pragma once

// The job's results where the user asks for them: a file named in the save dialog, a printer
// chosen in the print dialog, or the print preview. A job that cannot be evaluated yet has no
// results: each says which cells keep it from that, and makes nothing.

#include "jobexport.h"

#include <QString>

class QWidget;

namespace sarkelo::jobwin {

class JobDocument;

// The path written, or an empty text when cancelled or failed (the user has been told why).
QString exportResults(QWidget *parent, const JobDocument &document, ExportFormat format);
bool printResults(QWidget *parent, const JobDocument &document);
void previewResults(QWidget *parent, const JobDocument &document);

} // namespace sarkelo::jobwin
