/*
 * Presents the draft's sub-task rows as a table, with one extra line at the bottom where typing
 * adds a sub-task. Cells are read from the JobDocument's draft, and results and issues from its
 * evaluation. Every change copies the draft, alters the copy and passes it to edit with an undo
 * label and the cell to focus. A change in row count is announced in two parts: aboutToChange
 * starts the insert or removal, and changed ends it. The model also converts cells to and from
 * tab-separated clipboard text through libcsv.
 */
#include "tasktablemodel.h"

#include "problemcolours.h"
#include "shorttext.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPalette>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csv.h>

namespace sarkelo::jobwin {
namespace {

quint64 cellKey(int row, int column)
{
    // Packs the row into the high 32 bits and the column into the low 32. For example, row 3 and
    // column 5 give 0x0000000300000005. refreshIssues raises a negative column to 0 before
    // building a key.
    return (static_cast<quint64>(static_cast<quint32>(row)) << 32U) | static_cast<quint32>(column);
}

// Callers make sure the row exists before writing: setData and pasteText append fresh rows first.
QString &cellOf(Draft &draft, int row, int column)
{
    return draft.rows[row].cells[static_cast<std::size_t>(column)];
}

TaskRow freshRow(const Draft &draft)
{
    // Only the name is filled, from freshTaskName; every other cell stays empty.
    TaskRow row;
    row.cells[ColName] = freshTaskName(draft);
    return row;
}

QList<int> uniqueSorted(QList<int> rows, int limit)
{
    // Sorts the rows, drops duplicates and drops indices outside 0..limit-1. For example, {4, 1,
    // 4, -1, 9} with a limit of 5 becomes {1, 4}.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.removeIf([limit](int row) { return row < 0 || row >= limit; });
    return rows;
}

// libcsv hands over fields and ends of rows through callbacks.
struct TableBuilder
{
    QList<QStringList> rows;
    QStringList row;
    static void field(void *data, std::size_t size, void *self)
    {
        static_cast<TableBuilder *>(self)->row.append(
            QString::fromUtf8(static_cast<const char *>(data), static_cast<qsizetype>(size)));
    }
    // The int is the character that ended the row and is not needed.
    static void endRow(int, void *self)
    {
        auto *builder = static_cast<TableBuilder *>(self);
        builder->rows.append(builder->row);
        builder->row.clear();
    }
};

// Returning 0 tells libcsv that no character counts as a space, so it trims nothing from around a
// cell.
int noSpace(unsigned char)
{
    return 0;
}

} // namespace

// Splits text into rows of cells. A quoted cell may hold tabs, line breaks or doubled quotes. For
// example, "a\tb\nc" gives [[a, b], [c]].
QList<QStringList> parseTabSeparated(const QString &text)
{
    csv_parser parser{};
    csv_init(&parser, 0);
    csv_set_delim(&parser, '\t');
    // A cell's spaces are part of what the user copied.
    csv_set_space_func(&parser, noSpace);
    TableBuilder builder;
    const QByteArray bytes = text.toUtf8();
    csv_parse(&parser,
              bytes.constData(),
              static_cast<std::size_t>(bytes.size()),
              TableBuilder::field,
              TableBuilder::endRow,
              &builder);
    // csv_fini flushes a last row that has no line break after it.
    csv_fini(&parser, TableBuilder::field, TableBuilder::endRow, &builder);
    csv_free(&parser);
    return builder.rows;
}

QString writeTabSeparated(const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : rows) {
        QStringList cells;
        for (const QString &cell : row) {
            // Only a cell that holds a tab, a line break or a quote needs quoting.
            if (cell.contains(u'\t') || cell.contains(u'\n') || cell.contains(u'"')
                || cell.contains(u'\r')) {
                QString quoted = cell;
                // Doubles each inner quote, so a"b is written as "a""b" and parseTabSeparated
                // reads it back the same.
                quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
                cells.append(u'"' + quoted + u'"');
            } else {
                cells.append(cell);
            }
        }
        // Every row ends with a line break, the last one included.
        text += cells.join(u'\t') + u'\n';
    }
    return text;
}

TaskTableModel::TaskTableModel(JobDocument *document, QObject *parent)
    : QAbstractTableModel(parent)
    , m_document(document)
{
    refreshIssues();
    // Rows come and go at the end, behind the new-row line: a cell being edited keeps its
    // editor while the row it started turns into a sub-task.
    connect(document, &JobDocument::aboutToChange, this, [this](int oldRows, int newRows) {
        m_rowChange = newRows - oldRows;
        if (m_rowChange > 0) {
            beginInsertRows({}, oldRows + 1, newRows);
        } else if (m_rowChange < 0) {
            beginRemoveRows({}, newRows + 1, oldRows);
        }
    });
    connect(document, &JobDocument::changed, this, [this] {
        // Issues are rebuilt before endInsertRows or endRemoveRows, so any data the view asks for
        // at that point already uses the new evaluation.
        refreshIssues();
        if (m_rowChange > 0) {
            endInsertRows();
        } else if (m_rowChange < 0) {
            endRemoveRows();
        }
        m_rowChange = 0;
        // Any cell may have changed, including after a reorder that leaves the row count as it
        // was, so the whole table and both headers are announced.
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
        Q_EMIT headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    });
}

void TaskTableModel::refreshIssues()
{
    m_issues.clear();
    for (const Issue &issue : m_document->evaluation().compiled.issues) {
        // Issues with a negative row are not shown on a cell. Several issues on one cell are
        // joined with "; ".
        if (issue.row >= 0) {
            QString &text = m_issues[cellKey(issue.row, std::max(issue.column, 0))];
            text += (text.isEmpty() ? QString() : QStringLiteral("; ")) + issue.message;
        }
    }
}

QString TaskTableModel::issueAt(int row, int column) const
{
    return m_issues.value(cellKey(row, column));
}

int TaskTableModel::rowCount(const QModelIndex &parent) const
{
    // The extra line is the new-row line; isNewRow tells it apart.
    return parent.isValid() ? 0 : static_cast<int>(m_document->draft().rows.size()) + 1;
}

int TaskTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TaskTableModel::data(const QModelIndex &index, int role) const
{
    // The new-row line shows nothing except a tooltip on its name cell.
    if (!index.isValid() || isNewRow(index.row())) {
        if (role == Qt::ToolTipRole && index.column() == ColName) {
            return QStringLiteral("Type here to add a sub-task");
        }
        return {};
    }
    const int row = index.row();
    const int column = index.column();
    const Draft &draft = m_document->draft();
    const QString &text = draft.rows.at(row).cells[static_cast<std::size_t>(column)];
    const auto &result = m_document->evaluation().rows.at(static_cast<std::size_t>(row));
    // A distance cell counts as computed when it is blank, the row has a result and its
    // destination V cell holds text. It then shows the result's distance in italics with the
    // placeholder colour.
    const bool computedDistance = column == ColDistance && text.trimmed().isEmpty() && result
                                  && draft.rows.at(row).cells[ColDestV].trimmed().size() > 0;
    const QString issue = issueAt(row, column);
    switch (role) {
    case Qt::DisplayRole:
        if (column == ColControl) {
            // A value that parses as a flag is shown only by the check box; text that does not
            // parse is shown as typed.
            return parseFlag(text).has_value() ? QVariant() : QVariant(text);
        }
        // A cell shows the start of a very long text; its editor has the whole of it.
        return computedDistance ? numberText(result->distance) : shortened(text);
    case Qt::EditRole:
        return text;
    case Qt::CheckStateRole:
        if (column == ColControl) {
            return parseFlag(text).value_or(false) ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    case Qt::ToolTipRole:
        if (!issue.isEmpty()) {
            return issue;
        }
        if (computedDistance) {
            return QStringLiteral("Computed from the two V; type a value to override it");
        }
        return columnToolTip(column, draft.fields.units);
    case Qt::FontRole:
        if (computedDistance) {
            QFont font = QApplication::font();
            font.setItalic(true);
            return font;
        }
        return {};
    case Qt::ForegroundRole:
        if (computedDistance) {
            return QApplication::palette().brush(QPalette::PlaceholderText);
        }
        if (!issue.isEmpty()) {
            return QBrush(problemText());
        }
        return {};
    case Qt::BackgroundRole:
        if (!issue.isEmpty()) {
            return QBrush(problemBackground());
        }
        return {};
    case Qt::AccessibleTextRole:
        // The check box shows no text; a screen reader says its answer.
        if (column == ColControl) {
            if (const auto flag = parseFlag(text)) {
                return *flag ? QStringLiteral("yes") : QStringLiteral("no");
            }
        }
        return {};
    case Qt::AccessibleDescriptionRole:
        return issue.isEmpty() ? QVariant() : QVariant(QStringLiteral("Invalid: ") + issue);
    default:
        return {};
    }
}

bool TaskTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid()) {
        return false;
    }
    QString text;
    // The check box writes "yes" or "no" as the cell's text.
    if (role == Qt::CheckStateRole && index.column() == ColControl) {
        text = value.value<Qt::CheckState>() == Qt::Checked ? QStringLiteral("yes")
                                                            : QStringLiteral("no");
    } else if (role == Qt::EditRole) {
        text = value.toString();
    } else {
        return false;
    }
    Draft after = m_document->draft();
    const int row = index.row();
    if (isNewRow(row)) {
        // An editor on the new-row line that closes empty adds no sub-task.
        if (text.isEmpty()) {
            return false;
        }
        // On the new-row line, row equals the old row count, so the row appended here is the one
        // cellOf writes to.
        after.rows.append(freshRow(after));
        cellOf(after, row, index.column()) = text;
        m_document->edit(after, QStringLiteral("Add sub-task"), row, index.column());
        return true;
    }
    cellOf(after, row, index.column()) = text;
    m_document->edit(
        after,
        QStringLiteral("Edit %1 of %2")
            .arg(columnTitle(index.column()), shortened(after.rows.at(row).cells[ColName])),
        row,
        index.column());
    return true;
}

Qt::ItemFlags TaskTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    // Only real rows get a check box; the new-row line stays a text cell.
    if (index.column() == ColControl && !isNewRow(index.row())) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

QVariant TaskTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const job::Units units = m_document->draft().fields.units;
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole) {
            // Rows are numbered from 1, and the new-row line is marked "*".
            return isNewRow(section) ? QStringLiteral("*") : QString::number(section + 1);
        }
        if (role == Qt::AccessibleTextRole && isNewRow(section)) {
            return QStringLiteral("New sub-task");
        }
        return {};
    }
    if (role == Qt::ToolTipRole) {
        return columnToolTip(section, units);
    }
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) {
        return {};
    }
    // The display title puts the unit on a second line, as "title\n(unit)". The spoken title keeps
    // it on one line, as "title (unit)".
    const bool shown = role == Qt::DisplayRole;
    QString title = shown ? columnTitle(section) : columnSpokenTitle(section);
    const auto text = [](std::string_view view) {
        return QString::fromLatin1(view.data(), static_cast<qsizetype>(view.size()));
    };
    QString unit;
    switch (section) {
    case ColWeight:
    case ColMaxWeight:
        unit = text(job::unitWeight(units));
        break;
    case ColOriginH:
    case ColOriginV:
    case ColDestH:
    case ColDestV:
    case ColDistance:
        unit = text(job::unitLength(units));
        break;
    case ColOriginA:
    case ColDestA:
        unit = QStringLiteral("°");
        break;
    case ColFrequency:
        unit = QStringLiteral("/min");
        break;
    default:
        break;
    }
    // Shown on two lines, so that every column of a sub-task fits the width of a laptop's
    // screen: the unit below the title, or a title of two words broken between them.
    if (unit.isEmpty()) {
        if (const qsizetype space = title.lastIndexOf(u' '); shown && space > 0) {
            title[space] = u'\n';
        }
        return title;
    }
    return title + (shown ? QStringLiteral("\n(%1)") : QStringLiteral(" (%1)")).arg(unit);
}

void TaskTableModel::addRow(int at)
{
    Draft after = m_document->draft();
    // Any position is clamped into 0..size. For example, -3 inserts at the top, and 99 in a table
    // of 5 rows appends.
    at = std::clamp(at, 0, static_cast<int>(after.rows.size()));
    after.rows.insert(at, freshRow(after));
    m_document->edit(after, QStringLiteral("Add sub-task"), at, ColName);
}

void TaskTableModel::duplicateRows(QList<int> rows)
{
    Draft after = m_document->draft();
    rows = uniqueSorted(rows, static_cast<int>(after.rows.size()));
    if (rows.isEmpty()) {
        return;
    }
    // Each copy goes right after the last selected row, named after its original.
    int at = rows.last() + 1;
    for (const int row : rows) {
        TaskRow copy = after.rows.at(row);
        const QString base = copy.cells[ColName] + QStringLiteral(" (copy)");
        QString name = base;
        for (int number = 2;
             std::any_of(after.rows.begin(),
                         after.rows.end(),
                         [&](const TaskRow &other) { return other.cells[ColName] == name; });
             ++number) {
            name = base.chopped(1) + QStringLiteral(" %1)").arg(number);
        }
        copy.cells[ColName] = name;
        after.rows.insert(at++, copy);
    }
    m_document->edit(after,
                     rows.size() == 1 ? QStringLiteral("Duplicate sub-task")
                                      : QStringLiteral("Duplicate %1 sub-tasks").arg(rows.size()),
                     rows.last() + 1,
                     ColName);
}

void TaskTableModel::removeSubTasks(QList<int> rows)
{
    Draft after = m_document->draft();
    rows = uniqueSorted(rows, static_cast<int>(after.rows.size()));
    if (rows.isEmpty()) {
        return;
    }
    // From the last row up, so that each index still names the row it named.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        after.rows.removeAt(rows.at(i));
    }
    m_document->edit(after,
                     rows.size() == 1 ? QStringLiteral("Delete sub-task")
                                      : QStringLiteral("Delete %1 sub-tasks").arg(rows.size()),
                     std::min(rows.first(), static_cast<int>(after.rows.size())),
                     ColName);
}

void TaskTableModel::moveSubTasks(QList<int> rows, int delta)
{
    Draft after = m_document->draft();
    const int count = static_cast<int>(after.rows.size());
    rows = uniqueSorted(rows, count);
    // Nothing moves if any selected row would leave the table.
    if (rows.isEmpty() || rows.first() + delta < 0 || rows.last() + delta >= count) {
        return;
    }
    // Moving a block past its neighbour: take the neighbour out and put it on the other side.
    const int neighbour = delta < 0 ? rows.first() - 1 : rows.last() + 1;
    if (rows.last() - rows.first() + 1 != rows.size()) {
        // A scattered selection moves one row at a time, each by one step.
        for (const int row : delta < 0 ? rows : QList<int>(rows.crbegin(), rows.crend())) {
            after.rows.swapItemsAt(row, row + delta);
        }
    } else {
        const TaskRow moved = after.rows.takeAt(neighbour);
        after.rows.insert(delta < 0 ? rows.last() : rows.first(), moved);
    }
    m_document->edit(after,
                     delta < 0 ? QStringLiteral("Move up") : QStringLiteral("Move down"),
                     rows.first() + delta,
                     -1);
}

// Returns how many cells fell past the last column. For example, a row of 3 cells pasted at column
// ColumnCount - 2 drops 1.
int TaskTableModel::pasteText(int row, int column, const QString &text)
{
    QList<QStringList> table = parseTabSeparated(text);
    if (table.isEmpty() || row < 0 || column < 0) {
        return 0;
    }
    // A header copied along with the rows is not a sub-task.
    if (column == 0 && !table.first().isEmpty()
        && table.first().first().trimmed().compare(columnTitle(ColName), Qt::CaseInsensitive)
               == 0) {
        table.removeFirst();
    }
    Draft after = m_document->draft();
    int dropped = 0;
    for (int offset = 0; offset < table.size(); ++offset) {
        const int target = row + offset;
        // Rows beyond job::kMaxTasks are not pasted, and the paste stops there.
        if (target >= job::kMaxTasks) {
            break;
        }
        // Pasting on or below the new-row line appends fresh rows until the target row exists.
        while (after.rows.size() <= target) {
            after.rows.append(freshRow(after));
        }
        const QStringList &cells = table.at(offset);
        for (int index = 0; index < cells.size(); ++index) {
            if (column + index >= ColumnCount) {
                dropped += static_cast<int>(cells.size()) - index;
                break;
            }
            cellOf(after, target, column + index) = cells.at(index);
        }
    }
    m_document->edit(after,
                     table.size() == 1 ? QStringLiteral("Paste")
                                       : QStringLiteral("Paste %1 rows").arg(table.size()),
                     row,
                     column);
    return dropped;
}

void TaskTableModel::clearCells(const QModelIndexList &indexes, const QModelIndex &current)
{
    Draft after = m_document->draft();
    for (const QModelIndex &index : indexes) {
        // Selected cells on the new-row line have no text to clear and are skipped. The whole
        // clear is a single edit.
        if (index.row() < after.rows.size()) {
            cellOf(after, index.row(), index.column()).clear();
        }
    }
    m_document->edit(after, QStringLiteral("Clear"), current.row(), current.column());
}

QString TaskTableModel::copyText(const QModelIndexList &indexes) const
{
    // Copies the smallest rectangle that holds every selected cell on a real row, so unselected
    // cells inside it are copied too. An empty selection leaves top above bottom and yields an
    // empty string.
    int top = INT_MAX;
    int bottom = -1;
    int left = INT_MAX;
    int right = -1;
    const int rows = static_cast<int>(m_document->draft().rows.size());
    for (const QModelIndex &index : indexes) {
        if (index.row() >= rows) {
            continue;
        }
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
    }
    QList<QStringList> table;
    for (int row = top; row <= bottom; ++row) {
        QStringList cells;
        for (int column = left; column <= right; ++column) {
            cells.append(m_document->draft().rows.at(row).cells[static_cast<std::size_t>(column)]);
        }
        table.append(cells);
    }
    return writeTabSeparated(table);
}

} // namespace sarkelo::jobwin
