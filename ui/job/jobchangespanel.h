#pragma once

// What to change for the whole job: each sub-task's part of the CLI and every single change that
// brings the CLI to at most the target the user picks (1.0, 1.5, 2.0 or 3.0). The engine's
// redesignJob works it out; this panel only shows it, again whenever the job changes while shown.

#include "jobdocument.h"

#include <QWidget>

class QComboBox;
class QListWidget;

namespace sarkelo::jobwin {

class JobChangesPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit JobChangesPanel(JobDocument *document, QWidget *parent = nullptr);

    // The CLI the changes aim at.
    double target() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    JobDocument *m_document;
    QComboBox *m_target;
    QListWidget *m_changes;
    bool m_stale = false; // the job changed while the panel was hidden
};

} // namespace sarkelo::jobwin
