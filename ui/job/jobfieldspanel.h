#pragma once

// The job's own fields above the sub-task table: title, analyst, date, notes, units, duration
// and frequency rule. It shows the document's draft and turns each edit into a step on it; a
// change of units asks whether to convert the numbers.

#include <QFrame>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace sarkelo::jobwin {

class JobDocument;

class JobFieldsPanel final : public QFrame
{
    Q_OBJECT

public:
    explicit JobFieldsPanel(JobDocument *document, QWidget *parent = nullptr);

    // Shows the draft as it stands; not an edit of it.
    void refresh();

private:
    void changeUnits(int index);

    JobDocument *m_document;
    QLineEdit *m_title;
    QLineEdit *m_analyst;
    QLineEdit *m_date;
    QComboBox *m_units;
    QComboBox *m_duration;
    QComboBox *m_rule;
    QPlainTextEdit *m_notes;
    bool m_refreshing = false;
};

} // namespace sarkelo::jobwin
