// The sample's first place drawn by the engine from the built install folder: the place's
// scene as built, before it runs (backdrop, objects, the lamp's first video frame, the leaves
// not yet turned; the fireflies stay still without a frame clock, so none is born yet), drawn
// by the model manager on the software device and read back with ReadScreen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/FileManager.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/SoftwareGraphicsInterface.h"
#include "engine/graphics/SpriteGroupManager.h"
#include "engine/graphics/TextureInfoBox.h"
#include "engine/gui/GUIManager.h"
#include "tests/engine/graphics/GraphicsTestEnvironment.h"
#include "tests/framework/TestProfiles.h"
#include "tests/sample/SamplePlace.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/HalfSizeScreen.h"
#include "tests/support/TempDir.h"
#include "tools/SpriteManager.h"

namespace {

namespace fs = std::filesystem;

// Sets up the engine's graphics singletons over an install folder, builds the place's scene, draws
// it and compares the screen with a stored picture. The order is fixed: Start creates the
// managers, PlaceScene needs them, and DrawFrames needs both. TearDown takes everything apart
// again, beginning with the scene. The two tests differ only in the folder they mount, so an equal
// picture from the pack alone shows that the pack supplies what the place needs.
constexpr uint32_t kWidth = 1366;
constexpr uint32_t kHeight = 768;
const fs::path kInstall = fs::path(CORVANE_BINARY_DIR) / "install";
// The picture is half the screen in each direction, 1366 / 2 = 683 by 768 / 2 = 384, to match what
// HalfSizeScreen returns.
const fs::path kGolden = fs::path(CORVANE_SOURCE_DIR) / "tests/sample/data/moor_gate_683x384.png";

class SampleFrameTest : public ::testing::Test {
protected:
    SampleFrameTest() : environment_({kWidth, kHeight, 1920, 1080, false}) {}

    void TearDown() override {
        // The scene was built on top of the managers, so it goes before any of them is reset.
        scene_.reset();
        GameTools::SpriteManager::Reset();
        CorvaneEngine::GUIManager::Reset();
        // Read after the scene, the sprites and the GUI are gone, so that errors logged while they
        // were taken down count as well.
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            EXPECT_LT(message.kind, CorvaneEngine::MessageManager::kError) << TestSupport::Utf8(message.text);
        }
        // The managers go in nearly the reverse of the order in which Start made them, with the
        // texture table and the files late because others draw on them.
        CorvaneEngine::ParticleSystemManager::Reset();
        CorvaneEngine::SpriteGroupManager::Reset();
        CorvaneEngine::ModelManager::Reset();
        CorvaneEngine::ShaderManager::Reset();
        CorvaneEngine::CameraManager::Reset();
        CorvaneEngine::TextureInfoBox::Reset();
        CorvaneEngine::FileManager::Reset();
        CorvaneEngine::TimerManager::Reset();
    }

    // The engine's graphics over an install folder, its packs mounted.
    void Start(const fs::path& install) {
        // The files must be mounted first, as the texture table created next is filled from them.
        CorvaneEngine::FileManager::Instance(new CorvaneEngine::FileManager(
            TestSupport::EnginePath(install), TestSupport::EnginePath(user_.Path()), true));
        CorvaneEngine::TextureInfoBox::Instance(new CorvaneEngine::TextureInfoBox());
        CorvaneEngine::TimerManager::Instance(new CorvaneEngine::TimerManager());
        // The device is started before the camera, shader, model and sprite managers are created.
        renderSystem_ = &environment_.StartWith(std::make_unique<CorvaneEngine::SoftwareGraphicsInterface>());
        cameras_ = CorvaneEngine::CameraManager::Instance(new CorvaneEngine::CameraManager);
        shaders_ = CorvaneEngine::ShaderManager::Instance(new CorvaneEngine::ShaderManager);
        models_ = CorvaneEngine::ModelManager::Instance(new CorvaneEngine::ModelManager);
        sprites_ = CorvaneEngine::SpriteGroupManager::Instance(new CorvaneEngine::SpriteGroupManager);
        CorvaneEngine::ParticleSystemManager::Instance(new CorvaneEngine::ParticleSystemManager);
        gui_ = CorvaneEngine::GUIManager::Instance(new CorvaneEngine::GUIManager);
        // The virtual size equals the screen size, so GUI positions map to pixels one to one.
        gui_->SetVirtualResolution(kWidth, kHeight);
        GameTools::SpriteManager::Instance(new GameTools::SpriteManager);
    }

    // Call after Start, since the scene is built from the managers created there.
    void PlaceScene() { scene_ = std::make_unique<SampleTest::SamplePlace>(kWidth, kHeight); }

    // Two frames (the model manager's first draws nothing); the second as the screen shows it.
    TestSupport::Picture DrawFrames() {
        for (int frame = 0; frame < 2; ++frame) {
            // The updates come before BuildRenderLists and that before Render, so the lists are
            // built from this frame's state and not the last one's.
            renderSystem_->CheckDeviceState();
            cameras_->UpdateScreenSize();
            shaders_->Update();
            sprites_->Update();
            GameTools::SpriteManager::Instance()->Update();
            gui_->UpdateVisuals();
            models_->BuildRenderLists();
            models_->Render();
            renderSystem_->SwapBuffers();
        }
        CorvaneEngine::Image screen;
        // Read after the second swap, when the finished frame has been presented.
        renderSystem_->ReadScreen(screen);
        return TestSupport::HalfSizeScreen(screen);
    }

    GraphicsTest::GraphicsTestEnvironment environment_;
    TestSupport::TempDir user_;
    // These pointers do not own anything: they are null until Start sets them and must not be used
    // once TearDown has reset the singletons.
    CorvaneEngine::RenderSystem_D3D8* renderSystem_ = nullptr;
    CorvaneEngine::CameraManager* cameras_ = nullptr;
    CorvaneEngine::ShaderManager* shaders_ = nullptr;
    CorvaneEngine::ModelManager* models_ = nullptr;
    CorvaneEngine::SpriteGroupManager* sprites_ = nullptr;
    CorvaneEngine::GUIManager* gui_ = nullptr;
    std::unique_ptr<SampleTest::SamplePlace> scene_;
};

TEST_F(SampleFrameTest, TheFirstPlaceMatchesTheGoldenPicture) {
    Start(kInstall);
    PlaceScene();
    const std::string problem = TestSupport::CompareWithGolden(kGolden, DrawFrames(), 2);
    EXPECT_TRUE(problem.empty()) << problem;
}

TEST_F(SampleFrameTest, ThePackAloneGivesTheSamePicture) {
    TestSupport::TempDir install;
    fs::create_directories(install.Path() / "data");
    // No loose file is copied, so whatever the scene loads from the install folder has to come out
    // of the pack.
    fs::copy_file(kInstall / "data" / "pack0.pak", install.Path() / "data" / "pack0.pak");
    Start(install.Path());
    PlaceScene();
    // Uses the same golden picture and the same limit as the test on the full folder, so both ways
    // of loading are held to one result.
    const std::string problem = TestSupport::CompareWithGolden(kGolden, DrawFrames(), 2);
    EXPECT_TRUE(problem.empty()) << problem;
}

}  // namespace
