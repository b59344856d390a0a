#pragma once

// What to change for the whole job: each sub-task's part of the CLI and every single change that
// brings the CLI to at most the target the user picks (1.0, 1.5, 2.0 or 3.0). The engine's
// redesignJob works it out; this panel only shows it, again whenever the job changes while shown.
// The changes the user ticks become a new proposal in one step: a copy of the scenario shown with
// each ticked change put in, to be compared with the baseline.

#include "jobdocument.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QListWidget;
class QPushButton;

namespace sarkelo::jobwin {

class JobChangesPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit JobChangesPanel(JobDocument *document, QWidget *parent = nullptr);

    // The CLI the changes aim at.
    double target() const;
    // Makes a proposal of the ticked changes; nothing when none is ticked.
    void proposeTicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    JobDocument *m_document;
    QComboBox *m_target;
    QListWidget *m_changes;
    QPushButton *m_propose;
    // The changes the list offers, as the list's items hold their index into it.
    std::vector<job::RedesignTarget> m_offered;
    bool m_stale = false; // the job changed while the panel was hidden
};

} // namespace sarkelo::jobwin
