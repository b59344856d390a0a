#include "starterjob.h"

namespace sarkelo::cli {

job::Job starterJob(job::Units units)
{
    const bool us = units == job::Units::Us;
    job::Job job;
    job.units = units;
    job.title = "Example: cartons from the conveyor to the pallet";
    job.analyst = "Your name";
    job.date = "2026-01-15";
    job.duration = job::Duration::Moderate;
    job.frequencyRule = job::FrequencyRule::NextRow;
    job.notes
        = std::string("Replace these notes with your own. Every field of this file: ")
          + "units is metric (kg and cm) or us (lb and inches). title, analyst, date (YYYY-MM-DD) "
            "and notes are optional texts. duration is short (at most 1 hour of lifting, then at "
            "least as long a rest), moderate (1 to 2 hours) or long (2 to 8 hours). frequency_rule "
            "is next-row (a frequency between two rows of the table uses the next higher row) or "
            "interpolate. tasks lists 1 to 100 sub-tasks, each with: name (unique), weight (the "
            "average load), max_weight (the heaviest load; defaults to weight), frequency (lifts "
            "per minute, up to six decimals), origin and destination (h: horizontal distance of "
            "the hands from the midpoint between the ankles; v: height of the hands above the "
            "floor; a: asymmetry angle in degrees; coupling: good, fair or poor), distance (the "
            "vertical travel D; taken from the two heights when absent, required when there is no "
            "destination) and significant_control (true when the load must be placed with care at "
            "the destination, so that the destination is assessed too). "
          + (us ? "Lengths here are in inches, weights in pounds."
                : "Lengths here are in centimetres, weights in kilograms.");

    const auto length = [us](double cm, double inches) { return us ? inches : cm; };
    const auto weight = [us](double kg, double lb) { return us ? lb : kg; };

    job::Task conveyor;
    conveyor.name = "Conveyor to pallet, top layer";
    conveyor.weight = weight(12, 26);
    conveyor.maxWeight = weight(15, 33);
    conveyor.frequency = 2 * equation::kLiftPerMinute;
    conveyor.origin = {length(40, 16), length(90, 36), 0, job::Coupling::Good};
    conveyor.destination = job::TaskEnd{length(50, 20), length(110, 44), 30, job::Coupling::Good};
    conveyor.significantControl = true;
    job.tasks.push_back(conveyor);

    job::Task floor;
    floor.name = "Conveyor to pallet, bottom layer";
    floor.weight = weight(12, 26);
    floor.frequency = equation::kLiftPerMinute / 2;
    floor.origin = {length(40, 16), length(90, 36), 0, job::Coupling::Fair};
    floor.destination = job::TaskEnd{length(55, 22), length(20, 8), 45, job::Coupling::Fair};
    job.tasks.push_back(floor);
    return job;
}

} // namespace sarkelo::cli
