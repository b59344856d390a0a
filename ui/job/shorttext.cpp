#include "shorttext.h"

#include <QLocale>

namespace sarkelo::jobwin {
namespace {

// Measured offscreen on the notes field: 32 Ki characters of prose, or a 2 Ki run without a
// break point, lay out in well under a tenth of a second; 64 Ki of one run takes 2.6 s and
// 1 Mi of prose 4.5 s.
constexpr qsizetype kEditableNotesChars = qsizetype{32} * 1024;
constexpr qsizetype kLongestRun = qsizetype{2} * 1024;
constexpr qsizetype kShownNotesChars = qsizetype{2} * 1024;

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

} // namespace sarkelo::jobwin
