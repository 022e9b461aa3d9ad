// The sample's strategy guide as built into the install folder: two chapters whose pages
// name screenshots that lie beside the guide, each a 1024 × 512 picture.
#include "game/shell/StrategyGuideReader.h"
#include "tests/support/GoldenImage.h"
#include "tools/XMLNode.h"
#include "tools/XMLParser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Reads the built strategy guide as the game's reader does, from bytes to parsed tree to chapters,
// and then loads the screenshots its pages name. This catches a guide and a picture folder that no
// longer agree.
const fs::path kGuideFolder = fs::path(CORVANE_BINARY_DIR) / "install" / "extras" / "strategy_guide";

TEST(SampleStrategyGuideTest, TwoChaptersWhoseScreenshotsLieBesideTheGuide) {
    // Opened as binary so that the parser gets the file's bytes unchanged, with their exact
    // length.
    std::ifstream file(kGuideFolder / "guide.xml", std::ios::binary);
    ASSERT_TRUE(file.good());
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string text = bytes.str();
    auto root = GameTools::XMLParser().ParseMemoryWide(text.data(), text.size(), u"guide.xml");
    const TheGame::StrategyGuideChapters chapters = TheGame::StrategyGuideReader::Read(*root);
    ASSERT_EQ(chapters.size(), 2u);
    // Counted because the loops would also pass if the pages named no pictures; the total of four
    // at the end rules that out.
    size_t screenshots = 0;
    for (const auto& chapter : chapters) {
        EXPECT_FALSE(chapter->title.empty());
        for (const auto& page : chapter->pages) {
            EXPECT_FALSE(page->lines.empty()) << page->number;
            for (const std::string& image : page->images) {
                // Adds the picture's name to a failure inside the loop.
                SCOPED_TRACE(image);
                TestSupport::Picture picture;
                ASSERT_TRUE(TestSupport::LoadPng(kGuideFolder / "screens" / image, picture));
                EXPECT_EQ(picture.width, 1024u);
                EXPECT_EQ(picture.height, 512u);
                ++screenshots;
            }
        }
    }
    EXPECT_EQ(screenshots, 4u);
}

}  // namespace
