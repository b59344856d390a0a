#pragma once
// Helpers the engine's tests share: one copy, so that tests compiled together never see two.

#include "equation.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace sarkelo::testsupport {

// A whole file as bytes; an unreadable one reads as empty, which the test then reports.
inline std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lifts a minute in the engine's fixed-point frequency.
constexpr equation::Frequency perMinute(double lifts)
{
    return static_cast<equation::Frequency>(std::llround(lifts * 1'000'000.0));
}

} // namespace sarkelo::testsupport
