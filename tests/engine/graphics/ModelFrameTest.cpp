#include "authoring/ModelWriter.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/ClipRegion.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/SoftwareGraphicsDevice.h"
#include "engine/graphics/SoftwareGraphicsInterface.h"
#include "engine/graphics/TextureManager.h"
#include "engine/graphics/VertexBuffer.h"
#include "tests/engine/graphics/GraphicsTestEnvironment.h"
#include "tests/engine/graphics/PictureTestSupport.h"
#include "tests/engine/graphics/SoftwareFrameSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using namespace GraphicsTest;
using CorvaneEngine::Color;
using CorvaneEngine::Model;
using CorvaneEngine::ModelManager;
using CorvaneEngine::ShaderDescriptor;
using CorvaneEngine::ShaderManager;

constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 120;

// One frame of registered models drawn by the model manager on the software device: a GUI
// camera (one unit a pixel, y up, origin at the bottom left), textured quads blended by
// their vertex alpha and ordered by depth offsets, a morphing quad halfway between two
// frames and a quad cut to a clip region.
class ModelFrameTest : public SoftwareFrameFixture {
protected:
    ModelFrameTest() : SoftwareFrameFixture(kWidth, kHeight) {}

    void SetUp() override {
        SoftwareFrameFixture::SetUp();
        install_ = std::make_unique<PictureTest::InstallFolder>(folder_.Path());
        shaders_ = ShaderManager::Instance(new ShaderManager);
        models_ = ModelManager::Instance(new ModelManager);
        MakeTexture("pictures\\stripes", 0xFFFFFF, 0x3060C0);
        MakeTexture("pictures\\squares", 0xFFD040, 0x208020);
    }
    void TearDown() override {
        ModelManager::Reset();
        ShaderManager::Reset();
        CorvaneEngine::CameraManager::Reset();
        install_.reset();
    }

    // An 8 × 8 texture registered under the name: four vertical stripes, or 2 × 2 squares.
    void MakeTexture(const std::string& name, uint32_t light, uint32_t dark) {
        auto picture = std::make_unique<CorvaneEngine::Image>();
        picture->Create(8, 8, 32);
        const bool stripes = name.find("stripes") != std::string::npos;
        for (uint32_t y = 0; y < 8; ++y) {
            for (uint32_t x = 0; x < 8; ++x) {
                const bool isLight = stripes ? (x / 2) % 2 == 0 : ((x / 4) + (y / 4)) % 2 == 0;
                const uint32_t colour = isLight ? light : dark;
                uint8_t* pixel = picture->Row(y) + x * 4;
                pixel[0] = (colour >> 16) & 0xFF;
                pixel[1] = (colour >> 8) & 0xFF;
                pixel[2] = colour & 0xFF;
                pixel[3] = 0xFF;
            }
        }
        // The shader manager's texture manager keeps the texture by name for the materials.
        shaders_->GetTextureManager()->CreateTextureFromImage(name, std::move(picture), false, false);
    }

    static ShaderDescriptor Textured(const std::string& texture, bool blended) {
        ShaderDescriptor material;
        material.filtered = false;
        material.alphaBlend = blended;
        material.sourceBlend = 4;
        material.destinationBlend = 5;
        if (!texture.empty()) material.AddTextureStage(texture, false, true);
        return material;
    }

    // A registered coloured quad of width × height at (x, y), textured and tinted.
    Model* Quad(float x, float y, float width, float height, const ShaderDescriptor& material, const Color& tint,
                float depthOffset) {
        Model* model = models_->CreateModel(Model::kVisible | Model::kColoured | Model::kSecondList, 4, 4, &material,
                                            camera_, false, false);
        CorvaneEngine::VertexBuffer& vertices = *model->GetVertexBuffer();
        const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (uint32_t i = 0; i < 4; ++i) {
            vertices.ColoredVertices()[i] = {corners[i][0], corners[i][1], 0, 0, 0, 1, 0, corners[i][0], corners[i][1]};
        }
        vertices.SetDiffuse(tint);
        const uint32_t strip[] = {0, 1, 2, 3};
        model->GetIndexBuffer()->SetData(4, strip);
        model->worldMatrix = Placement(x, y, width, height);
        model->ComputeBoundingBox(model->bounds);
        model->bounds.placement = model->worldMatrix;
        model->bounds.Update(true);
        model->depthOffset = depthOffset;
        return model;
    }

    TestSupport::Picture DrawFrame() {
        renderSystem_->CheckDeviceState();
        cameras_->UpdateScreenSize();
        shaders_->Update();
        models_->BuildRenderLists();
        models_->Render();
        renderSystem_->SwapBuffers();
        return BackBufferPicture(*renderSystem_);
    }

    static uint32_t PixelAt(const TestSupport::Picture& picture, uint32_t x, uint32_t y) {
        return picture.pixels[(kHeight - 1 - y) * picture.width + x] & 0xFFFFFF;
    }

    TestSupport::TempDir folder_;
    std::unique_ptr<PictureTest::InstallFolder> install_;
    ShaderManager* shaders_ = nullptr;
    ModelManager* models_ = nullptr;
};

TEST_F(ModelFrameTest, BlendedTexturedModelsInDepthOrderMatchTheGoldenPicture) {
    // Created top first: only the depth offsets put the backdrop under the others.
    Quad(60, 40, 60, 50, Textured("pictures\\squares", true), {1, 1, 1, 0.5f}, -0.02f);
    Quad(30, 20, 60, 50, Textured("pictures\\stripes", true), {1, 0.5f, 0.5f, 0.75f}, -0.01f);
    Quad(0, 0, 160, 120, Textured("pictures\\squares", false), {0.4f, 0.4f, 0.4f, 1}, 0.0f);

    // A morphing quad, moving right by 40 units a frame, shown halfway between frames 0 and 1.
    Authoring::ModelWriter::WriteTo(folder_.Path() / "models" / "slide.mdl",
                                    Authoring::ModelWriter::MorphQuad(0, 0, 20, 20, 2, 40, 0, 0));
    std::unique_ptr<Model> slide(models_->LoadModel("models\\slide.mdl", Model::kVisible | Model::kColoured, false));
    Model* morph = models_->CreateModelCopy(*slide, camera_, 0);
    morph->SetMaterial(Textured("pictures\\stripes", false));
    morph->GetVertexBuffer()->SetDiffuse({1, 1, 1, 1});
    morph->worldMatrix = CorvaneEngine::MakeTranslationMatrix({10, 90, 0});
    morph->GetAnimationControl().time = 0.5f;
    morph->depthOffset = -0.05f;

    // A quad twice the height of its clip region, cut to the region's box.
    Model* clipped = Quad(100, 0, 50, 40, Textured("", true), {0.2f, 1, 1, 0.8f}, -0.03f);
    CorvaneEngine::ClipRegion region(CorvaneEngine::Transform::FromBox({90, 5, -1}, {140, 25, 1}));
    clipped->SetClipRegion(&region);

    DrawFrame();  // the first frame after the manager's creation draws nothing
    TestSupport::Picture frame = DrawFrame();

    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);
    EXPECT_EQ(PixelAt(frame, 120, 2), PixelAt(frame, 120, 30));  // below and above the clip region: backdrop
    EXPECT_NE(PixelAt(frame, 120, 15), PixelAt(frame, 120, 2));  // inside it
    EXPECT_EQ(PixelAt(frame, 32, 100), PixelAt(frame, 36, 100) ^ 0xFFFFFF ^ 0x3060C0);  // the slide's stripes
    std::filesystem::path golden =
        std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/engine/graphics/data/models_frame_160x120.png";
    std::string problem = TestSupport::CompareWithGolden(golden, frame, 0);
    EXPECT_TRUE(problem.empty()) << problem;
}

// The box's faces are wound so that cull mode 1 keeps the faces looking at the camera: the
// front face shows its texture left to right, the back face (seen through the box when the
// front faces are culled instead) right to left.
TEST_F(ModelFrameTest, TheBoxShowsItsOutwardFacesUnderItsOwnCullMode) {
    std::unique_ptr<Model> box(models_->NewBoxModel({40, 20, -40}, {120, 100, 40}, 0));
    Model* drawn = models_->CreateModelCopy(*box, camera_, 0);
    drawn->ClearFlags(Model::kLit);
    drawn->SetMaterial(Textured("pictures\\stripes", false));
    DrawFrame();
    TestSupport::Picture front = DrawFrame();
    EXPECT_EQ(PixelAt(front, 42, 60), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(front, 118, 60), 0x3060C0u);

    drawn->SetFlags(Model::kCullCounterClockwise);
    TestSupport::Picture back = DrawFrame();
    EXPECT_EQ(PixelAt(back, 42, 60), 0x3060C0u);
    EXPECT_EQ(PixelAt(back, 118, 60), 0xFFFFFFu);
}

}  // namespace
