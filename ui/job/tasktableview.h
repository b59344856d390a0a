#pragma once

// The sub-task table moves like a spreadsheet: typing starts editing the current cell, Enter
// commits and goes down, Tab commits and goes right, Delete clears the selected cells. Its cut,
// copy and paste and its row commands act on the selection through the task table's model.

#include <QTableView>

namespace sarkelo::jobwin {

class TaskTableModel;

class TaskTableView final : public QTableView
{
    Q_OBJECT

public:
    explicit TaskTableView(QWidget *parent = nullptr);

    // The rows of the selected cells, or the current row.
    QList<int> selectedRows() const;
    void copySelection();
    void cutSelection();
    void clearSelectedCells();
    // Returns the number of pasted cells that lay beyond the last column.
    int pasteClipboard();
    // A new sub-task below the current row.
    void addRow();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void step(int rows, int columns);
    TaskTableModel *taskModel() const;
};

} // namespace sarkelo::jobwin
