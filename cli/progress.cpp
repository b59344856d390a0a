#include "progress.h"

#include "batch.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace sarkelo::cli {

ProgressLine::ProgressLine(std::uint64_t inputBytes)
    : m_enabled(::isatty(STDERR_FILENO) != 0)
    , m_inputBytes(inputBytes)
    , m_start(Clock::now())
    , m_last(m_start)
{}

void ProgressLine::update(std::int64_t rows, std::uint64_t bytes)
{
    const Clock::time_point now = Clock::now();
    // Four updates a second are enough to read and cost nothing measurable.
    if (!m_enabled || now - m_last < std::chrono::milliseconds(250)) {
        return;
    }
    m_last = now;
    const double seconds = std::chrono::duration<double>(now - m_start).count();
    const double rate = seconds > 0 ? static_cast<double>(rows) / seconds : 0;
    std::string line = "\r" + groupedNumber(rows) + " rows, "
                       + groupedNumber(static_cast<std::int64_t>(rate)) + " rows/s";
    if (m_inputBytes > 0 && bytes > 0 && bytes <= m_inputBytes) {
        const double left
            = seconds * static_cast<double>(m_inputBytes - bytes) / static_cast<double>(bytes);
        const long whole = std::lround(left);
        char text[32];
        std::snprintf(text, sizeof text, ", %ld:%02ld left", whole / 60, whole % 60);
        line += text;
    }
    line += "\033[K";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    m_shown = true;
}

void ProgressLine::clear()
{
    if (m_shown) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        m_shown = false;
    }
}

} // namespace sarkelo::cli
