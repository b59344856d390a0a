#include "pdftext.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace sarkelo::test {

QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        ADD_FAILURE() << "cannot start " << program.toStdString();
        return {};
    }
    process.waitForFinished(60000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString &pdf, int first, int last)
{
    const QString text = runTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-raw"),
                                  QStringLiteral("-f"),
                                  QString::number(first),
                                  QStringLiteral("-l"),
                                  QString::number(last),
                                  pdf,
                                  QStringLiteral("-")});
    return text.normalized(QString::NormalizationForm_KC).simplified();
}

int pdfPageCount(const QString &pdf)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                                             QRegularExpression::MultilineOption)
                                              .match(info);
    return pages.hasMatch() ? pages.captured(1).toInt() : 0;
}

} // namespace sarkelo::test
