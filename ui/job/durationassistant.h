#pragma once

// The duration from the shift: the user lists the spells of lifting and the light work or rest
// after each, sees the reasoning by the Applications Manual's rules (workpattern.h) as it is
// typed, and applies the category to the job, which then records the shift it came from.

#include "workpattern.h"

#include <QDialog>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
class QTextBrowser;

namespace sarkelo::jobwin {

class DurationAssistant final : public QDialog
{
    Q_OBJECT

public:
    // Starts from `spells`, the job's shift if it has one; else from one empty spell.
    explicit DurationAssistant(const std::vector<workpattern::Spell> &spells,
                               QWidget *parent = nullptr);

    QTableWidget *spellTable() const { return m_table; }
    QPushButton *applyButton() const { return m_apply; }
    // The spells as typed, or the first fault in words naming the spell and the cell.
    std::optional<std::vector<workpattern::Spell>> spells(QString *fault = nullptr) const;
    // The category the spells give, when they give one within the equation.
    std::optional<equation::Duration> category() const { return m_category; }

private:
    void addSpell(const workpattern::Spell &spell);
    void reason();

    QTableWidget *m_table;
    QTextBrowser *m_reasoning;
    QPushButton *m_apply;
    std::optional<equation::Duration> m_category;
};

} // namespace sarkelo::jobwin
