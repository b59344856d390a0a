#pragma once

// Realistic batch rows, the same for every run: the task lists the batch benchmarks read.

#include <cstdint>
#include <random>
#include <string>

namespace sarkelo::bench {

inline constexpr const char *kTaskHeader
    = "name,weight,max_weight,frequency,duration,h,v,a,coupling,dest_h,dest_v,dest_a,"
      "dest_coupling,distance,significant_control\n";

// Appends `count` rows to `out`: loads of 2 to 25 kg, frequencies from the table's range with
// one or two decimals, half of the tasks with a destination, a fifth of those under
// significant control, and the odd task beyond a limit.
class TaskRows
{
public:
    explicit TaskRows(std::uint64_t seed = 1991)
        : m_random(seed)
    {}

    void append(std::string &out, std::int64_t count)
    {
        for (std::int64_t i = 0; i < count; ++i) {
            row(out);
        }
    }

private:
    int between(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(m_random);
    }

    void row(std::string &out)
    {
        static constexpr const char *kCouplings[] = {"good", "fair", "poor"};
        static constexpr const char *kDurations[] = {"short", "moderate", "long"};
        out += "task ";
        out += std::to_string(++m_number);
        const int weight = between(20, 250);
        out += ',' + std::to_string(weight / 10) + '.' + std::to_string(weight % 10);
        out += between(0, 3) == 0 ? ',' + std::to_string(weight / 10 + between(1, 5)) : ",";
        const int frequency = between(2, 150);
        out += ',' + std::to_string(frequency / 10) + '.' + std::to_string(frequency % 10);
        out += ',';
        out += kDurations[between(0, 2)];
        out += ',' + std::to_string(between(20, 66)) + ',' + std::to_string(between(0, 170)) + ','
               + std::to_string(between(0, 90) / 15 * 15) + ',' + kCouplings[between(0, 2)];
        if (between(0, 1) == 0) {
            out += ',' + std::to_string(between(20, 66)) + ',' + std::to_string(between(0, 170))
                   + ',' + std::to_string(between(0, 90) / 15 * 15) + ','
                   + kCouplings[between(0, 2)];
            out += ",,";
            out += between(0, 4) == 0 ? "true" : "false";
        } else {
            out += ",,,,," + std::to_string(between(10, 120)) + ",false";
        }
        out += '\n';
    }

    std::mt19937_64 m_random;
    std::int64_t m_number = 0;
};

} // namespace sarkelo::bench
