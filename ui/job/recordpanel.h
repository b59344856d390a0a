#pragma once

// The assessment record beside the sub-task table: the current sub-task's notes and photos, and the
// equation's conditions answered for the whole job and for that sub-task (yes, no or not
// checked). It shows the document's draft and turns each change into an undoable step.

#include "conditions.h"

#include <QFrame>

#include <array>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace sarkelo::jobwin {

class JobDocument;
class PhotosPanel;

class RecordPanel final : public QFrame
{
    Q_OBJECT

public:
    explicit RecordPanel(JobDocument *document, QWidget *parent = nullptr);

    // The sub-task whose record is shown; -1 for none (the sub-task answers are then off).
    void setRow(int row);
    int row() const { return m_row; }
    // Shows the draft as it stands; not an edit of it.
    void refresh();

    QComboBox *jobAnswer(job::Condition condition) const;
    QComboBox *taskAnswer(job::Condition condition) const;
    QPlainTextEdit *notes() const { return m_notes; }
    QPushButton *durationButton() const { return m_durationButton; }
    PhotosPanel *photos() const { return m_photos; }

    // Opens the duration assistant on the job's shift; its category, applied, is one undoable
    // step that also records the shift.
    void openDurationAssistant();

private:
    void answer(job::Condition condition, bool forJob, int index);

    JobDocument *m_document;
    int m_row = -1;
    QLabel *m_task;
    QPlainTextEdit *m_notes;
    PhotosPanel *m_photos;
    QLabel *m_summary;
    QLabel *m_durationSource;
    QPushButton *m_durationButton;
    std::array<QComboBox *, job::kConditionCount> m_jobAnswers{};
    std::array<QComboBox *, job::kConditionCount> m_taskAnswers{};
    bool m_refreshing = false;
};

} // namespace sarkelo::jobwin
