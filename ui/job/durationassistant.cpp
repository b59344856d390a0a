/*
 * Lets the user describe a shift as spells of lifting, each followed by recovery minutes, and
 * shows the duration category those spells give. The dialog is built on a two-column table, one
 * row per spell. Every cell edit runs reason(), which parses the table with spells(), checks the
 * list with workpattern::check, categorizes it and writes the reasoning as HTML. reason() also
 * stores the category that category() returns and enables Apply only when there is one. addSpell()
 * blocks the table's signals, so whoever adds rows must call reason() afterwards.
 */
#include "durationassistant.h"

#include "draft.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace sarkelo::jobwin {
namespace {

// Column indexes of the spell table; SpellColumnCount gives its column count.
enum SpellColumn : int {
    ColLifting,
    ColRecovery,
    SpellColumnCount
};

// An absent recovery shows as an empty cell, which the user reads as a shift ending with lifting.
QString minutesText(const std::optional<double> &minutes)
{
    return minutes ? numberText(*minutes) : QString();
}

} // namespace

DurationAssistant::DurationAssistant(const std::vector<workpattern::Spell> &spells, QWidget *parent)
    : QDialog(parent)
    , m_table(new QTableWidget(0, SpellColumnCount))
    , m_reasoning(new QTextBrowser)
    , m_apply(new QPushButton(QStringLiteral("&Apply to Job")))
{
    setObjectName(QStringLiteral("durationAssistant"));
    setWindowTitle(QStringLiteral("Duration from the Shift"));
    auto *intro = new QLabel(QStringLiteral(
        "List the spells of lifting in the shift, each with the light work or rest that follows "
        "it, in minutes. Leave the last recovery empty when the shift ends with the lifting."));
    intro->setWordWrap(true);
    m_table->setObjectName(QStringLiteral("spellTable"));
    m_table->setAccessibleName(QStringLiteral("Spells of lifting"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Lifting (min)"), QStringLiteral("Recovery after (min)")});
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_reasoning->setObjectName(QStringLiteral("durationReasoning"));
    m_reasoning->setAccessibleName(QStringLiteral("Reasoning"));
    m_apply->setObjectName(QStringLiteral("btnApplyDuration"));

    auto *add = new QPushButton(QStringLiteral("A&dd Spell"));
    add->setObjectName(QStringLiteral("btnAddSpell"));
    auto *remove = new QPushButton(QStringLiteral("&Remove Spell"));
    remove->setObjectName(QStringLiteral("btnRemoveSpell"));
    auto *edits = new QHBoxLayout;
    edits->addWidget(add);
    edits->addWidget(remove);
    edits->addStretch(1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    buttons->addButton(m_apply, QDialogButtonBox::AcceptRole);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_table, 1);
    layout->addLayout(edits);
    layout->addWidget(new QLabel(QStringLiteral("Reasoning (NIOSH Applications Manual 1994, "
                                                "revised 2021):")));
    layout->addWidget(m_reasoning, 1);
    layout->addWidget(buttons);

    connect(add, &QPushButton::clicked, this, [this] {
        addSpell({});
        m_table->setCurrentCell(m_table->rowCount() - 1, ColLifting);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // At least one row is always kept. With no current row (-1), std::max removes the first
        // row. removeRow emits no itemChanged, so reason() is called by hand.
        if (m_table->rowCount() > 1) {
            m_table->removeRow(std::max(m_table->currentRow(), 0));
            reason();
        }
    });
    // Any cell edit re-runs the whole check, so the reasoning and the Apply button follow what is
    // typed.
    connect(m_table, &QTableWidget::itemChanged, this, [this] { reason(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    for (const workpattern::Spell &spell : spells) {
        addSpell(spell);
    }
    // With no shift given, the table starts with one blank spell rather than empty.
    if (spells.empty()) {
        addSpell({});
    }
    // Needed once after filling, because addSpell() suppresses the itemChanged signal that would
    // otherwise run it.
    reason();
    resize(520, 460);
}

void DurationAssistant::addSpell(const workpattern::Spell &spell)
{
    // Without the blocker, each setItem would emit itemChanged and run reason() on a row that is
    // only half built.
    const QSignalBlocker quiet(m_table);
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    // A lifting of 0 or less, as in a default spell, shows as an empty cell for the user to fill.
    m_table->setItem(
        row,
        ColLifting,
        new QTableWidgetItem(spell.liftingMin > 0 ? numberText(spell.liftingMin) : QString()));
    m_table->setItem(row, ColRecovery, new QTableWidgetItem(minutesText(spell.recoveryMin)));
}

// Reads the rows in order and stops at the first cell that fails, naming it by its 1-based spell
// number. A missing item counts as empty text.
std::optional<std::vector<workpattern::Spell>> DurationAssistant::spells(QString *fault) const
{
    std::vector<workpattern::Spell> list;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const auto text = [&](int column) {
            const QTableWidgetItem *item = m_table->item(row, column);
            return item ? item->text().trimmed() : QString();
        };
        const auto lifting = parseNumber(text(ColLifting));
        if (!lifting) {
            if (fault) {
                *fault = QStringLiteral("Spell %1: the lifting must be a number of minutes.")
                             .arg(row + 1);
            }
            return std::nullopt;
        }
        workpattern::Spell spell{*lifting, std::nullopt};
        // Only a non-empty recovery is parsed. An empty one stays nullopt and is not a fault.
        if (!text(ColRecovery).isEmpty()) {
            const auto recovery = parseNumber(text(ColRecovery));
            if (!recovery) {
                if (fault) {
                    *fault = QStringLiteral(
                                 "Spell %1: the recovery must be a number of minutes, or empty.")
                                 .arg(row + 1);
                }
                return std::nullopt;
            }
            spell.recoveryMin = recovery;
        }
        list.push_back(spell);
    }
    return list;
}

void DurationAssistant::reason()
{
    // Cleared first, so category() is empty whenever the spells fail to parse or check.
    m_category.reset();
    QString fault;
    const auto list = spells(&fault);
    if (list) {
        // The check runs only on spells that parsed, and its error takes the place of a parse
        // fault.
        if (const auto error = workpattern::check(*list)) {
            fault = QString::fromStdString(error->text());
        }
    }
    if (!fault.isEmpty()) {
        m_reasoning->setPlainText(fault);
        m_apply->setEnabled(false);
        return;
    }
    // Reaching here means the list is present, since spells() fills `fault` whenever it returns
    // nullopt.
    const workpattern::Finding finding = workpattern::categorize(*list);
    m_category = finding.category;
    QString html;
    if (finding.category) {
        html += QStringLiteral("<p><b>Duration: %1</b></p>")
                    .arg(fromView(job::name(*finding.category)));
    } else {
        html += QStringLiteral("<p><b>More than 8 hours of lifting: outside the equation. No "
                               "duration category applies.</b></p>");
    }
    for (const std::string &sentence : workpattern::reasoning(finding)) {
        // The engine's sentences are escaped, because they are set into HTML.
        html += QStringLiteral("<p>%1</p>").arg(QString::fromStdString(sentence).toHtmlEscaped());
    }
    m_reasoning->setHtml(html);
    // Apply is offered only for a category within the equation, so accepting always leaves
    // category() set.
    m_apply->setEnabled(finding.category.has_value());
}

} // namespace sarkelo::jobwin
