// The short fuzz run of the suite: every seed file and a few thousand reproducible changes of them through
// every loader. The long run is the separate libFuzzer target engine_formats_fuzz.
#include "loader_fuzz.h"

#include <gtest/gtest.h>

TEST(LoaderFuzz, SeedsAndTheirMutations)
{
    const std::vector<std::string> seeds = fuzz::ReadCorpus(LAB_SOURCE_DIR "/tests/programmer/engine/formats/fuzz/corpus");
    ASSERT_GE(seeds.size(), 5u);
    uint32_t rng = 2024;
    int inputs = 0;
    for (const std::string& seed : seeds)
        for (int i = 0; i < 300; ++i) {
            std::string input = seed;
            fuzz::Mutate(input, rng);
            ++inputs;
            const auto* data = reinterpret_cast<const uint8_t*>(input.data());
            ASSERT_EQ(fuzz::LoadEveryWay(data, input.size()), 0)
                << "input " << inputs << ": " << testing::PrintToString(input);
            ASSERT_EQ(fuzz::SaveAsBinaryAndReopen(data, input.size()), 0)
                << "input " << inputs << " as a binary image: " << testing::PrintToString(input);
        }
}
