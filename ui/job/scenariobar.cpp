/*
 * Shows the scenarios of the open job's draft and lets the user change them, always through the
 * JobDocument and never by touching the draft itself. Each user action but one builds a new draft
 * with renameScenario, setScenarioKind, addProposal or removeScenario and hands it to the document
 * as a labelled edit. Choosing which scenario to show calls showScenario instead. The document's
 * changed signal runs refresh, which sets every widget from the draft and from the evaluation's
 * scenario problems.
 */
#include "scenariobar.h"

#include "jobdocument.h"
#include "problemcolours.h"
#include "widgetnames.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

namespace sarkelo::jobwin {
namespace {

// Typing a name merges into one step, apart from the job's own fields' steps.
constexpr int kNameField = 100;

} // namespace

ScenarioBar::ScenarioBar(JobDocument *document, QWidget *parent)
    : QFrame(parent)
    , m_document(document)
    , m_shown(new QComboBox)
    , m_name(new QLineEdit)
    , m_kind(new QComboBox)
    , m_add(new QPushButton(QStringLiteral("Add Proposal")))
    , m_remove(new QPushButton(QStringLiteral("Delete Scenario")))
    , m_problem(new QLabel)
{
    setFrameShape(QFrame::StyledPanel);
    setNames(this, QStringLiteral("scenarioBar"), QStringLiteral("Scenarios"));
    setNames(m_shown, QStringLiteral("scenarioShown"), QStringLiteral("Scenario shown"));
    setNames(m_name, QStringLiteral("scenarioName"), QStringLiteral("Scenario name"));
    setNames(m_kind, QStringLiteral("scenarioKind"), QStringLiteral("Scenario kind"));
    setNames(m_add, QStringLiteral("addProposal"), QStringLiteral("Add proposal"));
    setNames(m_remove, QStringLiteral("deleteScenario"), QStringLiteral("Delete scenario"));
    m_problem->setObjectName(QStringLiteral("scenarioProblem"));
    m_problem->setStyleSheet(problemStyle(false));
    m_problem->setWordWrap(true);
    m_add->setToolTip(QStringLiteral("A new proposal, a copy of the scenario shown"));
    // A long name does not widen the panel: the job's fields beside it keep their room.
    m_shown->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Keeps room for at least 12 characters, however short or long the names are.
    m_shown->setMinimumContentsLength(12);
    m_shown->view()->setAccessibleName(QStringLiteral("Scenarios"));
    // The kind list is filled in the order of Words<ScenarioKind>::list, and the handlers below
    // cast a combo index straight to ScenarioKind and back, so that order must match the
    // enumerators' values.
    for (const std::string_view word : job::Words<job::ScenarioKind>::list) {
        m_kind->addItem(QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size())));
    }

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_kind, 1);
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    auto *layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Scenario:"), m_shown);
    layout->addRow(QStringLiteral("Name:"), m_name);
    layout->addRow(QStringLiteral("Kind:"), buttons);
    layout->addRow(m_problem);

    // activated and textEdited fire only on the user's own actions, not on the setCurrentIndex or
    // setText calls in refresh, so a refresh never feeds back into the document as an edit.
    connect(m_shown, &QComboBox::activated, this, [this](int index) {
        m_document->showScenario(static_cast<std::size_t>(index));
    });
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        // The fixed field key kNameField lets the keystrokes of one rename merge into a single
        // history step.
        m_document->editField(kNameField,
                              renameScenario(m_document->draft(), text),
                              QStringLiteral("Rename scenario"));
    });
    connect(m_kind, &QComboBox::activated, this, [this](int index) {
        m_document->edit(
            setScenarioKind(m_document->draft(), static_cast<job::ScenarioKind>(index)),
            QStringLiteral("Change scenario kind"));
    });
    connect(m_add, &QPushButton::clicked, this, [this] {
        m_document->edit(addProposal(m_document->draft()), QStringLiteral("Add proposal"));
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        m_document->edit(removeScenario(m_document->draft()), QStringLiteral("Delete scenario"));
    });
    connect(m_document, &JobDocument::changed, this, &ScenarioBar::refresh);
    // Fills the widgets once from the draft as it stands when the bar is built.
    refresh();
}

void ScenarioBar::refresh()
{
    const Draft &draft = m_document->draft();
    const QStringList names = scenarioNames(draft);
    const int current = static_cast<int>(draft.current);
    QStringList listed;
    for (int i = 0; i < m_shown->count(); ++i) {
        listed << m_shown->itemText(i);
    }
    // Rebuilds the list only when the names differ, so an edit elsewhere does not clear the combo
    // and reset its state.
    if (listed != names) {
        m_shown->clear();
        m_shown->addItems(names);
    }
    m_shown->setCurrentIndex(current);
    // setText moves the cursor to the end, so it is skipped while the field already matches, as it
    // does during typing. names.value gives an empty string if current is out of range.
    if (m_name->text() != names.value(current)) {
        m_name->setText(names.value(current));
    }
    // With no scenarios, draft.current cannot index the list, so the kind shown falls back to
    // Baseline.
    const auto kind = draft.scenarios.empty() ? job::ScenarioKind::Baseline
                                              : draft.scenarios[draft.current].kind;
    m_kind->setCurrentIndex(static_cast<int>(kind));
    // The first is the baseline, and only the first.
    m_kind->setEnabled(current > 0);
    // Disables the Baseline entry on every scenario but the first, so a proposal cannot be made
    // the baseline. The cast guards against a model that is not a QStandardItemModel.
    if (auto *items = qobject_cast<QStandardItemModel *>(m_kind->model())) {
        items->item(static_cast<int>(job::ScenarioKind::Baseline))->setEnabled(current == 0);
    }
    // The first scenario cannot be deleted.
    m_remove->setEnabled(current > 0);
    const auto &problems = m_document->evaluation().compiled.scenarioProblems;
    m_problem->setText(problems.isEmpty() ? QString() : problems.join(u'\n'));
    m_problem->setVisible(!problems.isEmpty());
}

} // namespace sarkelo::jobwin
