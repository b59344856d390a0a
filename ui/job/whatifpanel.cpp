/*
 * Keeps a scratch JobDocument copied from the job, shows only the selected sub-task's row of it,
 * and compares the job's evaluation with the copy's to say how that sub-task's LI and the CLI
 * would move. Edits to the copy are held in m_scratchRow, with m_edited set while that row differs
 * from the job's. reload rebuilds the copy from the job and lays a pending row back over it, so a
 * what-if survives other edits of the job; refresh then redraws heading, targets, indices and
 * buttons. apply and keepAsProposal write the row into the job with one edit call.
 */
#include "whatifpanel.h"

#include "jobchangespanel.h"
#include "resultstext.h"
#include "shorttext.h"
#include "tasktablemodel.h"
#include "tasktableview.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace sarkelo::jobwin {
namespace {

// One side of a what-if: not computed while cells are unfinished; computed, with an index or,
// where a multiplier is 0, with why there is none.
struct Side
{
    // False in a default Side, which both helpers return when there is nothing to compare.
    bool computed = false;
    std::optional<double> value;
    QString why; // when computed without a value
};

// An out-of-range row or one without a result gives a default Side, read as not computed. With no
// LI, the reason names the first multiplier exactly 0, origin before destination, its position
// read as the job::Factor; if none is exactly 0 the general reason stays.
Side liSide(const Evaluation &evaluation, std::size_t row)
{
    if (row >= evaluation.rows.size() || !evaluation.rows[row]) {
        return {};
    }
    const job::TaskResult &result = *evaluation.rows[row];
    Side side{true, result.li, {}};
    if (!side.value) {
        side.why = QStringLiteral("a multiplier is 0, so the RWL is 0");
        for (const job::EndResult *end :
             {&result.origin, result.destination ? &*result.destination : nullptr}) {
            // The end check makes a missing destination an empty pass.
            for (std::size_t factor = 0; end && factor < end->multipliers.size(); ++factor) {
                if (end->multipliers[factor] == 0.0) {
                    side.why
                        = QStringLiteral("%1 is 0, so the RWL is 0")
                              .arg(fromView(job::name(static_cast<job::Factor>(factor))).toUpper());
                    return side;
                }
            }
        }
    }
    return side;
}

Side cliSide(const Evaluation &evaluation)
{
    // No job result means not computed; a CLI without a value takes the job's reason, described
    // against the compiled job, or a fixed text when there is none.
    if (!evaluation.job) {
        return {};
    }
    Side side{true, evaluation.job->cli, {}};
    if (!side.value) {
        side.why = evaluation.job->reason ? QString::fromStdString(
                       job::describe(*evaluation.job->reason, *evaluation.compiled.job))
                                          : QStringLiteral("the equation does not reach it");
    }
    return side;
}

// The index before and after the change, in words where there is no number to show.
QString movement(const Side &before, const Side &after)
{
    const auto withBand = [](const std::optional<double> &value) {
        return QStringLiteral("%1 (%2)").arg(indexText(value),
                                             bandName(job::interpret(value).fiveBands));
    };
    // Cases run in order: copy not computed, copy without a value, job not computed, job without a
    // value, and both with values; only the after side is shown with its band.
    if (!after.computed) {
        return before.value
                   ? QStringLiteral("%1 now; finish the marked cells of the copy to see it move")
                         .arg(indexText(before.value))
                   : QStringLiteral("not computed yet: finish the marked cells");
    }
    if (!after.value) {
        return before.value ? QStringLiteral("%1 → not computable: %2")
                                  .arg(indexText(before.value), after.why)
                            : QStringLiteral("not computable, with or without the change: %1")
                                  .arg(after.why);
    }
    if (!before.computed) {
        return QStringLiteral("%1 with the copy; the job's own cells are not finished")
            .arg(withBand(after.value));
    }
    if (!before.value) {
        return QStringLiteral("not computable → %1").arg(withBand(after.value));
    }
    return QStringLiteral("%1 → %2").arg(indexText(before.value), withBand(after.value));
}

} // namespace

// m_scratch is declared before m_scratchModel, so it is built by the time the model takes its
// address.
WhatIfPanel::WhatIfPanel(JobDocument *document, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_scratchModel(new TaskTableModel(&m_scratch, this))
    , m_view(new TaskTableView)
    , m_heading(new QLabel)
    , m_targets(new QListWidget)
    , m_li(new QLabel)
    , m_cli(new QLabel)
    , m_apply(new QPushButton(QStringLiteral("&Apply to Job")))
    , m_reset(new QPushButton(QStringLiteral("Rese&t")))
    , m_keep(new QPushButton(QStringLiteral("&Keep as Proposal")))
{
    setObjectName(QStringLiteral("whatToChange"));
    m_heading->setObjectName(QStringLiteral("whatIfHeading"));
    m_targets->setObjectName(QStringLiteral("redesignTargets"));
    m_targets->setAccessibleName(QStringLiteral("Redesign targets"));
    m_view->setObjectName(QStringLiteral("whatIfTable"));
    m_view->setAccessibleName(QStringLiteral("What-if copy of the sub-task"));
    m_view->setModel(m_scratchModel);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->verticalHeader()->hide();
    // Only one row is ever shown, so the height covers the header, one row and the frame.
    m_view->setFixedHeight(m_view->horizontalHeader()->sizeHint().height()
                           + m_view->verticalHeader()->defaultSectionSize()
                           + 2 * m_view->frameWidth() + 18);
    m_li->setObjectName(QStringLiteral("whatIfLi"));
    m_li->setAccessibleName(QStringLiteral("Lifting index of the what-if"));
    m_cli->setObjectName(QStringLiteral("whatIfCli"));
    m_cli->setAccessibleName(QStringLiteral("CLI of the what-if"));
    // A reason in words, with a long sub-task name in it, wraps rather than widens the window.
    m_li->setWordWrap(true);
    m_cli->setWordWrap(true);
    m_apply->setObjectName(QStringLiteral("btnApplyWhatIf"));
    m_reset->setObjectName(QStringLiteral("btnResetWhatIf"));
    m_keep->setObjectName(QStringLiteral("btnKeepWhatIf"));
    m_keep->setToolTip(QStringLiteral(
        "A new proposal: a copy of the scenario shown with this what-if in it; the scenario "
        "shown stays as it is"));

    auto *targetsCaption = new QLabel(
        QStringLiteral("Each factor alone, to bring its LI to at most 1.0 at every assessed end:"));
    auto *whatIfCaption
        = new QLabel(QStringLiteral("What if: change the copy below and watch the indices move."));
    auto *results = new QHBoxLayout;
    results->addWidget(new QLabel(QStringLiteral("LI:")));
    results->addWidget(m_li);
    results->addSpacing(24);
    results->addWidget(new QLabel(QStringLiteral("CLI:")));
    results->addWidget(m_cli);
    results->addStretch();
    results->addWidget(m_reset);
    results->addWidget(m_keep);
    results->addWidget(m_apply);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(targetsCaption);
    layout->addWidget(m_targets, 1);
    layout->addWidget(new JobChangesPanel(m_document), 1);
    layout->addWidget(whatIfCaption);
    layout->addWidget(m_view);
    layout->addLayout(results);

    // Job edits rebuild the copy at once only while the panel is visible; otherwise m_stale defers
    // it to showEvent.
    connect(m_document, &JobDocument::changed, this, [this] {
        if (isVisible()) {
            reload();
        } else {
            m_stale = true;
        }
    });
    // m_reloading skips the reset that reload itself makes. Otherwise the edited row is copied out
    // and compared with the job's row at the same index; rows.value yields a default row if the
    // job has no such index.
    connect(&m_scratch, &JobDocument::changed, this, [this] {
        if (m_reloading || m_row < 0 || m_row >= m_scratch.draft().rows.size()) {
            return;
        }
        m_scratchRow = m_scratch.draft().rows.at(m_row);
        m_edited = m_scratchRow != m_document->draft().rows.value(m_row);
        refresh();
    });
    connect(m_apply, &QPushButton::clicked, this, &WhatIfPanel::apply);
    connect(m_reset, &QPushButton::clicked, this, &WhatIfPanel::reset);
    connect(m_keep, &QPushButton::clicked, this, &WhatIfPanel::keepAsProposal);
    reload();
}

void WhatIfPanel::setRow(int row)
{
    // Choosing another row drops any pending what-if; the same row keeps it.
    if (row == m_row) {
        return;
    }
    m_row = row;
    m_edited = false;
    reload();
}

void WhatIfPanel::apply()
{
    // Nothing happens unless the copy differs and the row still exists in the job.
    if (!m_edited || m_row < 0 || m_row >= m_document->draft().rows.size()) {
        return;
    }
    Draft after = m_document->draft();
    after.rows[m_row] = m_scratchRow;
    // m_edited is cleared before the edit so that any reload the job's change sets off builds the
    // copy from the job alone instead of laying this row over it again.
    m_edited = false;
    m_document->edit(
        after,
        QStringLiteral("Apply what-if to %1").arg(shortened(m_scratchRow.cells[ColName])),
        m_row);
}

void WhatIfPanel::keepAsProposal()
{
    // Same guard, and the same early clearing of m_edited, as apply.
    if (!m_edited || m_row < 0 || m_row >= m_document->draft().rows.size()) {
        return;
    }
    // The copy of the scenario shown is shown next: the what-if goes into its row.
    Draft after = addProposal(m_document->draft());
    after.rows[m_row] = m_scratchRow;
    m_edited = false;
    m_document->edit(after,
                     QStringLiteral("Keep what-if of %1 as proposal")
                         .arg(shortened(m_scratchRow.cells[ColName])),
                     m_row);
}

void WhatIfPanel::reset()
{
    // Clearing m_edited first makes reload take the job's row again.
    m_edited = false;
    reload();
}

void WhatIfPanel::showEvent(QShowEvent *event)
{
    if (m_stale) {
        reload();
    }
    QWidget::showEvent(event);
}

void WhatIfPanel::reload()
{
    m_stale = false;
    const Draft &job = m_document->draft();
    // A row the job no longer has clears the selection and drops the what-if.
    if (m_row >= job.rows.size()) {
        m_row = -1;
        m_edited = false;
    }
    Draft scratch = job;
    if (m_edited && m_row >= 0) {
        scratch.rows[m_row] = m_scratchRow;
    }
    // m_reloading brackets the reset so the copy's changed handler does not take it for a user
    // edit.
    m_reloading = true;
    m_scratch.reset(scratch, QString());
    m_reloading = false;
    // Every row but the selected one is hidden, so with m_row at -1 the table shows none.
    for (int row = 0; row < m_scratchModel->rowCount(); ++row) {
        m_view->setRowHidden(row, row != m_row);
    }
    refresh();
}

void WhatIfPanel::refresh()
{
    const bool valid = m_row >= 0;
    m_view->setEnabled(valid);
    m_reset->setEnabled(m_edited);
    // Apply and Keep need a pending change that the copy's evaluation compiled into a task for
    // this row; Reset needs only the change.
    m_apply->setEnabled(
        m_edited
        && m_scratch.evaluation().compiled.rowTasks.size() > static_cast<std::size_t>(m_row)
        && m_scratch.evaluation().compiled.rowTasks[static_cast<std::size_t>(m_row)].has_value());
    m_keep->setEnabled(m_apply->isEnabled());
    m_targets->clear();
    if (!valid) {
        m_heading->setText(QStringLiteral("Select a sub-task in the table to see what to change."));
        m_li->clear();
        m_cli->clear();
        return;
    }
    const auto index = static_cast<std::size_t>(m_row);
    const QString name = shortened(m_document->draft().rows.at(m_row).cells[ColName]);
    // The name is escaped because the bold markup makes the label read its text as rich text.
    m_heading->setText(QStringLiteral("<b>What to change: %1</b>").arg(name.toHtmlEscaped()));
    const Evaluation &before = m_document->evaluation();
    const Evaluation &after = m_scratch.evaluation();
    // Redesign targets come from the job's own result, not the copy's.
    const auto &result = index < before.rows.size() ? before.rows[index] : std::nullopt;
    if (result) {
        const job::Units units = m_document->draft().fields.units;
        for (const QString &line : redesignLines(*result, units)) {
            m_targets->addItem(line);
        }
    } else {
        m_targets->addItem(
            QStringLiteral("Not computed yet: see the marked cells of this sub-task."));
    }
    m_li->setText(movement(liSide(before, index), liSide(after, index)));
    m_cli->setText(movement(cliSide(before), cliSide(after)));
}

} // namespace sarkelo::jobwin
