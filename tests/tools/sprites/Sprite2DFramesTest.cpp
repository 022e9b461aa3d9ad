// Texture-pack frames, the pixel hit test, rotation and opacity of sprites.
#include "engine/graphics/AnimationControl.h"
#include "tests/tools/sprites/SpriteTestSupport.h"
#include "tools/TexturePack.h"

#include <cmath>

namespace SpriteTest {
namespace {

class Sprite2DFramesTest : public SpriteFixture {
protected:
    GameTools::TexturePack& Hero() { return *Keeper().GetTexturePack("sprites/hero"); }

    static void ExpectUVs(const std::array<Vector2, 4>& actual, const std::array<Vector2, 4>& expected) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(actual[i].x, expected[i].x);
            EXPECT_FLOAT_EQ(actual[i].y, expected[i].y);
        }
    }

    // One frame of the sprite manager's passes, the frames advanced by `seconds`.
    void Advance(float seconds) {
        UpdateTimers(seconds);
        sprites_->UpdateHitTests();
        sprites_->Update();
    }
};

TEST_F(Sprite2DFramesTest, FramesArePlacedRelativeToTheFirstWithTheirTextureRectangles) {
    Sprite2D sprite(&Hero(), "walk");
    // Without a position the first frame sits at its own offset.
    EXPECT_FLOAT_EQ(sprite.GetPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(sprite.GetControl()->GetPosition().y, 20.0f);
    EXPECT_TRUE(sprite.GetControl()->hoverLock);
    sprite.SetPosition({100, 100});
    EXPECT_FLOAT_EQ(sprite.GetControl()->GetPosition().x, 100.0f);
    // Frame 0: a quarter of a 64 × 32 page.
    EXPECT_FLOAT_EQ(sprite.GetControl()->GetSize().x, 32.0f);
    EXPECT_FLOAT_EQ(sprite.GetControl()->GetSize().y, 16.0f);
    ExpectUVs(CornerUVs(sprite), {{{0, 0}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}}});

    Advance(0.15f);  // 10 frames a second
    ASSERT_EQ(sprite.GetLastAppliedFrame(), 1);
    const CorvaneEngine::GUIWindow& control = *sprite.GetControl();
    EXPECT_FLOAT_EQ(control.GetPosition().x, 104.0f);  // (14, 26) - (10, 20) + (100, 100)
    EXPECT_FLOAT_EQ(control.GetPosition().y, 106.0f);
    // 32 × 8 texels shown turned: 8 wide, 32 high.
    EXPECT_FLOAT_EQ(control.GetSize().x, 8.0f);
    EXPECT_FLOAT_EQ(control.GetSize().y, 32.0f);
    ExpectUVs(CornerUVs(sprite), {{{0.5f, 0.25f}, {0.5f, 0}, {1, 0.25f}, {1, 0}}});
    // The page's own clock is pinned to the frame's page.
    const auto& pages = *control.GetModel()->GetMaterial()->GetStageStates()[0].animation;
    EXPECT_FALSE(pages.playing);
    EXPECT_FLOAT_EQ(pages.time, 1.0f);
    EXPECT_FLOAT_EQ(sprite.GetPosition().x, 100.0f);
}

TEST_F(Sprite2DFramesTest, APositionPlacesTheFirstFrameAndAOneFrameLayerStandsStill) {
    auto placed = FromXml(R"(<s texture_pack="sprites/hero" texture_name="still" position="40 50" scale="2 2"/>)");
    EXPECT_FLOAT_EQ(placed->GetControl()->GetPosition().x, 40.0f);
    EXPECT_FLOAT_EQ(placed->GetControl()->GetSize().x, 64.0f);
    EXPECT_FALSE(placed->GetFrameAnimation()->playing);
    Advance(1.0f);
    EXPECT_EQ(placed->GetFrameAnimation()->frameA, 0u);
    EXPECT_EQ(placed->GetLastAppliedFrame(), 0);
}

TEST_F(Sprite2DFramesTest, ALayerWithoutFramesBuildsASpriteWithoutVisual) {
    Sprite2D sprite(&Hero(), "empty");
    EXPECT_TRUE(GUIFixture::LoggedError(
        u"(Sprite2D::Create): Layer 'empty' of texture pack 'data\\sprites\\hero.gtp' has no frames; the sprite "
        u"shows nothing"));
    EXPECT_EQ(sprite.GetTexturePack(), nullptr);
    EXPECT_EQ(sprite.GetControl()->GetModel(), nullptr);
    Advance(0.5f);
    EXPECT_TRUE(sprite.HitTest({0, 0}));
    // A description naming a video shows nothing of its pack either (videos come with their player).
    auto video = FromXml(R"(<s texture_pack="sprites/hero" texture_name="walk" video_file="lamp.ogv"/>)");
    EXPECT_EQ(video->GetTexturePack(), nullptr);
    EXPECT_EQ(video->GetControl()->GetModel(), nullptr);
}

// The walk layer's first frame: 32 × 16 on screen over an 8 × 4 mask whose left column is
// opaque, so a point hits where its mask pixel x (after mirroring and scaling) is 0.
TEST_F(Sprite2DFramesTest, HitTestOnTheMaskClampedMirroredScaledAndTurned) {
    Sprite2D sprite(&Hero(), "walk");
    sprite.SetPosition({100, 100});
    struct Case {
        Vector2 point;
        bool hit;
    };
    // Pixels, not texels: the mask is read at the control's unscaled pixel.
    for (const Case& c : {Case{{100.5f, 100.5f}, true}, Case{{101.5f, 100.5f}, false}, Case{{50, 300}, true},
                          Case{{500, 101}, false}}) {
        SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.y);
        EXPECT_EQ(sprite.HitTest(c.point), c.hit);
    }

    // Mirrored, a pixel x becomes 32 - x: only the right edge and beyond hit.
    auto mirrored = FromXml(R"(<s texture_pack="sprites/hero" texture_name="walk" position="100 100" flip_uv="v"/>)");
    EXPECT_FALSE(mirrored->HitTest({100.5f, 101}));
    EXPECT_FALSE(mirrored->HitTest({131.5f, 101}));
    EXPECT_TRUE(mirrored->HitTest({132.5f, 101}));

    // Twice the size: two pixels a mask pixel.
    sprite.SetSize({2, 2});
    EXPECT_TRUE(sprite.HitTest({101.5f, 100.5f}));
    EXPECT_FALSE(sprite.HitTest({102.5f, 100.5f}));
    sprite.SetSize({1, 1});

    // A quarter turn about the lower-left corner stands the frame on its left edge: the
    // points to the right of it now lie below its first column.
    EXPECT_FALSE(sprite.HitTest({120, 100.5f}));
    sprite.SetRotation({0, 0}, 90);
    EXPECT_TRUE(sprite.HitTest({120, 100.5f}));
    EXPECT_FALSE(sprite.HitTest({92, 116}));

    // A mask 0 pixels wide has no pixel to hit, whatever its bytes say.
    Sprite2D hollow(&Hero(), "hollow");
    EXPECT_FALSE(hollow.HitTest(hollow.GetControl()->GetAbsolutePosition()));

    // Turned while of size 0 there is nothing to hit (and no number to convert).
    sprite.SetSize({0, 0});
    sprite.SetRotation({0, 0}, 45);
    EXPECT_FALSE(sprite.HitTest({100, 100}));
}

TEST_F(Sprite2DFramesTest, RotationAnglesAreReducedAndTinyTurnsSwitchRotationOff) {
    Keeper();
    Sprite2D sprite(Keeper().GetShader("sprites/tile"), {10, 10}, {-1, -1}, {1, 1});
    struct Case {
        float angle;
        float stored;
        bool on;
    };
    for (const Case& c : {Case{-90, 270, true}, Case{-450, 270, true}, Case{360, 0, false},
                          Case{359.99995f, 359.99995f, false}, Case{725, 5, true}}) {
        SCOPED_TRACE(c.angle);
        sprite.SetRotation({1, 2}, c.angle);
        EXPECT_NEAR(sprite.GetRotationAngle(), c.stored, 0.001f);
        EXPECT_EQ(sprite.IsRotated(), c.on);
        EXPECT_EQ(sprite.GetControl()->usesOwnMatrix, c.on);
    }
    // 90 degrees about the pivot (32, 0) of the 64 × 32 quad at (10, 10): its local corner
    // (1, 0) lands above the pivot.
    sprite.SetRotation({32, 0}, 90);
    const CorvaneEngine::Vector3 corner = sprite.GetControl()->ownMatrix.TransformPoint({1, 0, 0});
    EXPECT_NEAR(corner.x, 42.0f, 1e-3f);
    EXPECT_NEAR(corner.y, 42.0f, 1e-3f);
}

TEST_F(Sprite2DFramesTest, OpacityIsKeptAsGivenAndClampedForTheControl) {
    Sprite2D sprite(Keeper().GetShader("sprites/tile"), {0, 0}, {10, 10}, {1, 1});
    sprite.SetAlpha(1.5f);
    EXPECT_FLOAT_EQ(sprite.GetAlpha(), 1.5f);
    EXPECT_FLOAT_EQ(sprite.GetControl()->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(sprite.ChangeAlpha(-0.2f), 1.0f);
    EXPECT_FLOAT_EQ(sprite.ChangeAlpha(-0.25f), 0.75f);
    EXPECT_FLOAT_EQ(sprite.GetControl()->GetAlpha(), 0.75f);
}

TEST_F(Sprite2DFramesTest, PositionsOfChildSprites) {
    Sprite2D parent(Keeper().GetShader("sprites/tile"), {100, 50}, {10, 10}, {1, 1});
    Sprite2D child(&Hero(), "walk");
    child.SetParentSprite(&parent);
    child.SetAbsolutePosition({130, 70});
    EXPECT_FLOAT_EQ(child.GetPosition().x, 30.0f);
    EXPECT_FLOAT_EQ(child.GetAbsolutePosition().y, 70.0f);
    EXPECT_FLOAT_EQ(child.GetControl()->GetAbsolutePosition().x, 130.0f);
    child.SetParentSprite(nullptr);
    EXPECT_EQ(child.GetControl()->GetParent(), nullptr);
    EXPECT_EQ(child.GetControl()->GetDepth(), -175.0f);
}

}  // namespace
}  // namespace SpriteTest
