/*
 * Sends a scene's piece on its flight to the collection and checks where it is, what its trail
 * does and what remains afterwards. Creating a flight moves the piece's control under the flight
 * window and starts a particle trail; each Update inside a world frame then takes it through
 * flying and fading to finished. The sprite still belongs to the scene, so every test declares the
 * scene before the flight and can inspect the picture once the flight is destroyed.
 */
#include "game/play/inventory/ItemFlight.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/SpriteGroup.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "scene/SceneLayer.h"
#include "tests/quest/QuestSceneSupport.h"
#include "tests/support/SceneWorld.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"

namespace {

using CorvaneEngine::Vector2;
using TheGame::ItemFlight;

// The piece's position is relative to the shelf: (100 + 50, 300 + 20) gives the absolute start
// point (150, 320). Its size of 40 × 60 puts the centre (20, 30) from its corner.
constexpr const char* kScene = R"(<s><layers>
    <shelf shader="scene/white" position="100 300" size="200 100">
      <piece shader="scene/checker" position="50 20" size="40 60"/>
    </shelf>
  </layers><maps/></s>)";

class ItemFlightTest : public ::testing::Test {
protected:
    // The flight takes its trail from the resources by this name, so an empty system is registered
    // before any flight is made.
    ItemFlightTest() { world_.Resources().AddParticleSystem(ItemFlight::kTrail, new CorvaneEngine::ParticleSystem()); }

    std::unique_ptr<ItemFlight> Fly(SceneTest::TestScene& scene, std::string_view path = "shelf/piece") {
        return std::make_unique<ItemFlight>(scene.Layer(path), world_.Resources(), flightWindow_);
    }
    // Frames of 50 ms until the flight finishes (at most five seconds).
    int FramesToFinish(ItemFlight& flight) {
        int frames = 0;
        // The limit keeps a flight that never ends from hanging the test; such a flight returns
        // 100.
        while (!flight.IsFinished() && frames < 100) {
            world_.Frame(50, [&] { flight.Update(); });
            ++frames;
        }
        return frames;
    }

    SceneTest::SceneWorld world_;
    // Initialised from world_, so it must stay declared after it.
    CorvaneEngine::GUIWindow* flightWindow_ = world_.GUI().GetMiddleLayerWindow();
};

TEST_F(ItemFlightTest, APieceLeavesItsParentFliesForOneSecondFadesAndStopsItsTrail) {
    SceneTest::TestScene scene(world_, kScene);
    GameTools::Sprite2D& picture = *scene.Layer("shelf/piece").GetSprite();
    auto& systems = *CorvaneEngine::ParticleSystemManager::Instance();
    // The particle manager is a single shared instance, so the test compares with the count found
    // here instead of assuming zero.
    const size_t runningBefore = systems.Size();
    auto flight = Fly(scene);

    EXPECT_EQ(flight->GetStartPoint().x, 150.0f);
    EXPECT_EQ(flight->GetStartPoint().y, 320.0f);
    EXPECT_EQ(picture.GetControl()->GetParent(), flightWindow_);
    EXPECT_FALSE(picture.GetControl()->enabled);
    // The old parent's moves no longer carry the piece.
    scene.Layer("shelf").GetSprite()->SetPosition(Vector2{0, 0});
    // Had the piece still hung on the shelf, moving the shelf to (0, 0) would have put it at x =
    // 50.
    EXPECT_EQ(picture.GetAbsolutePosition().x, 150.0f);
    ASSERT_EQ(systems.Size(), runningBefore + 1);
    EXPECT_TRUE(flight->GetTrail()->emitting);
    EXPECT_TRUE(flight->GetTrail()->GetSpriteGroup()->IsVisible());

    // Halfway the piece is on the curve pulled towards the middle of the GUI (400, 300).
    for (int frame = 0; frame < 10; ++frame) world_.Frame(50, [&] { flight->Update(); });
    EXPECT_NEAR(flight->GetProgress(), 0.5f, 0.01f);
    // The expected point uses the flight's own progress, so a small timing error does not matter.
    // At exactly 0.5, from (150, 320) to (52, 42), it is a quarter of each end plus half the
    // middle: (250.5, 240.5).
    const Vector2 half = CorvaneEngine::QuadraticBezier(flight->GetStartPoint(), Vector2{400, 300},
                                                        flight->GetEndPoint(), flight->GetProgress());
    EXPECT_NEAR(picture.GetAbsolutePosition().x, half.x, 1e-3);
    EXPECT_NEAR(picture.GetAbsolutePosition().y, half.y, 1e-3);
    // The trail comes from the piece's centre, half its width of 40 to the right of the corner.
    EXPECT_NEAR(flight->GetTrail()->emitterPosition.x, half.x + 20.0f, 1e-3);

    // With the ten frames above this makes 1050 ms, one frame past the second, so rounding cannot
    // leave the piece still flying.
    for (int frame = 0; frame < 11; ++frame) world_.Frame(50, [&] { flight->Update(); });
    EXPECT_EQ(flight->GetState(), ItemFlight::kFadingOut);
    EXPECT_EQ(picture.GetAbsolutePosition().x, flight->GetEndPoint().x);
    EXPECT_FALSE(flight->IsFinished());

    // Half a second of fading at 2 per second.
    EXPECT_LE(FramesToFinish(*flight), 11);
    EXPECT_TRUE(flight->IsFinished());
    EXPECT_FALSE(flight->GetTrail()->emitting);
    EXPECT_FALSE(flight->GetTrail()->GetSpriteGroup()->IsVisible());

    // A finished flight still holds its stopped trail. Destroying it removes the system from the
    // manager and leaves the picture hidden.
    flight.reset();
    EXPECT_EQ(systems.Size(), runningBefore);
    EXPECT_FALSE(picture.GetControl()->visible);
    EXPECT_EQ(picture.GetAlpha(), 0.0f);
}

// fromLeft is the distance of the target's centre from the visible left edge. The two 4:3 sizes
// share 72, while 1366 × 768 uses 232, which puts the corner at left + 212 instead of left + 52.
TEST_F(ItemFlightTest, ThePieceLandsAtTheCollectionsPlaceWhichMovesOnAWideGui) {
    struct Case {
        float width;
        float height;
        float fromLeft;
    };
    const Case cases[] = {{800, 600, 72}, {1366, 768, 232}, {1024, 768, 72}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // Set before the flight is made, because the end point is read without a single Update.
        world_.GUI().SetVirtualResolution(c.width, c.height);
        SceneTest::TestScene scene(world_, kScene);
        auto flight = Fly(scene);
        const float left = world_.GUI().GetVisibleLeft();
        // The piece's centre lands on the target: its corner half its size (40 × 60) before.
        EXPECT_EQ(flight->GetEndPoint().x, left + c.fromLeft - 20.0f);
        EXPECT_EQ(flight->GetEndPoint().y, 72.0f - 30.0f);
    }
}

// At (52, 42) the piece's centre is already on the target (72, 72). The flight's length does not
// depend on the distance: after 19 frames, 950 ms, it is still flying.
TEST_F(ItemFlightTest, APieceAlreadyAtTheTargetStillTakesItsSecondAndAFlightCutShortHidesThePiece) {
    SceneTest::TestScene scene(world_, R"(<s><layers>
        <piece shader="scene/checker" position="52 42" size="40 60"/></layers><maps/></s>)");
    auto flight = Fly(scene, "piece");
    EXPECT_EQ(flight->GetStartPoint().x, flight->GetEndPoint().x);
    for (int frame = 0; frame < 19; ++frame) world_.Frame(50, [&] { flight->Update(); });
    EXPECT_EQ(flight->GetState(), ItemFlight::kFlying);

    GameTools::Sprite2D& picture = *scene.Layer("piece").GetSprite();
    flight.reset();  // the place is left mid-flight
    // Destroying the flight before any fading leaves the picture as a completed one does:
    // invisible, fully transparent and disabled.
    EXPECT_FALSE(picture.GetControl()->visible);
    EXPECT_EQ(picture.GetAlpha(), 0.0f);
    EXPECT_FALSE(picture.GetControl()->enabled);
}

TEST_F(ItemFlightTest, AnUnknownStateEndsTheGame) {
    SceneTest::TestScene scene(world_, kScene);
    auto flight = Fly(scene);
    // Setting a state is not checked; the fatal error comes from the next Update, when 7 matches
    // none of the known states.
    flight->SetState(7);
    EXPECT_EQ(QuestTest::SceneFatalText([&] { flight->Update(); }), "Unknown item state in collection piece");
}

}  // namespace
