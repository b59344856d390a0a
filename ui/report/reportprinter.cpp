#include "reportprinter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>

namespace sarkelo {

namespace {

PrinterFactory &replacementFactory()
{
    static PrinterFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<QPrinter> systemDefaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Without a default, QPrinter would fall back to a PDF file with no name.
    if (info.isNull()) {
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setDocName(QStringLiteral("Sarkelo report"));
    return printer;
}

std::unique_ptr<QPrinter> pdfFilePrinter(const QString &path)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageMargins(QMarginsF(25.4, 25.4, 25.4, 25.4), QPageLayout::Millimeter);
    return printer;
}

std::unique_ptr<QPrinter> reportPrinter()
{
    const PrinterFactory &replacement = replacementFactory();
    return replacement ? replacement() : systemDefaultPrinter();
}

void setReportPrinter(PrinterFactory replacement)
{
    replacementFactory() = std::move(replacement);
}

} // namespace sarkelo
