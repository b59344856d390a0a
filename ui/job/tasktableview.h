#pragma once

// The sub-task table moves like a spreadsheet: typing starts editing the current cell, Enter
// commits and goes down, Tab commits and goes right, Delete clears the selected cells.

#include <QTableView>

namespace sarkelo::jobwin {

class TaskTableView final : public QTableView
{
    Q_OBJECT

public:
    explicit TaskTableView(QWidget *parent = nullptr);

Q_SIGNALS:
    void clearRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void step(int rows, int columns);
};

} // namespace sarkelo::jobwin
