// A frame of sprites drawn by the engine on the software device after a fixed number of
// frames on the manual clock: a backdrop, a walking texture-pack sprite, a turned and
// mirrored quad and a sprite following its movement file.
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "tests/support/HalfSizeScreen.h"
#include "tests/tools/sprites/SpriteTestSupport.h"

namespace SpriteTest {
namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(CORVANE_SOURCE_DIR) / "tests/tools/sprites/data/sprites_400x300.png";

// The screen as the last frame left it, at half size.
TestSupport::Picture HalfScreen() {
    CorvaneEngine::Image screen;
    static_cast<CorvaneEngine::RenderSystem_D3D8*>(CorvaneEngine::RenderSystem::Instance())->ReadScreen(screen);
    return TestSupport::HalfSizeScreen(screen);
}

class SpriteFrameTest : public SpriteFixture {
protected:
    // One game frame with the sprite manager's passes where the game base runs them.
    void RunGameFrame() {
        world_.Clock().Advance(16);
        engine_->BeginFrame();
        sprites_->UpdateHitTests();
        engine_->UpdateSystems();
        sprites_->Update();
        engine_->Render();
        engine_->EndFrame();
    }
};

TEST_F(SpriteFrameTest, SpritesOverABackdropAfterTwentyFrames) {
    world_.Clock().SetAutoStep(1);
    FramesMaterial("bird", 12, 64, 32);
    WritePicture("data/sprites/backdrop.png", 32, 32, 0xFF506070u);
    Authoring::MovementFileWriter::Tracks tracks;
    for (int i = 0; i < 12; ++i) {
        tracks.positions.push_back({12.0f * i, 4.0f * (i % 3)});
        tracks.sizes.push_back({40.0f + 2.0f * i, 24.0f});
    }
    Authoring::WriteFile(Install() / "data/sprites/bird.mvf", Authoring::MovementFileWriter::Build(tracks));
    Authoring::WriteFile(Install() / "data/sprites/frame.xml", R"(<resources><frame>
        <shader name="backdrop" texture_name="data\sprites\backdrop"/>
        <shader name="bird" texture_name="data\sprites\bird00" frame_count="12" animation_speed="20"/>
      </frame></resources>)");
    Keeper().LoadFromFile("data\\sprites\\frame.xml", true);

    auto backdrop = FromXml(R"(<s shader="frame/backdrop" position="0 0" size="800 600"/>)");
    backdrop->SetParent(gui_->GetBackLayerWindow());
    auto walker = FromXml(R"(<s texture_pack="sprites/hero" texture_name="walk" position="120 380" scale="3 3"/>)");
    walker->SetParent(gui_->GetMiddleLayerWindow());
    auto turned = FromXml(R"(<s shader="sprites/tile" position="480 300" size="192 96" flip_uv="v"/>)");
    turned->SetParent(gui_->GetMiddleLayerWindow());
    turned->SetRotation({96, 48}, 30);
    auto bird = FromXml(R"(<s shader="frame/bird" position="200 120" movement_file="bird.mvf"/>)");
    bird->SetParent(gui_->GetMiddleLayerWindow());

    for (int frame = 0; frame < 20; ++frame) RunGameFrame();
    EXPECT_EQ(walker->GetLastAppliedFrame(), 1);

    const std::string mismatch = TestSupport::CompareWithGolden(kGolden, HalfScreen(), 2);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

}  // namespace
}  // namespace SpriteTest
