// A particle system and a sprite group drawn by the engine over a textured background on
// the software device, after a fixed number of frames on the manual clock, against a
// reviewed golden picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "authoring/MaterialWriter.h"
#include "authoring/ParticleSystemWriter.h"
#include "engine/core/Random.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/LightManager.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/SoftwareGraphicsInterface.h"
#include "engine/graphics/SpriteGroup.h"
#include "engine/graphics/SpriteGroupManager.h"
#include "engine/graphics/TextureInfoBox.h"
#include "engine/graphics/VertexBuffer.h"
#include "tests/engine/graphics/FrameClock.h"
#include "tests/engine/graphics/GraphicsTestEnvironment.h"
#include "tests/engine/graphics/PictureTestSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TempDir.h"

namespace {

using namespace CorvaneEngine;

// Small enough to keep the stored picture small. At four to three it has the same shape as the 80
// by 60 background rectangle below.
constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 120;
constexpr int kFrames = 45;  // one and a half seconds at 30 frames a second
// 45 steps of 33 ms add up to 1485 ms, so the one-second cycle of the fountain has started over
// once by the last frame.
constexpr uint32_t kFrameMilliseconds = 33;

// Builds the engine singletons by hand on the software device and draws with a manual clock and a
// fixed random seed, so that repeated runs give the same picture. The tests place their objects
// first and then call DrawFrames, which steps, draws and reads back the screen.
class ParticleFrameTest : public ::testing::Test {
protected:
    ParticleFrameTest() : environment_({kWidth, kHeight, 1920, 1080, false}) {}

    void SetUp() override {
        // The sparks take their life, direction and speed from random spreads. Without a fixed
        // seed each run would scatter them differently and no stored picture could match.
        SetRandomSeed(kEngineRandomSeed);
        TextureInfoBox::Instance(new TextureInfoBox());
        Platform::DeviceOptions options;
        // The golden picture is compared pixel by pixel, so the raster path is chosen here and not
        // left to the default.
        options.rasterPath = Platform::RasterPath::Reference;
        renderSystem_ = &environment_.StartWith(std::make_unique<SoftwareGraphicsInterface>(options));
        cameras_ = CameraManager::Instance(new CameraManager);
        LightManager::Instance(new LightManager);
        shaders_ = ShaderManager::Instance(new ShaderManager);
        models_ = ModelManager::Instance(new ModelManager);
        groups_ = SpriteGroupManager::Instance(new SpriteGroupManager);
        systems_ = ParticleSystemManager::Instance(new ParticleSystemManager);
    }
    void TearDown() override {
        // Destroying a particle system takes its sprite group out of SpriteGroupManager, so the
        // template must go while that manager still exists. The member's own destructor would run
        // after TearDown, which is too late. The managers then go in the reverse of the order in
        // which SetUp made them.
        template_.reset();
        ParticleSystemManager::Reset();
        SpriteGroupManager::Reset();
        ModelManager::Reset();
        ShaderManager::Reset();
        LightManager::Reset();
        CameraManager::Reset();
        TextureInfoBox::Reset();
    }

    static ShaderDescriptor Blended() {
        ShaderDescriptor blended;
        // With these factors a pixel becomes source times alpha plus destination times one minus
        // alpha. A sprite of alpha 0.8 therefore lets a fifth of the checkerboard show through.
        blended.alphaBlend = true;
        blended.sourceBlend = 4;       // source alpha
        blended.destinationBlend = 5;  // inverse source alpha
        return blended;
    }

    // A checkerboard of two blues behind everything, repeated four times across.
    void PlaceBackground() {
        Image checker;
        checker.Create(16, 16, 24);
        for (uint32_t y = 0; y < 16; ++y) {
            for (uint32_t x = 0; x < 16; ++x) {
                // Integer division groups the pixels into blocks of 8, and the parity of the two
                // block numbers picks the colour: (0,0) is dark, (8,0) is light and (8,8) is dark
                // again.
                const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
                PictureTest::SetPixel(checker, x, y,
                                      dark ? PictureTest::Bytes{20, 30, 90} : PictureTest::Bytes{60, 90, 160});
            }
        }
        // The picture has to be on disk below the install folder before the material that names it
        // is used. The material gives the path without the extension.
        std::filesystem::create_directories(folder_.Path() / "pictures");
        ASSERT_TRUE(checker.Save(PictureTest::EnginePath(folder_.Path() / "pictures" / "checker.png")));
        ShaderDescriptor material;
        material.AddTextureStage("pictures\\checker", false, false);
        Model* back = models_->CreateModel(Model::kVisible | Model::kTriangleList | Model::kColoured, 4, 6, &material,
                                           nullptr, false, false);
        // The rectangle lies at z -12, behind the sprites at -7 to -9 and the emitter at -8. It is
        // 80 by 60 units and its texture runs 4 by 3 times, so one repeat covers 20 by 20 units
        // and the squares stay square.
        const float x = 40, y = 30, z = -12;
        ColoredVertex* v = back->GetUnclippedVertexBuffer()->ColoredVertices();
        v[0] = {-x, -y, z, 0, 0, 1, 0xFFFFFFFFu, 0, 0};
        v[1] = {x, -y, z, 0, 0, 1, 0xFFFFFFFFu, 4, 0};
        v[2] = {-x, y, z, 0, 0, 1, 0xFFFFFFFFu, 0, 3};
        v[3] = {x, y, z, 0, 0, 1, 0xFFFFFFFFu, 4, 3};
        // Two triangles that share the edge from 1 to 2. Both run counter-clockwise seen from
        // positive z; turning just one of them round would make the halves face opposite ways.
        const uint32_t list[] = {0, 1, 2, 2, 1, 3};
        back->GetUnclippedIndexBuffer()->SetData(6, list);
        // The box is worked out from the vertices, so this has to follow the writes above.
        back->ComputeBoundingBox(back->bounds);
    }

    // Three see-through squares, the middle one turned by 45 degrees.
    void PlaceSprites() {
        auto* group = new SpriteGroup(3, Blended(), false);
        groups_->Add(group);
        group->AddSprite(Vector3{-4, 2, -8}, 1.2f, 1, 0.2f, 0.2f, 0.8f);
        const uint32_t turned = group->AddSprite(Vector3{0, 2.5f, -9}, 1.2f, 0.2f, 1, 0.2f, 0.8f);
        // The angle is in radians: 0.7853982 is a quarter of pi. AddSprite returns the index by
        // which the sprite is found again.
        group->GetSprite(turned).angle = 0.7853982f;
        group->AddSprite(Vector3{4, 2, -7}, 1.2f, 0.3f, 0.3f, 1, 0.8f);
    }

    // A fountain of sparks from below the middle: yellow turning red and fading, falling
    // back onto a floor.
    ParticleSystem* StartFountain() {
        ParticleSystemParameters p;
        p.maximumParticles = 80;
        p.lifetime = 1.0f;
        p.emission.fill(40.0f);
        p.life.fill(1.2f);
        p.lifeSpread.fill(0.2f);
        p.direction.fill(Vector3{0, 1, 0});
        p.directionSpread.fill(Vector3{0.4f, 0.1f, 0.1f});
        p.speed.fill(0.08f);
        p.speedSpread.fill(0.02f);
        for (int k = 0; k < 6; ++k) {
            // Dividing by 5 makes the six keys run from exactly 0 to exactly 1. Colour goes from
            // (1, 1, 0.2) at alpha 1 to (1, 0, 0) at alpha 0.2, and size from 0.35 to 0.15.
            const float t = k / 5.0f;
            p.colour[k] = Color{1, 1 - t, 0.2f * (1 - t), 1 - 0.8f * t};
            p.size[k] = 0.35f - 0.2f * t;
        }
        p.gravityOn = true;
        p.gravity = 0.1f;
        p.floorOn = false;
        Authoring::ParticleSystemWriter::WriteTo(folder_.Path() / "fx" / "sparks.psf", p);
        // The material shares the folder and base name of the .psf file, which is how the loader
        // finds it.
        Authoring::MaterialWriter::WriteTo(folder_.Path() / "fx" / "sparks.srf", Blended());
        template_.reset(systems_->LoadParticleSystem("fx\\sparks.psf", false));
        // The template itself does not run; the copy made from it is what the manager advances.
        ParticleSystem* running = systems_->CreateParticleSystem(*template_);
        running->emitterPosition = Vector3{0, -4, -8};
        running->looping = true;
        running->emitting = true;
        return running;
    }

    TestSupport::Picture DrawFrames() {
        // The order within a frame matters: the clock moves first so that the updates see the new
        // time, the particle systems move their sprites before the groups turn sprites into
        // geometry, and the render lists are built before they are drawn.
        for (int frame = 0; frame < kFrames; ++frame) {
            clock_.Step(kFrameMilliseconds);
            renderSystem_->CheckDeviceState();
            cameras_->UpdateScreenSize();
            systems_->Update();
            groups_->Update();
            shaders_->Update();
            models_->BuildRenderLists();
            models_->Render();
            renderSystem_->SwapBuffers();
        }
        Image screen;
        renderSystem_->ReadScreen(screen);
        TestSupport::Picture picture;
        picture.width = screen.GetWidth();
        picture.height = screen.GetHeight();
        const uint32_t bytes = screen.GetBits() / 8;
        for (uint32_t y = 0; y < picture.height; ++y) {
            // Picture has its top row first, so y 0 takes row 119 of a screen 120 high.
            const uint8_t* row = screen.Row(screen.GetHeight() - 1 - y);  // rows run bottom first
            for (uint32_t x = 0; x < picture.width; ++x) {
                const uint8_t* pixel = row + x * bytes;
                // Packs red, green and blue below a fixed opaque alpha, so the alpha of the screen
                // never affects the comparison. The dark blue (20, 30, 90) becomes 0xFF141E5A.
                picture.pixels.push_back(0xFF000000u | pixel[0] << 16 | pixel[1] << 8 | pixel[2]);
            }
        }
        return picture;
    }

    GraphicsTest::GraphicsTestEnvironment environment_;
    // Must stand before install_, whose initialiser asks it for the path. Members are destroyed in
    // reverse, so the install folder setting also ends before the folder does.
    TestSupport::TempDir folder_;
    PictureTest::InstallFolder install_{folder_.Path()};
    GraphicsTest::FrameClock clock_;
    RenderSystem_D3D8* renderSystem_ = nullptr;
    CameraManager* cameras_ = nullptr;
    ShaderManager* shaders_ = nullptr;
    ModelManager* models_ = nullptr;
    SpriteGroupManager* groups_ = nullptr;
    ParticleSystemManager* systems_ = nullptr;
    std::unique_ptr<ParticleSystem> template_;
};

TEST_F(ParticleFrameTest, SparksAndSpritesOverABackgroundMatchTheGoldenPicture) {
    PlaceBackground();
    PlaceSprites();
    StartFountain();
    const TestSupport::Picture frame = DrawFrames();
    const auto golden =
        std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/engine/graphics/data/particles_and_sprites_160x120.png";
    // An empty string means the pictures agree; otherwise it says what differs, and the
    // expectation prints it.
    const std::string problem = TestSupport::CompareWithGolden(golden, frame, 2);
    EXPECT_TRUE(problem.empty()) << problem;
}

}  // namespace
