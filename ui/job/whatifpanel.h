#pragma once

// What to change for the selected sub-task: the engine's redesign targets, and a what-if on a
// scratch copy of the job. Edits to the copy show how the sub-task's LI and the CLI would move;
// nothing reaches the job until the user applies them, or keeps them as a new proposal, as one
// undoable step. While the panel is hidden, edits of the job only mark the copy out of date: it
// is made again when shown.

#include "jobdocument.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace sarkelo::jobwin {

class TaskTableModel;
class TaskTableView;

class WhatIfPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit WhatIfPanel(JobDocument *document, QWidget *parent = nullptr);

    // The sub-task the panel is about; -1 for none.
    void setRow(int row);
    int row() const { return m_row; }
    JobDocument *scratch() { return &m_scratch; }
    bool hasChanges() const { return m_edited; }
    void apply();
    // The what-if kept as a new proposal instead: the scenario shown is left as it is.
    void keepAsProposal();
    void reset();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reload();
    void refresh();

    JobDocument *m_document;
    JobDocument m_scratch;
    TaskTableModel *m_scratchModel;
    TaskTableView *m_view;
    QLabel *m_heading;
    QListWidget *m_targets;
    QLabel *m_li;
    QLabel *m_cli;
    QPushButton *m_apply;
    QPushButton *m_reset;
    QPushButton *m_keep;
    int m_row = -1;
    bool m_edited = false;
    bool m_reloading = false;
    bool m_stale = false; // the job changed while the panel was hidden
    TaskRow m_scratchRow;
};

} // namespace sarkelo::jobwin
