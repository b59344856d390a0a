#pragma once

#include <QString>
#include <QStringList>

namespace sarkelo::test {

// Runs a program and returns its standard output; fails the current test (and returns an empty
// text) when it cannot start or exits with an error.
QString runTool(const QString &program, const QStringList &arguments);

// The text of pages first..last of a PDF, in drawing order, with ligatures spelt out and every
// run of white space made one blank, so that a sentence wrapped over lines still matches.
QString pdfText(const QString &pdf, int first, int last);

int pdfPageCount(const QString &pdf);

} // namespace sarkelo::test
