#pragma once

// Where the report's "Print" sends its page. The program asks the system for its default
// printer; tests put a PDF file printer in its place.

#include <QPrinter>

#include <functional>
#include <memory>

namespace sarkelo {

// A printer ready for one job, or nullptr when there is none to print on.
using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;

// The system's default printer with its own settings, or nullptr when none is set up.
std::unique_ptr<QPrinter> systemDefaultPrinter();

// A printer that writes the page into a PDF file: A4 with one-inch margins, at high resolution.
std::unique_ptr<QPrinter> pdfFilePrinter(const QString &path);

std::unique_ptr<QPrinter> reportPrinter();

// Puts a replacement in place of the system's default printer; an empty one brings it back.
void setReportPrinter(PrinterFactory replacement);

} // namespace sarkelo
