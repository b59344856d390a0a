#pragma once

// The scenarios of the job beside its fields: which one the sub-task table shows, its name and
// kind, a proposal added as a copy of it, and its removal. Every change but the choice of the
// one shown is a step of the document's history.

#include <QFrame>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sarkelo::jobwin {

class JobDocument;

class ScenarioBar final : public QFrame
{
    Q_OBJECT

public:
    explicit ScenarioBar(JobDocument *document, QWidget *parent = nullptr);

    // Shows the draft as it stands; not an edit of it.
    void refresh();

private:
    JobDocument *m_document;
    QComboBox *m_shown;
    QLineEdit *m_name;
    QComboBox *m_kind;
    QPushButton *m_add;
    QPushButton *m_remove;
    QLabel *m_problem;
};

} // namespace sarkelo::jobwin
