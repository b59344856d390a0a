#pragma once

// A progress line for long batches, on stderr and only when stderr is a terminal: rows done,
// the rate, and the time left when the input's size is known.

#include <chrono>
#include <cstdint>

namespace sarkelo::cli {

class ProgressLine final
{
public:
    explicit ProgressLine(std::uint64_t inputBytes); // 0: size unknown (a pipe)
    bool enabled() const { return m_enabled; }
    void update(std::int64_t rows, std::uint64_t bytes);
    void clear(); // erases the line before the summary is printed

private:
    using Clock = std::chrono::steady_clock;
    bool m_enabled;
    bool m_shown = false;
    std::uint64_t m_inputBytes;
    Clock::time_point m_start;
    Clock::time_point m_last;
};

} // namespace sarkelo::cli
