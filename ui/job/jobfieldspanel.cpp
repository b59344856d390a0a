/*
 * Builds the form of job-wide fields and keeps it in step with a JobDocument in both directions.
 * Each user action copies the document's draft, changes one field and hands the copy back through
 * edit() or editField(). The document's changed signal then calls refresh(), which writes the
 * draft back into the widgets. refresh() raises m_refreshing for its duration, so that the notes
 * field's textChanged, which also fires when code sets the text, does not record the refresh as a
 * new edit. A change of units goes through changeUnits(), which asks whether to convert the
 * numbers only when the draft has rows.
 */
#include "jobfieldspanel.h"

#include "jobdocument.h"
#include "problemcolours.h"
#include "prompts.h"
#include "shorttext.h"
#include "widgetnames.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace sarkelo::jobwin {
namespace {

// Typing in one field merges into one undo step per field.
enum FieldId : int {
    // The merge key passed to editField(): consecutive typing in the field with the same id
    // becomes one undo step.
    FieldTitle,
    FieldAnalyst,
    FieldDate,
    FieldNotes
};

// The lower-case wording used in the units prompt and in undo-step names, which differs from the
// combo box's capitalised labels.
QString unitsName(job::Units units)
{
    return units == job::Units::Metric ? QStringLiteral("metric (kg, cm)")
                                       : QStringLiteral("US (lb, in)");
}

} // namespace

JobFieldsPanel::JobFieldsPanel(JobDocument *document, QWidget *parent)
    : QFrame(parent)
    , m_document(document)
    , m_title(new QLineEdit)
    , m_analyst(new QLineEdit)
    , m_date(new QLineEdit)
    , m_units(new QComboBox)
    , m_duration(new QComboBox)
    , m_rule(new QComboBox)
    , m_notes(new QPlainTextEdit)
{
    // A plain frame, not a group box: Fusion draws a group box's frame from a picture read
    // without naming its format, and that read loads every image plugin before the first frame.
    setFrameShape(QFrame::StyledPanel);
    setNames(this, QStringLiteral("jobFields"), QStringLiteral("Job"));
    setNames(m_title, QStringLiteral("jobTitle"), QStringLiteral("Title"));
    setNames(m_analyst, QStringLiteral("jobAnalyst"), QStringLiteral("Analyst"));
    setNames(m_date, QStringLiteral("jobDate"), QStringLiteral("Date"));
    m_date->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    // Wide enough to read what was typed when the scenarios beside the panel take the room: a
    // title's first words, a name, a whole date.
    const int character = m_title->fontMetrics().averageCharWidth();
    m_title->setMinimumWidth(character * 18);
    m_analyst->setMinimumWidth(character * 14);
    // The date is sized by measuring a full-width date pattern, plus two characters of room.
    m_date->setMinimumWidth(m_date->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00"))
                            + character * 2);
    setNames(m_units, QStringLiteral("jobUnits"), QStringLiteral("Units"));
    // Each item carries its enum as int data, and refresh() selects items by findData, so their
    // order here does not matter.
    m_units->addItem(QStringLiteral("Metric (kg, cm)"), static_cast<int>(job::Units::Metric));
    m_units->addItem(QStringLiteral("US (lb, in)"), static_cast<int>(job::Units::Us));
    setNames(m_duration, QStringLiteral("jobDuration"), QStringLiteral("Duration"));
    m_duration->addItem(QStringLiteral("Short (1 hour or less)"),
                        static_cast<int>(job::Duration::Short));
    m_duration->addItem(QStringLiteral("Moderate (1 to 2 hours)"),
                        static_cast<int>(job::Duration::Moderate));
    m_duration->addItem(QStringLiteral("Long (2 to 8 hours)"),
                        static_cast<int>(job::Duration::Long));
    setNames(m_rule, QStringLiteral("jobFrequencyRule"), QStringLiteral("Frequency rule"));
    m_rule->addItem(QStringLiteral("Next higher row"),
                    static_cast<int>(job::FrequencyRule::NextRow));
    m_rule->addItem(QStringLiteral("Interpolate"),
                    static_cast<int>(job::FrequencyRule::Interpolate));
    setNames(m_notes, QStringLiteral("jobNotes"), QStringLiteral("Notes"));
    // Tab moves to the next field instead of inserting a tab into the notes.
    m_notes->setTabChangesFocus(true);
    // Three text lines plus a fixed 12 pixels. With a 16-pixel line spacing this gives 60 px.
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 3 + 12);

    auto *left = new QFormLayout;
    left->addRow(QStringLiteral("Tit&le:"), m_title);
    left->addRow(QStringLiteral("A&nalyst:"), m_analyst);
    left->addRow(QStringLiteral("&Date:"), m_date);
    auto *middle = new QFormLayout;
    middle->addRow(QStringLiteral("&Units:"), m_units);
    middle->addRow(QStringLiteral("Durat&ion:"), m_duration);
    middle->addRow(QStringLiteral("Fre&quency rule:"), m_rule);
    auto *right = new QFormLayout;
    right->addRow(QStringLiteral("N&otes:"), m_notes);
    auto *layout = new QHBoxLayout(this);
    // The three columns share the width 3:2:3, so the text columns grow more than the combo boxes
    // do.
    layout->addLayout(left, 3);
    layout->addLayout(middle, 2);
    layout->addLayout(right, 3);

    // One tracker serves all three line edits: the member pointer picks which JobFields string the
    // copy of the draft receives. textEdited fires only on typing, never on refresh()'s setText,
    // so these edits need no m_refreshing check.
    const auto track = [this](QLineEdit *edit,
                              FieldId id,
                              QString JobFields::*member,
                              const QString &name) {
        connect(edit, &QLineEdit::textEdited, this, [this, id, member, name](const QString &text) {
            Draft after = m_document->draft();
            after.fields.*member = text;
            // editField rather than edit, so that a run of keystrokes in one field merges into one
            // step.
            m_document->editField(id, after, QStringLiteral("Edit %1").arg(name));
        });
    };
    track(m_title, FieldTitle, &JobFields::title, QStringLiteral("title"));
    track(m_analyst, FieldAnalyst, &JobFields::analyst, QStringLiteral("analyst"));
    track(m_date, FieldDate, &JobFields::date, QStringLiteral("date"));
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        // Shortened notes are read-only: what the field shows is not what the job holds.
        if (m_refreshing || m_notes->isReadOnly()) {
            return;
        }
        Draft after = m_document->draft();
        after.fields.notes = m_notes->toPlainText();
        m_document->editField(FieldNotes, after, QStringLiteral("Edit notes"));
    });
    connect(m_units, &QComboBox::activated, this, &JobFieldsPanel::changeUnits);
    // activated fires only on a user's choice, not on refresh()'s setCurrentIndex, so restoring
    // the display never records an edit.
    connect(m_duration, &QComboBox::activated, this, [this](int index) {
        Draft after = m_document->draft();
        after.fields.duration = static_cast<job::Duration>(m_duration->itemData(index).toInt());
        // Choosing the duration that is already set keeps the pattern; only an actual change drops
        // it.
        if (after.fields.duration != m_document->draft().fields.duration) {
            after.fields.durationPattern.clear(); // chosen by hand now, not from the shift
        }
        // Each choice in a combo box is its own undo step and does not merge.
        m_document->edit(after, QStringLiteral("Change duration"));
    });
    connect(m_rule, &QComboBox::activated, this, [this](int index) {
        Draft after = m_document->draft();
        after.fields.frequencyRule
            = static_cast<job::FrequencyRule>(m_rule->itemData(index).toInt());
        m_document->edit(after, QStringLiteral("Change frequency rule"));
    });
    // Every edit, undo and redo emits changed, so the widgets always show the current draft.
    connect(m_document, &JobDocument::changed, this, &JobFieldsPanel::refresh);
    // Fills the widgets once, before any change arrives.
    refresh();
}

void JobFieldsPanel::refresh()
{
    m_refreshing = true;
    const JobFields &fields = m_document->draft().fields;
    const auto show = [](QLineEdit *edit, const QString &text) {
        // Writing only when the text differs leaves the cursor where it is while the user types,
        // since a typed edit comes back here with the same text.
        if (edit->text() != text) {
            edit->setText(text);
        }
    };
    show(m_title, fields.title);
    show(m_analyst, fields.analyst);
    show(m_date, fields.date);
    const bool editable = notesEditable(fields.notes);
    const QString notes = editable ? fields.notes : shortenedNotes(fields.notes);
    // Rewrites the notes only when their editable mode must flip or their text differs. The
    // m_refreshing flag keeps the resulting textChanged from becoming an edit.
    if (m_notes->isReadOnly() == editable || m_notes->toPlainText() != notes) {
        m_notes->setReadOnly(!editable);
        m_notes->setPlainText(notes);
    }
    // An enum value missing from the items makes findData return -1, which leaves the combo box
    // with no current item.
    m_units->setCurrentIndex(m_units->findData(static_cast<int>(fields.units)));
    m_duration->setCurrentIndex(m_duration->findData(static_cast<int>(fields.duration)));
    m_rule->setCurrentIndex(m_rule->findData(static_cast<int>(fields.frequencyRule)));
    const auto &issues = m_document->evaluation().compiled.issues;
    // The date field is marked whenever any compile issue names the Date field. The marks clear on
    // the next refresh after the issue is gone.
    const bool dateBad = std::any_of(issues.begin(), issues.end(), [](const Issue &issue) {
        return issue.field == job::Field::Date;
    });
    m_date->setStyleSheet(dateBad ? problemStyle(true) : QString());
    m_date->setToolTip(dateBad ? QStringLiteral("A date as YYYY-MM-DD, or empty") : QString());
    m_refreshing = false;
}

void JobFieldsPanel::changeUnits(int index)
{
    const auto to = static_cast<job::Units>(m_units->itemData(index).toInt());
    const Draft &draft = m_document->draft();
    // Picking the units already set is no change and records no step.
    if (to == draft.fields.units) {
        return;
    }
    UnitsAnswer answer = UnitsAnswer::KeepNumbers;
    // With no rows there are no numbers to convert, so the units change without asking.
    if (!draft.rows.isEmpty()) {
        answer = prompts().askUnits(window(), unitsName(draft.fields.units), unitsName(to));
    }
    switch (answer) {
    case UnitsAnswer::Convert:
        // Conversion produces a whole new draft, so the units and every converted number are
        // undone together as one step.
        m_document->edit(convertUnits(draft, to),
                         QStringLiteral("Convert to %1").arg(unitsName(to)));
        break;
    case UnitsAnswer::KeepNumbers: {
        Draft after = draft;
        after.fields.units = to;
        m_document->edit(after, QStringLiteral("Change units to %1").arg(unitsName(to)));
        break;
    }
    case UnitsAnswer::Cancel:
        // The combo box already shows the rejected choice, so refresh() puts back the draft's
        // units.
        refresh();
        break;
    }
}

} // namespace sarkelo::jobwin
