// The cost of each user event's whole chain, from the event to the last result written. A
// window repaints after every event, so these must stay far below a frame.

#include "assessment.h"

#include <benchmark/benchmark.h>
#include <cstdint>

namespace sarkelo {
namespace {

class SilentHost final : public AssessmentHost
{
public:
    void showMessage(std::string_view) override {}
    void setFocus(Field) override {}
    std::optional<Field> activeField() const override { return active; }
    void setSelectionStart(Field, int) override {}

    std::optional<Field> active;
};

void StartUp(benchmark::State &state)
{
    for ([[maybe_unused]] auto _ : state) {
        SilentHost host;
        Assessment assessment(host);
        assessment.ApplyStartupDefaults();
        benchmark::DoNotOptimize(assessment.text(Field::lblRWLResult).data());
    }
}
BENCHMARK(StartUp);

// Alternates a digit and a backspace, so that every iteration is one keystroke that changes the
// weight and recomputes LI.
void WeightKeystroke(benchmark::State &state)
{
    SilentHost host;
    Assessment assessment(host);
    assessment.ApplyStartupDefaults();
    host.active = Field::txtWeightHandled;
    assessment.setText(Field::txtWeightHandled, "12");
    bool typeDigit = true;
    for ([[maybe_unused]] auto _ : state) {
        std::uint16_t code = typeDigit ? '7' : 8;
        assessment.keyPress(Field::txtWeightHandled, code);
        std::string text = assessment.text(Field::txtWeightHandled);
        if (code == 8) {
            text.pop_back();
        } else {
            text.push_back(static_cast<char>(code));
        }
        assessment.setText(Field::txtWeightHandled, std::move(text));
        typeDigit = !typeDigit;
        benchmark::DoNotOptimize(assessment.text(Field::lblLIResult).data());
    }
}
BENCHMARK(WeightKeystroke);

// The edited measurement (no chain of its own) and leaving the field: HM, its summary label,
// RWL and LI.
void LeaveMeasurement(benchmark::State &state)
{
    SilentHost host;
    Assessment assessment(host);
    assessment.ApplyStartupDefaults();
    assessment.setText(Field::txtWeightHandled, "12");
    bool first = true;
    for ([[maybe_unused]] auto _ : state) {
        assessment.setText(Field::txtFrame1HL, first ? "40" : "30");
        assessment.lostFocus(Field::txtFrame1HL);
        first = !first;
        benchmark::DoNotOptimize(assessment.text(Field::lblLIResult).data());
    }
}
BENCHMARK(LeaveMeasurement);

void ChoiceClickInGeneralMode(benchmark::State &state)
{
    SilentHost host;
    Assessment assessment(host);
    assessment.ApplyStartupDefaults();
    assessment.setText(Field::txtWeightHandled, "12");
    assessment.click(Option::optFrame1General);
    bool fair = true;
    for ([[maybe_unused]] auto _ : state) {
        assessment.click(fair ? Option::optFrame1Option2 : Option::optFrame1Option3);
        fair = !fair;
        benchmark::DoNotOptimize(assessment.text(Field::lblLIResult).data());
    }
}
BENCHMARK(ChoiceClickInGeneralMode);

void ModeSwitch(benchmark::State &state)
{
    SilentHost host;
    Assessment assessment(host);
    assessment.ApplyStartupDefaults();
    assessment.setText(Field::txtWeightHandled, "12");
    assessment.setText(Field::txtFrame1HL, "40");
    bool general = true;
    for ([[maybe_unused]] auto _ : state) {
        assessment.click(general ? Option::optFrame1General : Option::optFrame1Exact);
        general = !general;
        benchmark::DoNotOptimize(assessment.text(Field::lblLIResult).data());
    }
}
BENCHMARK(ModeSwitch);

void SpinnerStep(benchmark::State &state)
{
    SilentHost host;
    Assessment assessment(host);
    assessment.ApplyStartupDefaults();
    assessment.setText(Field::txtWeightHandled, "12");
    for (int i = 0; i < 6; ++i) {
        assessment.updownFrame5_UpClick();
    }
    bool stepUp = true;
    for ([[maybe_unused]] auto _ : state) {
        if (stepUp) {
            assessment.updownFrame5_UpClick();
        } else {
            assessment.updownFrame5_DownClick();
        }
        stepUp = !stepUp;
        benchmark::DoNotOptimize(assessment.text(Field::lblLIResult).data());
    }
}
BENCHMARK(SpinnerStep);

} // namespace
} // namespace sarkelo
