#pragma once

// Texts as the windows show them. Qt lays out a long run of text without a break point in time
// that grows faster than its length, and a file or a paste may hold megabytes of one: every
// place that shows a name, the notes or the task details shows them through here. The job and
// the assessment keep the whole text.

#include <QString>

#include <printable.h>

namespace sarkelo {

// Names longer than this (a sentence or two) are cut for display.
constexpr auto kShownNameChars = static_cast<qsizetype>(job::kShownNameChars);

// `text` when it has at most `limit` characters, else its start and an ellipsis.
QString shortened(const QString &text, qsizetype limit = kShownNameChars);

// Notes that the notes field can show and edit at once: not too long, and without a run long
// enough to stall the line breaking.
bool notesEditable(const QString &notes);
// Notes too long to edit, shortened, with a sentence saying so.
QString shortenedNotes(const QString &notes);

// A text for a field that edits it and lays it out a paragraph at a time: the text itself when
// no paragraph and no run without a break point is too long to lay out at once, else its start
// and an ellipsis that stands for all the rest.
QString shownForEditing(const QString &text);
// The whole text after the user turned what the field showed, shownForEditing(whole), into
// `edited`: what changed in the start is changed in the whole, and the ellipsis stands for
// everything it hid, so that deleting it deletes the rest and typing after it appends.
QString editedThroughShown(const QString &whole, const QString &edited);

} // namespace sarkelo
