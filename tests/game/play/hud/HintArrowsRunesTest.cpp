/*
 * Checks the hint arrows and the closing ring of runes against a clock the tests move by hand. The
 * fixture builds a HUD test world and a window in it, and each test creates its arrows or rings on
 * that window. Time passes through the world's Run(), which calls the object's update inside each
 * 50 ms frame, so fades, radii and phases can be compared at exact moments. The last test compares
 * a rendered frame with a stored picture.
 */
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/hud/CompassHintSystem.h"
#include "game/play/hud/HintArrowsManager.h"
#include "game/play/hud/HintRunes.h"
#include "tests/game/play/hud/HudPartsWorld.h"
#include "tools/Sprite2D.h"

#include <gtest/gtest.h>

namespace {

using TheGame::HintArrowsManager;
using TheGame::HintRunes;

constexpr uint32_t kFrame = 50;

class HintArrowsRunesTest : public ::testing::Test {
protected:
    // hud_ is declared before hintWindow_, so the world already exists when this initialiser asks
    // it for a window. Swapping the two members would use hud_ before its construction.
    HintArrowsRunesTest() : hintWindow_(hud_.world.GUI().CreateWindow(hud_.world.GUI().GetMiddleLayerWindow())) {}

    HudTest::HudPartsWorld hud_;
    CorvaneEngine::GUIWindow* hintWindow_;
};

TEST_F(HintArrowsRunesTest, CursorNamesSelectArrows) {
    // Two names share an arrow: "arrow_into" gives kUp just as "arrow_up" does. "arrow_left_down"
    // has no arrow, and names match by exact case.
    const std::pair<const char*, HintArrowsManager::Arrow> cases[] = {
        {"arrow_left", HintArrowsManager::kLeft},
        {"arrow_right", HintArrowsManager::kRight},
        {"arrow_up", HintArrowsManager::kUp},
        {"arrow_down", HintArrowsManager::kDown},
        {"arrow_into", HintArrowsManager::kUp},
        {"arrow_forward", HintArrowsManager::kForward},
        {"arrow_back", HintArrowsManager::kBack},
        {"arrow_right_up", HintArrowsManager::kRightUp},
        {"arrow_right_down", HintArrowsManager::kRightDown},
        {"arrow_left_up", HintArrowsManager::kLeftUp},
        {"arrow_left_down", HintArrowsManager::kNone},
        {"", HintArrowsManager::kNone},
        {"ARROW_LEFT", HintArrowsManager::kNone},
    };
    for (const auto& [name, arrow] : cases) EXPECT_EQ(HintArrowsManager::ArrowFor(name), arrow) << name;

    HintArrowsManager arrows(hintWindow_, &hud_.Resources());
    EXPECT_EQ(arrows.ShowArrow("arrow_left_down", {100, 100}), nullptr);
    EXPECT_EQ(arrows.GetCurrentArrow(), nullptr);
    // The mirrored pictures share their material.
    EXPECT_TRUE(arrows.GetArrow(HintArrowsManager::kRight)->IsMirroredU());
    EXPECT_TRUE(arrows.GetArrow(HintArrowsManager::kRightUp)->IsMirroredU());
    EXPECT_FALSE(arrows.GetArrow(HintArrowsManager::kLeft)->IsMirroredU());
}

TEST_F(HintArrowsRunesTest, OneArrowFadesInHoldsAndIsGoneNearTwoSeconds) {
    HintArrowsManager arrows(hintWindow_, &hud_.Resources());
    // "arrow_into" must come back as the very kUp sprite, so the pointer is compared and not just
    // the look.
    GameTools::Sprite2D* up = arrows.ShowArrow("arrow_into", {400.0f, 300.0f});
    ASSERT_EQ(up, arrows.GetArrow(HintArrowsManager::kUp));
    EXPECT_EQ(up->GetControl()->GetLayer(), 50);
    EXPECT_EQ(up->GetControl()->GetParent(), hintWindow_);
    EXPECT_FLOAT_EQ(up->GetPosition().x, 400.0f - 24.0f);
    EXPECT_FLOAT_EQ(up->GetPosition().y, 300.0f - 96.0f);
    EXPECT_EQ(arrows.ShowArrow("arrow_left", {10.0f, 10.0f}), nullptr) << "one arrow at a time";
    EXPECT_EQ(arrows.GetCurrentArrow(), up);

    // Run() rounds to whole frames: 0.25 s at 50 ms is 5 updates and 0.95 s is 19.
    auto run = [&](float seconds) { hud_.Run(seconds, kFrame, [&] { arrows.UpdateArrow(); }); };
    // Half of a 0.5 s fade-in gives alpha 0.5.
    run(0.25f);
    EXPECT_NEAR(up->GetAlpha(), 0.5f, 1e-4f);
    run(0.25f);
    EXPECT_EQ(up->GetAlpha(), 1.0f);
    run(0.95f);
    EXPECT_EQ(up->GetAlpha(), 1.0f) << "at 1.45 s";
    // Total time is now 0.25 + 0.25 + 0.95 + 0.3 = 1.75 s, halfway through the fade from 1.5 s to
    // 2 s.
    run(0.3f);
    EXPECT_NEAR(up->GetAlpha(), 0.5f, 1e-4f) << "fading from 1.5 s";
    EXPECT_EQ(arrows.GetCurrentArrow(), up);
    run(0.25f);
    EXPECT_EQ(arrows.GetCurrentArrow(), nullptr) << "gone at 2 s";
    // Once the first arrow has run out, the request refused earlier succeeds.
    EXPECT_EQ(arrows.ShowArrow("arrow_left", {10.0f, 10.0f}), arrows.GetArrow(HintArrowsManager::kLeft));
}

TEST_F(HintArrowsRunesTest, ARingClosesHoldsAndFliesOut) {
    HintRunes runes(hintWindow_, &hud_.Resources());
    EXPECT_EQ(runes.GetWindow()->GetLayer(), 10);
    runes.SetCentre({512.0f, 384.0f});
    runes.SetRadius(100.0f);
    runes.Start();
    EXPECT_TRUE(runes.IsAlive());
    EXPECT_FLOAT_EQ(runes.GetStartRadius(), 512.0f);

    auto run = [&](float seconds) { hud_.Run(seconds, kFrame, [&] { runes.Update(); }); };
    auto runeMiddleOnRing = [&](size_t index) {
        // Runes sit at equal steps of a full turn, offset by the ring's current angle.
        const float a = runes.GetAngle() + 2.0f * 3.14159265f * static_cast<float>(index) / HintRunes::kRuneCount;
        // The position is a rune's corner; adding 32 on both axes gives the middle, which is the
        // point that lies on the ring.
        const CorvaneEngine::Vector2 corner = runes.GetRune(index)->GetAbsolutePosition();
        EXPECT_NEAR(corner.x + 32.0f, 512.0f + runes.GetCurrentRadius() * std::cos(a), 0.05f) << index;
        EXPECT_NEAR(corner.y + 32.0f, 384.0f + runes.GetCurrentRadius() * std::sin(a), 0.05f) << index;
    };
    // One second is half of the closing time, so the radius is midway between 512 and 100, which
    // is 306.
    run(1.0f);
    EXPECT_NEAR(runes.GetCurrentRadius(), (512.0f + 100.0f) / 2.0f, 0.01f);
    EXPECT_NEAR(runes.GetAngle(), 3.0f, 1e-4f);
    EXPECT_EQ(runes.GetRune(0)->GetAlpha(), 1.0f);
    runeMiddleOnRing(0);
    runeMiddleOnRing(7);
    run(1.0f);
    EXPECT_EQ(runes.GetPhase(), HintRunes::kHolding);
    EXPECT_NEAR(runes.GetCurrentRadius(), 100.0f, 0.01f) << "closed in 2 s";
    // Now at 3.95 s, one frame short of the end of the hold at 4 s; the next 50 ms must change the
    // phase.
    run(1.95f);
    EXPECT_EQ(runes.GetPhase(), HintRunes::kHolding) << "holds 2 s";
    run(0.05f);
    EXPECT_EQ(runes.GetPhase(), HintRunes::kFlyingOut);
    // Half of the one-second flight out: the radius is midway between 100 and 256, which is 178.
    run(0.5f);
    EXPECT_NEAR(runes.GetCurrentRadius(), (100.0f + 256.0f) / 2.0f, 0.01f);
    EXPECT_EQ(runes.GetRune(3)->GetAlpha(), 0.0f) << "faded within half a second";
    run(0.5f);
    EXPECT_NEAR(runes.GetCurrentRadius(), 256.0f, 0.01f) << "out to half the start radius";
    EXPECT_FALSE(runes.IsAlive());
}

TEST_F(HintArrowsRunesTest, StartRadiusReachesTheFarthestEdgeOfTheArea) {
    // The expected radii fit an area of 1024 × 768. For (100, 700) the right edge is farthest,
    // 1024 - 100 = 924; for (600, 10) it is the top or bottom one, 768 - 10 = 758.
    const struct {
        CorvaneEngine::Vector2 centre;
        float radius;
    } cases[] = {{{512, 384}, 512}, {{100, 700}, 924}, {{900, 50}, 900}, {{600, 10}, 758}};
    HintRunes runes(hintWindow_, &hud_.Resources());
    for (const auto& entry : cases) {
        runes.SetCentre(entry.centre);
        runes.Start();
        EXPECT_FLOAT_EQ(runes.GetStartRadius(), entry.radius);
    }
    TheGame::CompassHintSystem compass(&hud_.Resources(), hintWindow_);
    EXPECT_TRUE(compass.GetHints().empty());
}

// A ring held around (400, 300) and the right arrow beside it, on the software device.
TEST_F(HintArrowsRunesTest, RingAndArrowFrame) {
    HintRunes runes(hintWindow_, &hud_.Resources());
    HintArrowsManager arrows(hintWindow_, &hud_.Resources());
    runes.SetCentre({400.0f, 300.0f});
    runes.SetRadius(120.0f);
    runes.Start();
    // After this and the next second the ring is 2.5 s old, inside its hold from 2 s to 4 s, and
    // the arrow is 1 s old, fully opaque. Small timing changes therefore don't alter the picture's
    // radius or alpha.
    hud_.Run(1.5f, kFrame, [&] { runes.Update(); });
    arrows.ShowArrow("arrow_right", {650.0f, 300.0f});
    hud_.Run(1.0f, kFrame, [&] {
        runes.Update();
        arrows.UpdateArrow();
    });
    const std::string mismatch = HudTest::CompareScreen("hint_ring_and_arrow_800x600.png");
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

}  // namespace
