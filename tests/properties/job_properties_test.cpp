#include "jobproperties.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

namespace sarkelo::proof {
namespace {

std::string randomBytes(std::mt19937 &random, std::size_t size)
{
    std::string bytes(size, '\0');
    for (char &byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

TEST(JobProperties, HoldForGeneratedJobs)
{
    for (const unsigned seed : {1U, 2U, 3U}) {
        std::mt19937 random(seed);
        for (int i = 0; i < 1000; ++i) {
            const std::string bytes = randomBytes(random, 16 + (random() % 200));
            const std::string failure = checkJobEvaluation(bytes);
            ASSERT_TRUE(failure.empty()) << failure << " (seed " << seed << ", case " << i << ")";
        }
    }
}

// The sample files with bytes changed here and there: whatever the reader makes of them, it
// either names one error or gives a job with every property.
TEST(JobProperties, HoldForDamagedJobFiles)
{
    std::ifstream in(SARKELO_JOB_SAMPLE);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string sample = text.str();
    ASSERT_FALSE(sample.empty());
    ASSERT_EQ(checkJobFileInput(sample), "");
    std::mt19937 random(5);
    const std::string replacements = "0123456789.-e\"{}[],: \ntrue";
    for (int i = 0; i < 2000; ++i) {
        std::string damaged = sample;
        for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) {
            damaged[random() % damaged.size()] = replacements[random() % replacements.size()];
        }
        const std::string failure = checkJobFileInput(damaged);
        ASSERT_TRUE(failure.empty()) << failure << "\n" << damaged;
    }
}

} // namespace
} // namespace sarkelo::proof
