#include "tasktableview.h"

#include "tasktablemodel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace sarkelo::jobwin {
namespace {

// Fusion frames a check box in a colour taken from the window's, which under a dark palette is
// nearly the cell's own: an unchecked box vanishes. The frame is drawn again here, half way
// between the text and the cell's base, so that it shows in any palette, light or dark.
class CheckFrameDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        if (!(item.features & QStyleOptionViewItem::HasCheckIndicator)) {
            return;
        }
        const QWidget *widget = option.widget;
        const QStyle *style = widget ? widget->style() : QApplication::style();
        if (style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
            return;
        }
        const QPalette::ColorGroup group
            = (item.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        const QColor text = item.palette.color(group, QPalette::Text);
        const QColor base = item.palette.color(group, QPalette::Base);
        const QColor frame((text.red() + base.red()) / 2,
                           (text.green() + base.green()) / 2,
                           (text.blue() + base.blue()) / 2);
        // Fusion's own geometry for the box: the indicator's rectangle less a pixel, on the
        // half pixel.
        const QRect box
            = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->translate(0.5, 0.5);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(frame);
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

} // namespace

TaskTableView::TaskTableView(QWidget *parent)
    : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setTabKeyNavigation(true);
    setItemDelegate(new CheckFrameDelegate(this));
    horizontalHeader()->setAccessibleName(QStringLiteral("Column headers"));
    verticalHeader()->setAccessibleName(QStringLiteral("Row headers"));
    // The button in the corner, where the headers meet, selects every cell.
    if (auto *corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        corner->setAccessibleName(QStringLiteral("Select all"));
    }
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
            clearSelectedCells();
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

TaskTableModel *TaskTableView::taskModel() const
{
    return qobject_cast<TaskTableModel *>(model());
}

QList<int> TaskTableView::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedIndexes()) {
        rows.append(index.row());
    }
    if (rows.isEmpty() && currentIndex().isValid()) {
        rows.append(currentIndex().row());
    }
    return rows;
}

void TaskTableView::copySelection()
{
    QModelIndexList indexes = selectionModel()->selectedIndexes();
    if (indexes.isEmpty() && currentIndex().isValid()) {
        indexes.append(currentIndex());
    }
    const QString text = taskModel()->copyText(indexes);
    if (!text.isEmpty()) {
        QApplication::clipboard()->setText(text);
    }
}

void TaskTableView::cutSelection()
{
    copySelection();
    clearSelectedCells();
}

void TaskTableView::clearSelectedCells()
{
    taskModel()->clearCells(selectionModel()->selectedIndexes(), currentIndex());
}

int TaskTableView::pasteClipboard()
{
    const QModelIndex current = currentIndex();
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty()) {
        return 0;
    }
    return taskModel()->pasteText(current.isValid() ? current.row() : model()->rowCount() - 1,
                                  current.isValid() ? current.column() : 0,
                                  text);
}

void TaskTableView::addRow()
{
    const QModelIndex current = currentIndex();
    taskModel()->addRow(current.isValid() ? current.row() + 1 : model()->rowCount() - 1);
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
