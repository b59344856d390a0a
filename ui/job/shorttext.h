#pragma once

// Texts of a job as the window shows them. Qt lays out a long run of text without a break point
// in time that grows faster than its length, and a job file may hold megabytes of one: every
// place that shows a name or the notes shows them through here. The job keeps the whole text.

#include <QString>

namespace sarkelo::jobwin {

// Names longer than this (a sentence or two) are cut for display.
constexpr qsizetype kShownNameChars = 200;

// `text` when it has at most `limit` characters, else its start and an ellipsis.
QString shortened(const QString &text, qsizetype limit = kShownNameChars);

// Notes that the notes field can show and edit at once: not too long, and without a run long
// enough to stall the line breaking.
bool notesEditable(const QString &notes);
// Notes too long to edit, shortened, with a sentence saying so.
QString shortenedNotes(const QString &notes);

} // namespace sarkelo::jobwin
