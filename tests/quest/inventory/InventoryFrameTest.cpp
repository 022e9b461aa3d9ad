// The inventory drawn by the engine on the software device: an interactive item of three
// pieces with two collected (its icon for that count, the plus-off badge and the "2/3"
// label) and a held item at 0.6 of its size over a scene.
#include <filesystem>

#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/gui/GUITextLabel.h"
#include "tests/engine/gui/GUITextTestFonts.h"
#include "tests/quest/inventory/InventoryTestWorld.h"
#include "tools/Sprite2D.h"

namespace {

namespace fs = std::filesystem;
using InventoryTest::InventoryWorld;

const fs::path kGolden = fs::path(CORVANE_SOURCE_DIR) / "tests/quest/data/inventory_frame_400x300.png";
constexpr uint32_t kCell = 16;
// The golden picture has this size, so the width and height can only change together with it.
constexpr uint32_t kWidth = 400;
constexpr uint32_t kHeight = 300;

// Glyph cells for the digits (columns 0 to 9) and "/" (column 10): a frame bar on the left
// and a dot whose height follows the digit; "/" is a diagonal.
TestSupport::Picture DigitCells() {
    // A sheet of 256 by 16 pixels. Columns 11 to 15 stay fully transparent because neither branch
    // below lights them.
    TestSupport::Picture picture{kCell * 16, kCell, {}};
    for (uint32_t y = 0; y < kCell; ++y) {
        for (uint32_t x = 0; x < kCell * 16; ++x) {
            const uint32_t column = x / kCell;
            const uint32_t cx = x % kCell;
            bool lit = false;
            if (column < 10) {
                // For the digit 2 the bar fills x 0 to 2 on rows 2 to 13 and the dot fills x 4 to
                // 7 on rows 4 to 6. The dot of 9 ends on row 13, so it still fits the cell.
                lit = (cx < 3 && y >= 2 && y < 14) || (cx >= 4 && cx < 8 && y >= 2 + column && y < 5 + column);
            } else if (column == 10) {
                lit = cx / 2 + y / 2 >= 7 && cx / 2 + y / 2 <= 8;
            }
            // The shape is in the alpha byte alone. Unlit pixels stay white, so filtering at a
            // glyph's edge mixes in no dark colour.
            picture.pixels.push_back((lit ? 0xFFu : 0u) << 24 | 0xFFFFFFu);
        }
    }
    return picture;
}

// The second argument of each glyph is its column in the sheet, so this order has to match
// DigitCells.
Authoring::FontWriter Digits() {
    Authoring::FontWriter writer(203);
    for (char16_t c = u'0'; c <= u'9'; ++c) writer.glyphs.push_back(GUITest::TestGlyph(c, c - u'0'));
    writer.glyphs.push_back(GUITest::TestGlyph(u'/', 10));
    return writer;
}

// The screen's bottom-left 400 × 300 units (one pixel a unit), rows top-down.
TestSupport::Picture FramePart() {
    CorvaneEngine::Image screen;
    CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
    const uint32_t bytes = screen.GetBits() / 8;
    TestSupport::Picture part{kWidth, kHeight, {}};
    // The screen image keeps its bottom row first, so rows are read from 299 down to 0. Testing
    // before the decrement lets the unsigned counter reach row 0 and stop.
    for (uint32_t y = kHeight; y-- > 0;) {
        const uint8_t* row = screen.Row(y);
        for (uint32_t x = 0; x < kWidth; ++x) {
            const uint8_t* pixel = row + x * bytes;
            // Bytes 0, 1 and 2 become red, green and blue, so 10, 20, 30 in hex gives 0xFF102030.
            // Alpha is forced to opaque to keep the screen's own alpha out of the comparison.
            part.pixels.push_back(0xFF000000u | uint32_t{pixel[0]} << 16 | uint32_t{pixel[1]} << 8 | pixel[2]);
        }
    }
    return part;
}

constexpr const char* kScene = R"(<s><animations/><layers>
    <backdrop shader="scene/checker" position="0 0" size="800 600"/>
  </layers><maps/></s>)";

TEST(InventoryFrameTest, AnInteractiveIconWithItsCountAndAHeldItemOverAScene) {
    InventoryWorld world;
    world.World().WritePicture("data/fonts/digits.png", DigitCells());
    CorvaneEngine::ShaderDescriptor material;
    material.AddTextureStage("data\\fonts\\digits", false, true);
    material.alphaBlend = true;
    material.sourceBlend = 4;
    material.destinationBlend = 5;
    GUITest::InstallFont(world.World().Install(), "digits", Digits(), 16.0f, 0.5f, material);
    SceneTest::TestScene scene(world.World(), kScene, world.World().GUI().GetBackLayerWindow());

    auto& inventory = *world.inventory;
    inventory.GetSlotsWindow()->SetPosition({40.0f, 40.0f});
    auto label = SceneTest::SceneWorld::Parse(R"(<count type="text_label" position="30 44" size="40 16"/>)");
    Ostrel::InventoryItemRecord& tinderbox = inventory.Add("tinderbox", label.get());
    // The label keeps its base rule and changes only its font, so "2/3" is drawn from the
    // generated glyphs.
    tinderbox.icon->GetCountLabel()->SetFont("digits", tinderbox.icon->GetCountLabel()->GetBaseRule());
    world.Land(tinderbox, "flint");
    world.Land(tinderbox, "steel");
    ASSERT_EQ(tinderbox.collectedCount, 2u);
    ASSERT_TRUE(tinderbox.icon->GetPlusOff()->GetControl()->IsEffectivelyVisible());
    ASSERT_FALSE(tinderbox.icon->GetPlusOn()->GetControl()->IsEffectivelyVisible());

    Ostrel::InventoryItemRecord& key = inventory.Add("key");
    // Mouse events count y from the top of the 600-row window and the GUI counts it from the
    // bottom. The held item is thus at (260, 170), inside the captured part.
    world.World().Input().MouseMotion(260, 599 - 170);
    world.Hold(key);
    world.Frames(4, [&] { scene.Step(); });
    ASSERT_EQ(key.state, 2u);
    // A half-faded item would make the picture depend on the frame count, so the test stops here
    // unless the held item is fully opaque.
    ASSERT_EQ(key.sprite->GetOpacity(), 1.0f);
    EXPECT_EQ(key.sprite->GetSprite().GetScale().x, 0.6f);
    EXPECT_EQ(tinderbox.icon->GetPictureMaterial(), "inventory/items/tinderbox_two");

    // The comparison returns a description of the mismatch, and an empty string means that the
    // pictures agree.
    const std::string mismatch = TestSupport::CompareWithGolden(kGolden, FramePart(), 2);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

}  // namespace
