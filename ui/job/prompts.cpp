/*
 * Puts the job window's questions, messages, file choosers and print dialogs behind the Prompts
 * interface. The default implementation opens a modal Qt dialog for each call, gives it an object
 * name and maps the button clicked to an answer enum. Closing a question without choosing leads to
 * its cancelling answer. prompts() returns a replacement installed with setPrompts while one is
 * set, and the built-in dialogs otherwise.
 */
#include "prompts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

#include <utility>

namespace sarkelo::jobwin {
namespace {

// Qt's standard buttons come without Alt keys on most platform themes; a question answered from
// the keyboard needs them.
void giveAltKeys(QMessageBox &box)
{
    // Only buttons that the box actually holds are renamed: box.button gives null for the others.
    const std::pair<QMessageBox::StandardButton, QString> texts[]{
        {QMessageBox::Save, QStringLiteral("&Save")},
        {QMessageBox::Discard, QStringLiteral("&Discard")},
        {QMessageBox::Cancel, QStringLiteral("&Cancel")},
        {QMessageBox::Ok, QStringLiteral("&OK")},
    };
    for (const auto &[button, text] : texts) {
        if (QAbstractButton *shown = box.button(button)) {
            shown->setText(text);
        }
    }
}

class DialogPrompts final : public Prompts
{
public:
    SaveAnswer askSave(QWidget *parent, const QString &jobName) override
    {
        QMessageBox box(
            QMessageBox::Warning,
            QStringLiteral("Sarkelo Job Analysis"),
            QStringLiteral("Save the changes to \"%1\" before closing it?").arg(jobName),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
            parent);
        box.setObjectName(QStringLiteral("saveQuestion"));
        box.setInformativeText(QStringLiteral("Changes that are not saved will be lost."));
        box.setDefaultButton(QMessageBox::Save);
        giveAltKeys(box);
        // exec returns the standard button clicked. Escape or closing the box gives Cancel, and
        // the default branch maps anything else to Cancel too, so only an explicit Save or Discard
        // proceeds.
        switch (box.exec()) {
        case QMessageBox::Save:
            return SaveAnswer::Save;
        case QMessageBox::Discard:
            return SaveAnswer::Discard;
        default:
            return SaveAnswer::Cancel;
        }
    }

    UnitsAnswer askUnits(QWidget *parent, const QString &from, const QString &to) override
    {
        QMessageBox box(QMessageBox::Question,
                        QStringLiteral("Change units"),
                        QStringLiteral("Change the job from %1 to %2 units.").arg(from, to),
                        QMessageBox::Cancel,
                        parent);
        box.setObjectName(QStringLiteral("unitsQuestion"));
        box.setInformativeText(
            QStringLiteral("Convert the weights and lengths entered, or keep the numbers as "
                           "they are and read them in the new units?"));
        // Custom buttons make exec's return value unusable, so the answer comes from
        // clickedButton. Cancel, Escape and closing the box match neither button and give Cancel.
        QPushButton *convert
            = box.addButton(QStringLiteral("Con&vert values"), QMessageBox::AcceptRole);
        QPushButton *keep = box.addButton(QStringLiteral("&Keep numbers"), QMessageBox::ActionRole);
        box.setDefaultButton(convert);
        giveAltKeys(box);
        box.exec();
        if (box.clickedButton() == convert) {
            return UnitsAnswer::Convert;
        }
        return box.clickedButton() == keep ? UnitsAnswer::KeepNumbers : UnitsAnswer::Cancel;
    }

    OverwriteAnswer askOverwrite(QWidget *parent, const QString &jobName, bool deleted) override
    {
        QMessageBox box(
            QMessageBox::Warning,
            QStringLiteral("Sarkelo Job Analysis"),
            deleted
                ? QStringLiteral("\"%1\" was deleted or moved since it was opened.").arg(jobName)
                : QStringLiteral("\"%1\" was changed by another program since "
                                 "it was opened.")
                      .arg(jobName),
            QMessageBox::Cancel,
            parent);
        box.setObjectName(QStringLiteral("overwriteQuestion"));
        box.setInformativeText(
            deleted ? QStringLiteral("Save this window's job there again?")
                    : QStringLiteral("Saving replaces the other changes with this window's job. "
                                     "To keep both, cancel and use Save As."));
        // A destructive role, with Cancel as the default button, so pressing Enter never
        // overwrites the file on disk.
        QPushButton *overwrite
            = box.addButton(deleted ? QStringLiteral("&Save Again") : QStringLiteral("&Overwrite"),
                            QMessageBox::DestructiveRole);
        box.setDefaultButton(QMessageBox::Cancel);
        giveAltKeys(box);
        box.exec();
        return box.clickedButton() == overwrite ? OverwriteAnswer::Overwrite
                                                : OverwriteAnswer::Cancel;
    }

    DraftAnswer askDraftOverJob(QWidget *parent, const QString &jobName, int unfinished) override
    {
        QMessageBox box(QMessageBox::Question,
                        QStringLiteral("Sarkelo Job Analysis"),
                        QStringLiteral("\"%1\" holds a complete job.").arg(jobName),
                        QMessageBox::Cancel,
                        parent);
        box.setObjectName(QStringLiteral("draftQuestion"));
        // Singular and plural wording: 1 gives "1 cell to finish", 3 gives "3 cells to finish".
        box.setInformativeText(
            (unfinished == 1 ? QStringLiteral("Saving now makes it a draft with 1 cell to finish")
                             : QStringLiteral("Saving now makes it a draft with %1 cells to finish")
                                   .arg(unfinished))
            + QStringLiteral(", which sarkelo-cli refuses to assess until it is finished. To keep "
                             "the complete job, cancel and use Save As."));
        QPushButton *draft
            = box.addButton(QStringLiteral("Save as &Draft"), QMessageBox::AcceptRole);
        box.setDefaultButton(QMessageBox::Cancel);
        giveAltKeys(box);
        box.exec();
        return box.clickedButton() == draft ? DraftAnswer::SaveDraft : DraftAnswer::Cancel;
    }

    RestoreAnswer askRestore(QWidget *parent, const QString &description) override
    {
        QMessageBox box(QMessageBox::Question,
                        QStringLiteral("Restore unsaved work"),
                        QStringLiteral("Sarkelo Job Analysis did not close properly and kept a "
                                       "copy of unsaved work."),
                        QMessageBox::NoButton,
                        parent);
        box.setObjectName(QStringLiteral("restoreQuestion"));
        box.setInformativeText(description);
        // No standard buttons: all three are custom. "Ask later" has the reject role, so Escape or
        // closing the box gives Later, like any click that is neither Restore nor Discard.
        QPushButton *restore = box.addButton(QStringLiteral("&Restore"), QMessageBox::AcceptRole);
        QPushButton *discard
            = box.addButton(QStringLiteral("&Discard"), QMessageBox::DestructiveRole);
        box.addButton(QStringLiteral("Ask &later"), QMessageBox::RejectRole);
        box.setDefaultButton(restore);
        box.exec();
        if (box.clickedButton() == restore) {
            return RestoreAnswer::Restore;
        }
        return box.clickedButton() == discard ? RestoreAnswer::Discard : RestoreAnswer::Later;
    }

    void showError(QWidget *parent, const QString &title, const QString &text) override
    {
        QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
        box.setObjectName(QStringLiteral("errorMessage"));
        giveAltKeys(box);
        box.exec();
    }

    void showAbout(QWidget *parent, const QString &title, const QString &text) override
    {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
        box.setObjectName(QStringLiteral("aboutBox"));
        // parent is dereferenced here, so this call needs a non-null parent.
        box.setIconPixmap(parent->windowIcon().pixmap(64, 64));
        giveAltKeys(box);
        box.exec();
    }

    QString openFileName(QWidget *parent, const QString &directory) override
    {
        // An empty string when the user cancels.
        return QFileDialog::getOpenFileName(
            parent,
            QStringLiteral("Open Job"),
            directory,
            QStringLiteral("Sarkelo jobs (*.sarkelo-job);;All files (*)"));
    }

    QString saveFileName(QWidget *parent, const QString &suggestion, const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Save As"), suggestion, filter);
    }

    QStringList imageFileNames(QWidget *parent, const QString &directory) override
    {
        // The patterns list both cases because name filters can match case-sensitively on some
        // platforms. An empty list when cancelled.
        return QFileDialog::getOpenFileNames(
            parent,
            QStringLiteral("Add Photo"),
            directory,
            QStringLiteral("Images (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG);;All files (*)"));
    }

    bool choosePrinter(QWidget *parent, QPrinter &printer) override
    {
        QPrintDialog dialog(&printer, parent);
        dialog.setObjectName(QStringLiteral("printDialog"));
        // The printer is set up in place; true only when the dialog is accepted.
        return dialog.exec() == QDialog::Accepted;
    }

    void previewPrint(QWidget *parent,
                      QPrinter &printer,
                      const std::function<void(QPrinter *)> &paint) override
    {
        QPrintPreviewDialog dialog(&printer, parent);
        dialog.setObjectName(QStringLiteral("printPreview"));
        // paint is called each time the preview needs its pages drawn. With the dialog as
        // receiver, the connection ends with the dialog.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
        dialog.exec();
    }
};

// Not owned: whoever installs it must keep it alive until it is replaced or reset to null.
Prompts *g_replacement = nullptr;

} // namespace

Prompts &prompts()
{
    // Built on first use and used whenever no replacement is set.
    static DialogPrompts dialogs;
    return g_replacement ? *g_replacement : dialogs;
}

void setPrompts(Prompts *replacement)
{
    // A null pointer goes back to the built-in dialogs.
    g_replacement = replacement;
}

} // namespace sarkelo::jobwin
