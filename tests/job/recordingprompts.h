/*
 * Stands in for the job window's dialogs in tests, answering each question with a value a test
 * sets beforehand. Most questions append a tag to `asked`, including their arguments, so a test
 * can check what was asked and in what order. Errors and about boxes are kept as title and text in
 * `errors` and `about`, while the open and save file names are returned without being recorded.
 * Printing and previewing write a PDF to `printPath` instead of showing a dialog.
 */
#pragma once

// Stands in for the job window's dialogs: answers from a script and records what was asked.

#include "prompts.h"

#include <QPrinter>
#include <QStringList>

namespace sarkelo::jobwin {

class RecordingPrompts final : public Prompts
{
public:
    SaveAnswer askSave(QWidget *, const QString &jobName) override
    {
        asked.append(QStringLiteral("save:") + jobName);
        return saveAnswer;
    }
    UnitsAnswer askUnits(QWidget *, const QString &from, const QString &to) override
    {
        asked.append(QStringLiteral("units:%1>%2").arg(from, to));
        return unitsAnswer;
    }
    RestoreAnswer askRestore(QWidget *, const QString &description) override
    {
        asked.append(QStringLiteral("restore:") + description);
        return restoreAnswer;
    }
    OverwriteAnswer askOverwrite(QWidget *, const QString &jobName, bool deleted) override
    {
        // The tag tells a deleted file from a changed one, so tests can check which case the
        // window found.
        asked.append(
            (deleted ? QStringLiteral("overwrite deleted:") : QStringLiteral("overwrite changed:"))
            + jobName);
        return overwriteAnswer;
    }
    DraftAnswer askDraftOverJob(QWidget *, const QString &jobName, int unfinished) override
    {
        // The count of unfinished items is part of the tag, so a test sees the number the window
        // passed.
        asked.append(QStringLiteral("draft over job:%1:%2").arg(jobName).arg(unfinished));
        return draftAnswer;
    }
    void showError(QWidget *, const QString &title, const QString &text) override
    {
        // Title and text are joined by a line break, so tests search an entry with contains.
        errors.append(title + u'\n' + text);
    }
    void showAbout(QWidget *, const QString &title, const QString &text) override
    {
        about.append(title + u'\n' + text);
    }
    QString openFileName(QWidget *, const QString &) override { return openPath; }
    QString saveFileName(QWidget *, const QString &, const QString &) override { return savePath; }
    QStringList imageFileNames(QWidget *, const QString &) override
    {
        asked.append(QStringLiteral("images"));
        return imagePaths;
    }
    // Prints to `printPath` as PDF, as if the user chose a printer that writes files.
    bool choosePrinter(QWidget *, QPrinter &printer) override
    {
        asked.append(QStringLiteral("print"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printPath);
        // With no printPath set, this answers as a user who declined the printer dialog would.
        return !printPath.isEmpty();
    }
    void previewPrint(QWidget *,
                      QPrinter &printer,
                      const std::function<void(QPrinter *)> &paint) override
    {
        asked.append(QStringLiteral("preview"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printPath);
        // The preview paints straight into the PDF, so a test can read what would have been shown.
        paint(&printer);
    }

    QStringList asked;
    QStringList errors;
    QStringList about;
    // Unless a test sets them, the answers decline: Cancel for save, units and overwrite, and
    // Later for restore. The draft question alone defaults to SaveDraft.
    SaveAnswer saveAnswer = SaveAnswer::Cancel;
    UnitsAnswer unitsAnswer = UnitsAnswer::Cancel;
    RestoreAnswer restoreAnswer = RestoreAnswer::Later;
    OverwriteAnswer overwriteAnswer = OverwriteAnswer::Cancel;
    DraftAnswer draftAnswer = DraftAnswer::SaveDraft;
    QString openPath;
    QString savePath;
    QString printPath;
    QStringList imagePaths;
};

} // namespace sarkelo::jobwin
