#include "jobchangespanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <jobtable.h>
#include <redesign.h>

namespace sarkelo::jobwin {

JobChangesPanel::JobChangesPanel(JobDocument *document, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_target(new QComboBox)
    , m_changes(new QListWidget)
{
    setObjectName(QStringLiteral("jobChanges"));
    m_target->setObjectName(QStringLiteral("cboCliTarget"));
    m_target->setAccessibleName(QStringLiteral("CLI target"));
    for (const double target : job::kCliTargets) {
        m_target->addItem(QString::fromStdString(job::cliTargetText(target)), target);
    }
    m_changes->setObjectName(QStringLiteral("jobChangesList"));
    m_changes->setAccessibleName(QStringLiteral("What to change for the job"));

    auto *caption
        = new QLabel(QStringLiteral("For the &job, changes that bring the CLI to at most"));
    caption->setBuddy(m_target);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(caption);
    top->addWidget(m_target);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(m_changes, 1);

    connect(m_target, &QComboBox::currentIndexChanged, this, [this] {
        m_document->setCliTarget(target());
        refresh();
    });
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
    return m_target->currentData().toDouble();
}

void JobChangesPanel::showEvent(QShowEvent *event)
{
    if (m_stale) {
        refresh();
    }
    QWidget::showEvent(event);
}

void JobChangesPanel::refresh()
{
    m_stale = false;
    m_changes->clear();
    const Evaluation &evaluation = m_document->evaluation();
    if (!evaluation.job || !evaluation.compiled.job) {
        m_changes->addItem(QStringLiteral("Not computed yet: see the marked cells."));
        return;
    }
    const job::Job &job = *evaluation.compiled.job;
    for (const std::string &line : output::whatToChange(job, *evaluation.job, target())) {
        // The heading repeats the caption above the list.
        if (line.rfind("What to change", 0) != 0) {
            m_changes->addItem(QString::fromStdString(line).trimmed());
        }
    }
}

} // namespace sarkelo::jobwin
