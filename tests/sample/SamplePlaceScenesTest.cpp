// The scenes of the sample places that the game's first screen does not show, played by a
// scene player over the built data.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MessageManager.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUIWindow.h"
#include "platform/system/Utf8.h"
#include "scene/SceneHoveredLayers.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "tests/support/SceneWorld.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"

namespace {

namespace fs = std::filesystem;

const fs::path kInstall = fs::path(CORVANE_BINARY_DIR) / "install";

class SamplePlaceScenesTest : public ::testing::Test {
protected:
    SamplePlaceScenesTest() {
        fs::create_directories(world_.Install() / "data");
        // The scenes, and the inventory's item pictures, which the dusk scene shows lying about.
        for (const char* folder : {"scenes", "inventory"}) {
            fs::copy(kInstall / "data" / folder, world_.Install() / "data" / folder, fs::copy_options::recursive);
        }
        // The engine started without a texture table; pictures are read as loose files.
        CorvaneEngine::MessageManager::Instance()->ClearMessageList();
    }
    ~SamplePlaceScenesTest() override {
        player_.reset();
        resources_.reset();
    }

    // The scene started with the place's own resource lists, run for a second.
    SceneTools::ScenePlayer& Play(const std::string& sceneFile, const std::vector<std::string>& resourceLists) {
        resources_ = std::make_unique<GameTools::DataKeeper>();
        for (const std::string& list : resourceLists) resources_->LoadFromFile(list, true);
        player_ =
            std::make_unique<SceneTools::ScenePlayer>(sceneFile, resources_.get(), world_.GUI().GetMiddleLayerWindow(),
                                                      nullptr, nullptr, nullptr, nullptr, nullptr, false);
        player_->Start();
        ExpectNoErrors();
        Frames(8);
        return *player_;
    }
    // The engine empties its log at the start of every frame: errors are checked after each.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world_.Frame(125, [&] { player_->Update(); });
            ExpectNoErrors();
        }
    }
    static void ExpectNoErrors() {
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            EXPECT_LT(message.kind, CorvaneEngine::MessageManager::kError) << Platform::ToUtf8(message.text);
        }
    }

    SceneTest::SceneWorld world_;
    std::unique_ptr<GameTools::DataKeeper> resources_;
    std::unique_ptr<SceneTools::ScenePlayer> player_;
};

TEST_F(SamplePlaceScenesTest, TheFerryHouseKeepsItsOpenChestHiddenUntilTheChestOpens) {
    SceneTools::ScenePlayer& scene =
        Play("data\\scenes\\ferry_house\\ferry_house.xml", {"data\\scenes\\ferry_house\\resources.xml"});
    for (const char* layer : {"ferryman", "chest", "chest_open", "shelf", "boat", "ferry", "to_moor_gate"}) {
        EXPECT_NE(scene.GetLayer(layer), nullptr) << layer;
    }
    const SceneTools::SceneLayer& chestOpen = *scene.GetLayer("chest_open");
    const CorvaneEngine::GUIWindow& open = *chestOpen.GetWindow();
    EXPECT_FALSE(open.enabled);
    EXPECT_EQ(chestOpen.GetSprite()->GetAlpha(), 0.0f);
    EXPECT_TRUE(scene.GetLayer("chest")->GetWindow()->enabled);

    scene.FireEvent("OPEN_CHEST");
    Frames(4);
    EXPECT_TRUE(open.enabled);
    EXPECT_EQ(chestOpen.GetSprite()->GetAlpha(), 1.0f);
}

TEST_F(SamplePlaceScenesTest, TheMoorGateAtDuskPlays) {
    SceneTools::ScenePlayer& scene =
        Play("data\\scenes\\moor_gate\\moor_gate_dusk.xml",
             {"data\\scenes\\common\\resources.xml", "data\\scenes\\moor_gate\\resources.xml"});
    EXPECT_EQ(scene.GetRunState(), SceneTools::ScenePlayer::kRunning);
    for (const char* layer : {"backdrop", "dusk", "oar_blade", "oar_shaft", "oar_grip", "tinderbox", "lantern_post"}) {
        EXPECT_NE(scene.GetLayer(layer), nullptr) << layer;
    }
}

// The lantern's close-up is a close-up like the others, with the common close button, and
// its lantern carries the lantern's mini-game.
TEST_F(SamplePlaceScenesTest, TheLanternsCloseUpPlays) {
    SceneTools::ScenePlayer& scene =
        Play("data\\scenes\\moor_gate\\lantern_close_up.xml",
             {"data\\scenes\\common\\resources.xml", "data\\scenes\\moor_gate\\resources.xml"});
    EXPECT_EQ(scene.GetRunState(), SceneTools::ScenePlayer::kRunning);
    for (const char* layer : {"darkveil", "close_button", "lantern_game/lantern", "lantern_game/wick"}) {
        EXPECT_NE(scene.GetLayer(layer), nullptr) << layer;
    }
    EXPECT_STREQ(scene.GetLayer("close_button")->GetElement()->GetAttribute("shader"), "common/close_button");
    EXPECT_STREQ(scene.GetLayer("lantern_game")->GetElement()->GetAttribute("mini_game_name"), "light_lantern");
}

// The bird crosses the sky frame by frame, its wings beating, and a pointer over it reaches
// whatever lies behind it.
TEST_F(SamplePlaceScenesTest, TheMoorGatesBirdFliesAcrossTheSkyAndTakesNoClicks) {
    SceneTools::ScenePlayer& scene =
        Play("data\\scenes\\moor_gate\\moor_gate.xml",
             {"data\\scenes\\common\\resources.xml", "data\\scenes\\moor_gate\\resources.xml"});
    const SceneTools::SceneLayer* bird = scene.GetLayer("bird");
    ASSERT_NE(bird, nullptr);
    const CorvaneEngine::AnimationControl* frames = bird->GetSprite()->GetFrameAnimation();
    ASSERT_NE(frames, nullptr);
    const CorvaneEngine::GUIWindow& window = *bird->GetWindow();
    const uint32_t frame = frames->frameA;
    const CorvaneEngine::Vector2 position = window.GetPosition();
    Frames(4);
    // Half a second at 16 frames a second and about 110 pixels a second.
    EXPECT_GE(frames->frameA, frame + 6);
    EXPECT_GT(window.GetPosition().x, position.x + 30.0f);
    EXPECT_GT(window.GetSize().x, 0.0f);

    const CorvaneEngine::Vector2 corner = window.GetAbsolutePosition();
    const CorvaneEngine::Vector2 size = window.GetSize();
    const int x = static_cast<int>(corner.x + size.x / 2);
    const int y = static_cast<int>(corner.y + size.y / 2);
    ASSERT_TRUE(x > 0 && x < 800 && y > 0 && y < 600) << x << ", " << y;
    world_.Input().MouseMotion(x, 599 - y);
    Frames(1);
    const SceneTools::SceneHoveredLayers::Entry* hovered = SceneTools::SceneHoveredLayers::Front();
    ASSERT_NE(hovered, nullptr);
    EXPECT_EQ(hovered->layer, scene.GetLayer("backdrop"));
}

}  // namespace
