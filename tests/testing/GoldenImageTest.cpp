// The golden-picture comparison, and its switch that replaces golden pictures with the actual ones.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/GoldenImage.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

using TestSupport::Picture;

Picture Filled(uint32_t colour) { return Picture{2, 2, std::vector<uint32_t>(4, colour)}; }

// Each case pairs a value of the switch with a golden file that is present or missing, then checks
// both the verdict and what is on disk afterwards. Only "1" may write; "0" has to behave like an
// unset switch.
TEST(GoldenImage, UpdateSwitchReplacesOnlyWhenSetToOne) {
    struct Case {
        std::optional<std::string> update;
        bool goldenExists;
        bool passes;
        uint32_t goldenAfter;  // 0: no golden file afterwards
    };
    // The colours differ by 0x90 (144) in each of the three lower bytes, so a present golden
    // picture matches only after it was replaced.
    const uint32_t kGolden = 0xFF102030u, kActual = 0xFFA0B0C0u;
    const Case cases[] = {
        {std::nullopt, true, false, kGolden}, {"0", true, false, kGolden}, {"1", true, true, kActual},
        {std::nullopt, false, false, 0},      {"1", false, true, kActual},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.update.value_or("unset") + (c.goldenExists ? ", golden present" : ", golden missing"));
        const TestSupport::TempDir folder;
        const auto golden = folder.Path() / "golden.png";
        if (c.goldenExists) {
            ASSERT_TRUE(TestSupport::SavePng(golden, Filled(kGolden)));
        }
        const TestSupport::ScopedEnv update("CORVANE_UPDATE_GOLDEN", c.update);

        EXPECT_EQ(TestSupport::CompareWithGolden(golden, Filled(kActual), 2).empty(), c.passes);

        Picture after;
        // Loading must fail exactly when 0 is expected; both real colours are nonzero, so 0 is
        // free to mean "no file".
        ASSERT_EQ(TestSupport::LoadPng(golden, after), c.goldenAfter != 0);
        if (c.goldenAfter != 0) {
            EXPECT_EQ(after.pixels, Filled(c.goldenAfter).pixels);
        }
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "golden.png.new"));
    }
}

}  // namespace
