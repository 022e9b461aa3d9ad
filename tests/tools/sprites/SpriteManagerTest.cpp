// The sprite manager's two passes and its teardown.
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Shader.h"
#include "tests/tools/sprites/SpriteTestSupport.h"
#include "tools/TexturePack.h"

namespace SpriteTest {
namespace {

// Checks that sprites enter the manager's list when built and leave it when destroyed, and what
// its two passes do to the listed sprites. The hit pass turns the pointer position and the frame's
// mask into the control's hover flag. The update pass hands the animation's current frame and the
// blend and filter switches on to the control. The tests call the passes by hand, so each effect
// can be tied to one pass.
class SpriteManagerTest : public SpriteFixture {
protected:
    // A walking sprite at (100, 100): frame 0 is 32 × 16 and only its left column is opaque.
    std::unique_ptr<Sprite2D> Walker() {
        auto sprite = std::make_unique<Sprite2D>(Keeper().GetTexturePack("sprites/hero"), "walk");
        sprite->SetPosition({100, 100});
        return sprite;
    }
};

TEST_F(SpriteManagerTest, SpritesRegisterForTheirLifetime) {
    auto first = Walker();
    auto second = FromXml(R"(<s shader="sprites/tile"/>)");
    ASSERT_EQ(sprites_->GetSprites().Size(), 2u);
    EXPECT_EQ(sprites_->GetSprites()[0], first.get());
    first.reset();
    ASSERT_EQ(sprites_->GetSprites().Size(), 1u);
    EXPECT_EQ(sprites_->GetSprites()[0], second.get());
}

TEST_F(SpriteManagerTest, TheHitPassDecidesHoverByTheMaskInsideTheRectangleOnly) {
    auto sprite = Walker();
    CorvaneEngine::GUIWindow& control = *sprite->GetControl();
    struct Case {
        Vector2 pointer;
        bool hover;
    };
    // On the opaque column; inside on a clear pixel; outside, where the clamped mask would say yes.
    for (const Case& c : {Case{{100.5f, 105}, true}, Case{{120, 105}, false}, Case{{90, 105}, false}}) {
        SCOPED_TRACE(c.pointer.x);
        // Start from the opposite value, so a pass that leaves hover alone fails the case.
        control.hover = !c.hover;
        Step(control, c.pointer);
        EXPECT_EQ(control.hover, !c.hover);  // the GUI step leaves hover to the sprite
        sprites_->UpdateHitTests();
        EXPECT_EQ(control.hover, c.hover);
        // The mask alone says yes at x = 90, which clamps to the opaque column 0, so the third
        // case is false only because the pointer is outside the rectangle.
        EXPECT_TRUE(sprite->HitTest({90, 105}));
    }
}

TEST_F(SpriteManagerTest, AClearSpriteAnimatesButShowsNoNewFrame) {
    auto sprite = Walker();
    sprite->SetAlpha(0.0f);
    // 0.15 s at 10 frames a second is 1.5 frames, so the animation stands on frame 1.
    UpdateTimers(0.15f);
    sprites_->UpdateHitTests();
    sprites_->Update();
    EXPECT_EQ(sprite->GetFrameAnimation()->frameA, 1u);
    EXPECT_EQ(sprite->GetLastAppliedFrame(), 0);
    // Any other opacity, even beyond 1, is updated.
    sprite->SetAlpha(1.5f);
    // No time passes here; the sprite catches up with the frame its animation had already reached.
    sprites_->Update();
    EXPECT_EQ(sprite->GetLastAppliedFrame(), 1);
}

TEST_F(SpriteManagerTest, TheUpdatePassAppliesTheBlendAndFilterSwitches) {
    auto plain = FromXml(R"(<s shader="sprites/tile"/>)");
    auto flat = FromXml(R"(<s shader="sprites/tile" disable_blend="1" disable_filter="1"/>)");
    sprites_->Update();
    const CorvaneEngine::Shader& plainMaterial = *plain->GetControl()->GetModel()->GetMaterial();
    const CorvaneEngine::Shader& flatMaterial = *flat->GetControl()->GetModel()->GetMaterial();
    // Both sprites name the same shader, yet the flags differ, so the switches of one must not
    // reach the other's material.
    EXPECT_TRUE(plainMaterial.alphaBlend);
    EXPECT_TRUE(plainMaterial.filtered);
    EXPECT_FALSE(flatMaterial.alphaBlend);
    EXPECT_FALSE(flatMaterial.filtered);
}

TEST_F(SpriteManagerTest, DestroyingTheManagerDeletesEachListedSpriteOnceWithItsControl) {
    const size_t windows = gui_->GetWindows().Size();
    for (int i = 0; i < 5; ++i) {
        // Nothing here keeps the pointer: Reset below deletes these sprites, and a second owner
        // would delete them twice.
        new Sprite2D(Keeper().GetShader("sprites/tile"), {float(i), 0}, {1, 1}, {1, 1});
    }
    ASSERT_EQ(gui_->GetWindows().Size(), windows + 5);
    GameTools::SpriteManager::Reset();
    EXPECT_EQ(gui_->GetWindows().Size(), windows);
    // Reset left sprites_ pointing at a destroyed manager, and the fixture's TearDown still
    // expects to reset one.
    sprites_ = GameTools::SpriteManager::Instance(new GameTools::SpriteManager);
}

}  // namespace
}  // namespace SpriteTest
