#pragma once

// The sub-task table over the open job. One row per sub-task and, below them, an empty row where
// typing starts a new sub-task, as in a spreadsheet. Cells show exactly what was typed; a cell
// that keeps the job from being computed is tinted and says why in its tooltip.

#include "jobdocument.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

namespace sarkelo::jobwin {

class TaskTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TaskTableModel(JobDocument *document, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The row below the sub-tasks where typing starts a new one.
    bool isNewRow(int row) const { return row == m_document->draft().rows.size(); }
    // The issue that marks a cell, or an empty text.
    QString issueAt(int row, int column) const;

    // Row edits, each one undoable step; `rows` need not be sorted. Named apart from the item
    // model's own removeRows and moveRows, which a view may call and these would hide.
    void addRow(int at);
    void duplicateRows(QList<int> rows);
    void removeSubTasks(QList<int> rows);
    void moveSubTasks(QList<int> rows, int delta);
    // Pastes tab-separated text with its first cell at (row, column); rows beyond the last
    // become new sub-tasks. Returns the number of cells that lay beyond the last column.
    int pasteText(int row, int column, const QString &text);
    // Empties the cells at `indexes` as one step; the current cell keeps the focus.
    void clearCells(const QModelIndexList &indexes, const QModelIndex &current);
    // The cells of the rectangle that spans `indexes`, as tab-separated text.
    QString copyText(const QModelIndexList &indexes) const;

private:
    void refreshIssues();

    JobDocument *m_document;
    QHash<quint64, QString> m_issues; // by row << 32 | column
    int m_rowChange = 0;              // rows being added (or removed, negative)
};

// Tab-separated text as rows of cells, quoted cells (as spreadsheets copy a cell holding a tab
// or a line break) unquoted.
QList<QStringList> parseTabSeparated(const QString &text);
QString writeTabSeparated(const QList<QStringList> &rows);

} // namespace sarkelo::jobwin
