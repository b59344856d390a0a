#pragma once

// The results of the open job as the window shows them: rounded only here, for reading, with
// each band in its colour and every rule and warning that shaped the numbers.

#include "bandpalette.h"
#include "jobdocument.h"

#include <QColor>
#include <QString>

namespace sarkelo::jobwin {

// Figures as shown, toward safety (figures.h): an index rounded up to two decimals, or "not
// computable"; a multiplier to three; a weight limit rounded down to two, with its unit.
QString indexText(std::optional<double> value);
QString multiplierText(double value);
QString weightText(double value, job::Units units);

// Background colours of the bands, the report's; text on them is always drawn dark.
using output::bandColour;
QString bandName(job::Band5 band);
QString bandName(job::Band1994 band);

// The cells that keep the job from being computed, one line each.
QStringList issueLines(const Draft &draft, const std::vector<Issue> &issues);

// The whole results page: the CLI, per sub-task both ends and the indices, rules and warnings.
QString resultsHtml(const Draft &draft, const Evaluation &evaluation);

// The job's record beside its results: the conditions under which the equation does not apply
// that are present, those not checked, and the duration's reasoning when it was worked out.
QString recordHtml(const job::Job &job);

// The redesign targets of one evaluated sub-task, one line each.
QStringList redesignLines(const job::TaskResult &result, job::Units units);

} // namespace sarkelo::jobwin
