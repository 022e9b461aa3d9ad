// A scene frame drawn by the engine on the software device: layers snapped to their parent
// and to the screen, and a centred row of children laid out again after an event widened one.
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "tests/support/HalfSizeScreen.h"
#include "tests/support/SceneWorld.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The reference picture is 400 × 300, half the 800 × 600 scene in each direction, so the screen is
// halved before the two are compared.
const std::filesystem::path kGolden =
    std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/scene/data/scene_layers_400x300.png";

// Only the second layer of the row listens to "grow". Doubling its width from 80 to 160 forces its
// neighbours to move as well.
constexpr const char* kScene = R"(<room>
  <animations><grow><window scale="2 1"/></grow></animations>
  <layers>
    <backdrop shader="scene/white" position="0 0" size="800 600" color="0.55 0.6 0.7 1"/>
    <panel shader="scene/white" position="100 100" size="600 400" color="0.15 0.2 0.35 1">
      <corner shader="scene/white" size="60 60" hsnap="right" vsnap="top" color="0.85 0.25 0.2 1"/>
      <middle shader="scene/checker" size="80 80" hsnap="center" vsnap="center"/>
      <row shader="scene/white" position="20 20" size="560 120" children_hsnap="center" color="0.3 0.3 0.3 1">
        <first shader="scene/white" size="80 80" color="0.9 0.8 0.2 1"/>
        <second shader="scene/white" size="80 40" color="0.2 0.8 0.8 1" maps="growing"/>
        <third shader="scene/checker" size="80 100"/>
      </row>
    </panel>
    <badge shader="scene/white" size="40 40" hsnap="left_absolute" vsnap="top_absolute" color="0.8 0.2 0.8 1"/>
  </layers>
  <maps><growing><on event="grow" animation="grow"/></growing></maps>
</room>)";

TEST(SceneLayersFrameTest, SnappedLayersAndACentredRowAfterAnEvent) {
    SceneTest::SceneWorld world;
    SceneTest::TestScene scene(world, kScene);
    // The row is laid out once at its original widths before the event, so the positions checked
    // later come from a new layout.
    world.Frame(16, [&] { scene.Step(); });
    scene.Fire("grow");
    for (int frame = 0; frame < 2; ++frame) world.Frame(16, [&] { scene.Step(); });

    // Row 560 wide: 80 + 160 + 80 with gaps of 60.
    EXPECT_FLOAT_EQ(scene.Window("panel/row/second").GetPosition().x, 200.0f);
    // The free width is 560 - 320 = 240, split into four gaps of 60. The second child starts at 60
    // + 80 + 60 = 200 and the third at 200 + 160 + 60 = 420.
    EXPECT_FLOAT_EQ(scene.Window("panel/row/third").GetPosition().x, 420.0f);
    // Snapped to the right edge of its parent: 600 - 60 = 540.
    EXPECT_FLOAT_EQ(scene.Window("panel/corner").GetPosition().x, 540.0f);

    CorvaneEngine::Image screen;
    CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
    // An empty text means the pictures match; otherwise it describes the difference and becomes
    // the failure message.
    const std::string mismatch = TestSupport::CompareWithGolden(kGolden, TestSupport::HalfSizeScreen(screen), 2);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

}  // namespace
