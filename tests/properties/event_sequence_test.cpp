#include "eventsequence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace sarkelo::proof {
namespace {

constexpr int kSequencesPerBlock = 500;
constexpr std::size_t kBytesPerSequence = 240; // about a hundred actions

// Each block is a fixed range of seeds, so a failure names the seed that reproduces it.
class EventSequences : public testing::TestWithParam<int>
{};

TEST_P(EventSequences, KeepEveryInvariantAfterEveryAction)
{
    for (int i = 0; i < kSequencesPerBlock; ++i) {
        const auto seed = static_cast<std::uint64_t>(GetParam()) * kSequencesPerBlock + i;
        std::mt19937_64 random(seed);
        std::vector<std::uint8_t> bytes(kBytesPerSequence);
        for (auto &byte : bytes) {
            byte = static_cast<std::uint8_t>(random());
        }
        const auto failure = runEventSequence(bytes);
        ASSERT_EQ(failure, "") << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, EventSequences, testing::Range(0, 6));

} // namespace
} // namespace sarkelo::proof
