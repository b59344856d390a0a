#include "redesignproperties.h"

#include <gtest/gtest.h>

#include <random>

namespace sarkelo::proof {
namespace {

TEST(RedesignProperties, ShownTargetsAndChangesPutBackMeetTheirLimits)
{
    std::mt19937 random(11);
    for (int i = 0; i < 1000; ++i) {
        std::string bytes(120, '\0');
        for (char &byte : bytes) {
            byte = static_cast<char>(random());
        }
        const std::string failure = checkRedesignOf(bytes);
        ASSERT_TRUE(failure.empty()) << failure << " (case " << i << ")";
    }
}

} // namespace
} // namespace sarkelo::proof
