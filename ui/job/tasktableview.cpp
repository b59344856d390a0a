#include "tasktableview.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace sarkelo::jobwin {

TaskTableView::TaskTableView(QWidget *parent)
    : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setTabKeyNavigation(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void TaskTableView::keyPressEvent(QKeyEvent *event)
{
    if (state() != QAbstractItemView::EditingState) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            step(event->modifiers() & Qt::ShiftModifier ? -1 : 1, 0);
            return;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            Q_EMIT clearRequested();
            return;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(event);
}

void TaskTableView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The commit may have rebuilt the rows (typing in the new-row line adds one), so the move
    // is made here from the current cell rather than left to the editor's own bookkeeping.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    switch (hint) {
    case QAbstractItemDelegate::SubmitModelCache:
        step(1, 0);
        break;
    case QAbstractItemDelegate::EditNextItem:
        step(0, 1);
        break;
    case QAbstractItemDelegate::EditPreviousItem:
        step(0, -1);
        break;
    default:
        break;
    }
}

void TaskTableView::step(int rows, int columns)
{
    if (!model()) {
        return;
    }
    const QModelIndex current = currentIndex();
    int row = std::clamp(current.row() + rows, 0, model()->rowCount() - 1);
    int column = current.column() + columns;
    // Tab past the last column goes on at the first column of the next row.
    if (column >= model()->columnCount() && row + 1 < model()->rowCount()) {
        column = 0;
        ++row;
    } else if (column < 0 && row > 0) {
        column = model()->columnCount() - 1;
        --row;
    }
    column = std::clamp(column, 0, model()->columnCount() - 1);
    setCurrentIndex(model()->index(row, column));
}

} // namespace sarkelo::jobwin
