#include "shorttext.h"

#include <QLocale>

#include <algorithm>

namespace sarkelo {
namespace {

// The limits are the engine's, which the PDF report shares (printable.h, with the measurements
// behind them).
constexpr auto kEditableNotesChars = static_cast<qsizetype>(job::kNotesShownWholeChars);
constexpr auto kLongestRun = static_cast<qsizetype>(job::kLongestRun);
constexpr auto kShownNotesChars = static_cast<qsizetype>(job::kShownNotesChars);
// A field that lays out one paragraph at a time (the calculator's task details) shows any number
// of them at once; one of 32 Ki characters of prose lays out in a few hundredths of a second.
constexpr qsizetype kLongestParagraph = qsizetype{32} * 1024;
constexpr qsizetype kShownForEditingChars = qsizetype{2} * 1024;

bool paragraphsLayOutAtOnce(const QString &text)
{
    qsizetype run = 0;
    qsizetype paragraph = 0;
    for (const QChar character : text) {
        const bool lineBreak = character == u'\n' || character == u'\r';
        paragraph = lineBreak ? 0 : paragraph + 1;
        run = character.isSpace() ? 0 : run + 1;
        if (run > kLongestRun || paragraph > kLongestParagraph) {
            return false;
        }
    }
    return true;
}

} // namespace

QString shortened(const QString &text, qsizetype limit)
{
    if (text.size() <= limit) {
        return text;
    }
    qsizetype cut = limit;
    // Never between the halves of a surrogate pair.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate()) {
        --cut;
    }
    return text.left(cut) + QChar(0x2026);
}

bool notesEditable(const QString &notes)
{
    if (notes.size() > kEditableNotesChars) {
        return false;
    }
    qsizetype run = 0;
    for (const QChar character : notes) {
        run = character.isSpace() ? 0 : run + 1;
        if (run > kLongestRun) {
            return false;
        }
    }
    return true;
}

QString shortenedNotes(const QString &notes)
{
    return shortened(notes, kShownNotesChars)
           + QStringLiteral("\n\n(The notes are %1 characters long, too long to show or edit "
                            "here: the job keeps them whole.)")
                 .arg(QLocale().toString(notes.size()));
}

QString shownForEditing(const QString &text)
{
    return paragraphsLayOutAtOnce(text) ? text : shortened(text, kShownForEditingChars);
}

QString editedThroughShown(const QString &whole, const QString &edited)
{
    const QString shown = shownForEditing(whole);
    if (shown.size() == whole.size()) {
        return edited;
    }
    // What the user changed lies between the longest common start and end of the two texts.
    const qsizetype common = std::min(shown.size(), edited.size());
    qsizetype start = 0;
    while (start < common && shown.at(start) == edited.at(start)) {
        ++start;
    }
    qsizetype end = 0;
    while (end < common - start
           && shown.at(shown.size() - 1 - end) == edited.at(edited.size() - 1 - end)) {
        ++end;
    }
    // Shown positions up to the ellipsis are the whole text's; the ellipsis is the rest of it.
    const qsizetype ellipsis = shown.size() - 1;
    const auto inWhole
        = [&](qsizetype position) { return position <= ellipsis ? position : whole.size(); };
    return whole.left(inWhole(start)) + edited.mid(start, edited.size() - end - start)
           + whole.mid(inWhole(shown.size() - end));
}

} // namespace sarkelo
