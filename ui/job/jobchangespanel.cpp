/*
 * Shows the engine's list of what to change for the whole job to bring the CLI to at most a picked
 * target, and turns ticked changes into a new proposal. refresh rebuilds the list from the
 * document's evaluation. It matches each engine line to a change description, makes that line
 * tickable and records the change in m_offered. proposeTicked reads the ticks back through the
 * index each item stores. While hidden, the panel only marks itself stale on a document change and
 * catches up in showEvent.
 */
#include "jobchangespanel.h"

#include "shorttext.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <jobtable.h>
#include <printable.h>
#include <redesign.h>
#include <utility>
#include <vector>

namespace sarkelo::jobwin {

namespace {

// A change names its sub-task, and a list lays out every item whole: a name too long to lay out
// at once is shown cut there, as everywhere else. Each long name with its cut, found once a
// refresh rather than once a line.
std::vector<std::pair<QString, QString>> longNames(const job::Job &job)
{
    std::vector<std::pair<QString, QString>> names;
    for (const job::Task &task : job.tasks) {
        const QString name = QString::fromStdString(job::printable(task.name));
        // Only names over kShownNameChars are kept, so a job with short names gives an empty list
        // and lines pass through unchanged.
        if (name.size() > kShownNameChars) {
            names.emplace_back(name, shortened(name));
        }
    }
    return names;
}

QString withNamesShortened(QString line, const std::vector<std::pair<QString, QString>> &names)
{
    for (const auto &[name, cut] : names) {
        // Every occurrence in the line is replaced, names taken in task order.
        line.replace(name, cut);
    }
    return line;
}

} // namespace

JobChangesPanel::JobChangesPanel(JobDocument *document, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_target(new QComboBox)
    , m_changes(new QListWidget)
    , m_propose(new QPushButton(QStringLiteral("New Proposal from Ticked Chan&ges")))
{
    setObjectName(QStringLiteral("jobChanges"));
    m_target->setObjectName(QStringLiteral("cboCliTarget"));
    m_target->setAccessibleName(QStringLiteral("CLI target"));
    // Filled before the signals below are connected, so making the first target current neither
    // writes to the document nor refreshes.
    for (const double target : job::kCliTargets) {
        m_target->addItem(QString::fromStdString(job::cliTargetText(target)), target);
    }
    m_changes->setObjectName(QStringLiteral("jobChangesList"));
    m_changes->setAccessibleName(QStringLiteral("What to change for the job"));
    m_propose->setObjectName(QStringLiteral("proposalFromChanges"));
    m_propose->setAccessibleName(QStringLiteral("New proposal from the ticked changes"));
    m_propose->setToolTip(QStringLiteral(
        "A new proposal: a copy of the scenario shown with each ticked change put in"));
    // Stays off until something is ticked.
    m_propose->setEnabled(false);

    auto *caption
        = new QLabel(QStringLiteral("For the &job, changes that bring the CLI to at most"));
    caption->setBuddy(m_target);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(caption);
    top->addWidget(m_target);
    top->addStretch();
    top->addWidget(m_propose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(m_changes, 1);

    // The target goes to the document first, so what it keeps and what the list shows agree.
    connect(m_target, &QComboBox::currentIndexChanged, this, [this] {
        m_document->setCliTarget(target());
        refresh();
    });
    connect(m_changes, &QListWidget::itemChanged, this, [this] {
        // Rescans every item and stops at the first ticked one. refresh sets check states before
        // adding items, so it raises no itemChanged.
        bool any = false;
        for (int i = 0; i < m_changes->count() && !any; ++i) {
            any = m_changes->item(i)->checkState() == Qt::Checked;
        }
        m_propose->setEnabled(any);
    });
    connect(m_propose, &QPushButton::clicked, this, &JobChangesPanel::proposeTicked);
    // A hidden panel skips the engine run and only remembers that it is out of date.
    connect(m_document, &JobDocument::changed, this, [this] {
        if (isVisible()) {
            refresh();
        } else {
            m_stale = true;
        }
    });
    refresh();
}

double JobChangesPanel::target() const
{
    // The item data is the target stored when the box was filled.
    return m_target->currentData().toDouble();
}

void JobChangesPanel::showEvent(QShowEvent *event)
{
    // Refreshed before the base event so the panel is up to date when it appears.
    if (m_stale) {
        refresh();
    }
    QWidget::showEvent(event);
}

void JobChangesPanel::proposeTicked()
{
    const Evaluation &evaluation = m_document->evaluation();
    if (!evaluation.compiled.job) {
        return;
    }
    const job::Job &job = *evaluation.compiled.job;
    std::vector<job::RedesignTarget> ticked;
    QStringList named;
    for (int i = 0; i < m_changes->count(); ++i) {
        const QListWidgetItem *item = m_changes->item(i);
        const QVariant offered = item->data(Qt::UserRole);
        // Lines that are not changes carry no user data, so only ticked offered changes count.
        if (item->checkState() == Qt::Checked && offered.isValid()) {
            // The stored value indexes m_offered, which refresh filled in list order.
            ticked.push_back(m_offered.at(offered.toUInt()));
            named << QString::fromStdString(job::describe(ticked.back(), job));
        }
    }
    if (ticked.empty()) {
        return;
    }
    const QString notes
        = QStringLiteral("Made from What to Change, each change aiming at a CLI "
                         "of at most %1:\n%2")
              .arg(QString::fromStdString(job::cliTargetText(target())), named.join(u'\n'));
    // One undoable edit adds the proposal; the document's changed signal then refreshes this list,
    // clearing the ticks.
    m_document->edit(addProposal(m_document->draft(), job, ticked, notes),
                     QStringLiteral("New proposal from changes"));
}

void JobChangesPanel::refresh()
{
    // Cleared together, so the indexes stored in new items match m_offered.
    m_stale = false;
    m_changes->clear();
    m_offered.clear();
    m_propose->setEnabled(false);
    const Evaluation &evaluation = m_document->evaluation();
    // Both are needed: the result feeds redesignJob and the compiled job feeds the describe calls.
    if (!evaluation.job || !evaluation.compiled.job) {
        m_changes->addItem(QStringLiteral("Not computed yet: see the marked cells."));
        return;
    }
    const job::Job &job = *evaluation.compiled.job;
    const job::JobRedesign redesign = job::redesignJob(job, *evaluation.job, target());
    std::vector<std::string> described;
    described.reserve(redesign.changes.size());
    for (const job::RedesignTarget &change : redesign.changes) {
        described.push_back(job::describe(change, job));
    }
    const auto names = longNames(job);
    for (const std::string &line : output::whatToChange(job, *evaluation.job, redesign)) {
        // The heading repeats the caption above the list.
        if (line.rfind("What to change", 0) == 0) {
            continue;
        }
        // Matching uses the whole trimmed line, before names are cut, so shortening never stops a
        // change from matching.
        const QString whole = QString::fromStdString(line).trimmed();
        auto *item = new QListWidgetItem(withNamesShortened(whole, names));
        // A change can be ticked, to be put into a new proposal.
        const auto at = std::find(described.begin(), described.end(), whole.toStdString());
        if (at != described.end()) {
            const auto index = static_cast<std::size_t>(at - described.begin());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            item->setData(Qt::UserRole, static_cast<uint>(m_offered.size()));
            m_offered.push_back(redesign.changes[index]);
            // When two changes both describe as "X", the first "X" line takes index 0 and the
            // second, finding the first cleared, takes index 1.
            described[index].clear(); // each change once
        }
        m_changes->addItem(item);
    }
}

} // namespace sarkelo::jobwin
