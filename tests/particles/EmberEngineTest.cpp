// The kit on the engine: its device, textures and vertex buffers over the render system,
// and frames of effects drawn on the software device with a seeded generator, compared
// with reviewed golden pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "authoring/EmberWriter.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/SoftwareGraphicsDevice.h"
#include "engine/graphics/Vertex.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/GUIWindow.h"
#include "particles/CEmberFile.h"
#include "particles/CEmberParticleEmitter.h"
#include "particles/CEmberRandom.h"
#include "particles/CVertexBuffer2Adaptor.h"
#include "particles/EmberDevice.h"
#include "particles/EmberTexture.h"
#include "particles/EmberVertexBuffer.h"
#include "tests/engine/gui/GUITestSupport.h"
#include "tests/particles/EmberPictures.h"
#include "tests/particles/EmberTestSupport.h"
#include "tests/support/GoldenImage.h"

namespace {

namespace fs = std::filesystem;
using namespace EmberTest;
using namespace Authoring;
using SceneTools::EmberDevice;
using SceneTools::EmberTexture;
using SceneTools::EmberVertexBuffer;

const fs::path kGoldenFolder = fs::path(CORVANE_SOURCE_DIR) / "tests/particles/data";
constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;

// Four colours, one per quarter: red top left, green top right, blue bottom left, white
// bottom right.
std::string Quarters() {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
            pixels.push_back(colours[(y / 2) * 2 + x / 2]);
        }
    }
    return Tga(4, 4, pixels);
}

// One effect drawn by the engine: its own device, library, file and emitter, with the
// device's model drawing the emitter.
struct EngineEffect {
    EngineEffect(const EmberDocument& document, const std::string& name)
        : device(nullptr), library(NewParticleLibrary(kEmberSdkVersion, 0)) {
        library->Init(&device, nullptr);
        MemoryStream stream(EmberWriter::Write(document));
        file.reset(library->LoadEmberFile(&stream));
        file->CreateTextures();
        emitter.reset(file->CreateEmitter(name.c_str()));
        device.CreateModel(
            [](CorvaneEngine::Model&, void* context) { static_cast<IEmberParticleEmitter*>(context)->Render(); },
            emitter.get());
    }
    ~EngineEffect() {
        emitter.reset();
        file->DestroyTextures();
        file.reset();
    }
    // GUI position (x, y up) as the kit sees it.
    void Step(float time, float x, float y) {
        emitter->Move(time, 0.02f);
        emitter->Prepare(time, 0.02f, x, -y, 0.0f, true);
    }

    EmberDevice device;
    LibraryPtr library;
    std::unique_ptr<IEmberFile> file;
    std::unique_ptr<IEmberParticleEmitter> emitter;
};

class EmberEngineTest : public GUITest::GUIFixture {
protected:
    EmberEngineTest() : GUIFixture("320x240x32") {}
    void SetUp() override {
        GUIFixture::SetUp();
        gui_->SetVirtualResolution(float(kWidth), float(kHeight));
        CEmberRandom::Instance().ResetForTesting(99);
    }

    static TestSupport::Picture BackBuffer() {
        auto* renderSystem = static_cast<CorvaneEngine::RenderSystem_D3D8*>(CorvaneEngine::RenderSystem::Instance());
        auto* device = dynamic_cast<CorvaneEngine::SoftwareGraphicsDevice*>(renderSystem->GetDevice());
        const uint32_t width = device->Device().BackBufferWidth();
        const uint32_t height = device->Device().BackBufferHeight();
        const uint32_t* pixels = device->Device().BackBufferPixels();
        TestSupport::Picture picture{width, height, {}};
        for (uint32_t i = 0; i < width * height; ++i) picture.pixels.push_back(0xFF000000u | pixels[i]);
        return picture;
    }
};

TEST_F(EmberEngineTest, TexturesArePaddedToPowersOfTwoAndRefuseHugeSides) {
    EXPECT_EQ(EmberTexture::PaddedSide(100), 128u);
    EXPECT_EQ(EmberTexture::PaddedSide(30), 32u);
    EXPECT_EQ(EmberTexture::PaddedSide(1), 1u);
    EXPECT_EQ(EmberTexture::PaddedSide(0x8000), 0x8000u);

    EmberDevice device(nullptr);
    std::vector<uint8_t> pixels(100 * 30 * 4, 0xFF);
    CBitmap bitmap;
    bitmap.pixels = pixels.data();
    bitmap.width = 100;
    bitmap.height = 30;
    ITexture* texture = nullptr;
    ASSERT_EQ(device.CreateTexture(&texture, &bitmap, 0), 0);
    EXPECT_EQ(device.GetCurrentTexture(), texture);
    const CorvaneEngine::Shader& shader = *static_cast<EmberTexture*>(texture)->GetShader();
    EXPECT_TRUE(shader.alphaBlend);
    delete texture;

    for (const auto& [width, height] :
         {std::pair{0x8001, 1}, std::pair{1, 0x8001}, std::pair{0, 4}, std::pair{4, -1}}) {
        bitmap.width = width;
        bitmap.height = height;
        texture = nullptr;
        EXPECT_EQ(device.CreateTexture(&texture, &bitmap, 0), -1) << width << " x " << height;
        EXPECT_EQ(texture, nullptr);
    }
}

TEST_F(EmberEngineTest, BlendCodesOutsideTheEnumerationBecomeZero) {
    EmberDevice device(nullptr);
    device.SetBlendFunc(11, 5);
    EXPECT_EQ(device.GetSourceBlend(), 0);
    EXPECT_EQ(device.GetDestinationBlend(), 5);
    device.SetBlendFunc(1, 0);
    EXPECT_EQ(device.GetSourceBlend(), 1);
    EXPECT_EQ(device.GetDestinationBlend(), 0);
}

// The effect's model follows its window and its base through every change, and whatever
// else set its matrix or box is put right on the next update.
TEST_F(EmberEngineTest, TheModelIsPlacedAgainWheneverItsPlacementChanged) {
    using CorvaneEngine::Matrix4;
    using CorvaneEngine::Vector3;
    CorvaneEngine::GUIWindow* window = gui_->CreateWindow(gui_->GetRootWindow());
    window->SetPosition({40.0f, 30.0f});
    EmberDevice device(window);
    device.CreateModel([](CorvaneEngine::Model&, void*) {}, nullptr);
    CorvaneEngine::Model& model = *device.GetModel();
    // The world box of the unit quad placed at (x, y) and scaled by `scale`.
    const auto expectPlaced = [&](float x, float y, float scale, const char* step) {
        SCOPED_TRACE(step);
        EXPECT_FLOAT_EQ(model.worldMatrix.m[3], x);
        EXPECT_FLOAT_EQ(model.worldMatrix.m[7], y);
        EXPECT_FLOAT_EQ(model.bounds.placement.m[3], x);
        EXPECT_FLOAT_EQ(model.bounds.worldMin.x, x);
        EXPECT_FLOAT_EQ(model.bounds.worldMin.y, y);
        EXPECT_FLOAT_EQ(model.bounds.worldMax.x, x + scale);
        EXPECT_FLOAT_EQ(model.bounds.worldMax.y, y + scale);
    };
    device.UpdateModelTransform(true);
    expectPlaced(40.0f, 30.0f, 1.0f, "first update");
    device.UpdateModelTransform(true);
    expectPlaced(40.0f, 30.0f, 1.0f, "nothing changed");
    window->SetPosition({90.0f, 70.0f});
    device.UpdateModelTransform(true);
    expectPlaced(90.0f, 70.0f, 1.0f, "window moved");
    device.UpdateModelTransform(false);
    expectPlaced(0.0f, 0.0f, 1.0f, "movement no longer offset");
    Matrix4 base;
    base.m[0] = base.m[5] = 4.0f;
    model.ownerMatrix = base;
    device.UpdateModelTransform(false);
    expectPlaced(0.0f, 0.0f, 4.0f, "base scaled");
    model.worldMatrix = Matrix4{};
    model.worldMatrix.m[3] = 500.0f;
    device.UpdateModelTransform(false);
    expectPlaced(0.0f, 0.0f, 4.0f, "matrix set elsewhere");
    model.bounds.worldMax = Vector3{1000.0f, 1000.0f, 0.0f};
    device.UpdateModelTransform(false);
    expectPlaced(0.0f, 0.0f, 4.0f, "box set elsewhere");
}

TEST_F(EmberEngineTest, VerticesBecomeEngineQuadsWithTheWindowAlpha) {
    EmberVertexBuffer buffer(8, 28, 0x1000D);
    struct Kit {
        float x, y, z, rhw;
        uint32_t color;
        float u, v;
    } quad[4] = {{1, 2, 9, 1, 0x80102030u, 0, 0},
                 {3, 2, 9, 1, 0x80102030u, 1, 0},
                 {3, 4, 9, 1, 0x80102030u, 1, 1},
                 {1, 4, 9, 1, 0x80102030u, 0, 1}};
    std::memcpy(static_cast<unsigned char*>(buffer.GetData()) + sizeof(quad), quad, sizeof(quad));
    buffer.ConvertVertices(1, 1, 0.5f);
    const auto* out = reinterpret_cast<const CorvaneEngine::ColoredVertex*>(buffer.GetEngineVertices()->GetData()) + 4;
    const int fromKit[4] = {0, 3, 1, 2};  // engine vertex i comes from kit corner fromKit[i]
    for (int i = 0; i < 4; ++i) {
        const Kit& kit = quad[fromKit[i]];
        EXPECT_EQ(out[i].x, kit.x) << i;
        EXPECT_EQ(out[i].y, -kit.y) << i;
        EXPECT_EQ(out[i].z, 0.0f) << i;
        EXPECT_EQ(out[i].u, kit.u) << i;
        EXPECT_EQ(out[i].v, kit.v) << i;
        EXPECT_EQ(out[i].color, 0x40102030u) << i;
    }
    EXPECT_EQ(buffer.GetEngineIndices()->GetIndex(6), 4u);
    EXPECT_EQ(buffer.GetEngineIndices()->GetIndex(11), 7u);
}

// Quads whose alpha comes out 0 (their own, or after the window's alpha) are left out when
// asked, the rest closing up in order from the first quad; otherwise every quad is written.
TEST_F(EmberEngineTest, TransparentQuadsAreLeftOutWhenAsked) {
    struct Case {
        const char* name;
        float windowAlpha;
        bool skip;
        std::vector<uint32_t> alphas;  // the engine alpha of each quad written, in order
    };
    // Kit quads 1..4 with corner alphas: opaque, all 0, one corner 2, all 1.
    const uint32_t kitAlphas[4][4] = {{255, 255, 255, 255}, {0, 0, 0, 0}, {0, 0, 2, 0}, {1, 1, 1, 1}};
    const Case cases[] = {
        {"kept all", 1.0f, false, {255, 0, 0, 1}},
        {"left out the transparent one", 1.0f, true, {255, 0, 1}},
        {"window alpha 0.5 turns 1 into 0", 0.5f, true, {127, 0}},
        {"window alpha 0 leaves nothing", 0.0f, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmberVertexBuffer buffer(24, 28, 0x1000D);
        struct Kit {
            float x, y, z, rhw;
            uint32_t color;
            float u, v;
        };
        for (int quad = 0; quad < 4; ++quad) {
            for (int corner = 0; corner < 4; ++corner) {
                const Kit kit{float(quad * 10 + corner), 0, 0, 1, kitAlphas[quad][corner] << 24 | 0x102030u, 0, 0};
                std::memcpy(static_cast<unsigned char*>(buffer.GetData()) + ((quad + 1) * 4 + corner) * sizeof(Kit),
                            &kit, sizeof(Kit));
            }
        }
        const int written = buffer.ConvertVertices(1, 4, c.windowAlpha, c.skip);
        const auto* out =
            reinterpret_cast<const CorvaneEngine::ColoredVertex*>(buffer.GetEngineVertices()->GetData()) + 4;
        std::vector<uint32_t> alphas;
        std::vector<float> firstX;
        for (int quad = 0; quad < written; ++quad) {
            alphas.push_back(out[quad * 4].color >> 24);
            firstX.push_back(out[quad * 4].x);
        }
        if (!c.skip) {
            EXPECT_EQ(written, 4);
            EXPECT_EQ(alphas, c.alphas);
            continue;
        }
        // Which quads stayed: the alphas above name them by their top-left corner.
        EXPECT_EQ(alphas, c.alphas);
        const std::vector<float> expectedX = c.windowAlpha == 1.0f   ? std::vector<float>{0, 20, 30}
                                             : c.windowAlpha == 0.5f ? std::vector<float>{0, 20}
                                                                     : std::vector<float>{};
        EXPECT_EQ(firstX, expectedX);
    }
}

// Additive glowing dots with a layer of tinted dots over them that draws its newest
// particle first, so the oldest ends on top.
TEST_F(EmberEngineTest, AdditiveAndNewestFirstTintedFrame) {
    EmberDocument document;
    document.shapes.push_back(EmberShape{1, "dot", false, "", {{Dot(), 24, 24}}});
    EmberEmitter glow = Grid("glow", 4, 3, 180, 100);
    glow.layers[0].gradient.keys = {{0.0f, 1.0f, 0.55f, 0.2f, 0.8f}};
    EmberEmitter tinted = Grid("tinted", 3, 1, 120, 0);
    tinted.curves[9] = Constant(1.0f);
    tinted.tint[0] = 0.2f, tinted.tint[1] = 0.6f, tinted.tint[2] = 1.0f, tinted.tint[3] = 0.9f;
    tinted.layers[0].additive = false;
    tinted.layers[0].newestFirst = true;
    tinted.layers[0].curves[7] = Constant(1.6f);
    document.emitters = {glow, tinted};

    EngineEffect glowing(document, "glow");
    EngineEffect tinting(document, "tinted");
    glowing.Step(0.0f, 160.0f, 130.0f);
    tinting.Step(0.0f, 160.0f, 110.0f);
    RunFrame();
    RunFrame();  // the first frame after a mode set is skipped
    const std::string mismatch =
        TestSupport::CompareWithGolden(kGoldenFolder / "ember_additive_tinted.png", BackBuffer(), 2);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

// A picture of four coloured quarters on quads turned by different angles: the picture's
// top-left texel (red) is at each quad's top-left corner before turning.
TEST_F(EmberEngineTest, PictureTopLeftTexelAtTheQuadTopLeft) {
    EmberDocument document;
    document.shapes.push_back(EmberShape{1, "quarters", false, "", {{Quarters(), 20, 20}}});
    EmberEmitter quads = Grid("quads", 3, 1, 200, 0);
    document.emitters = {quads};
    EngineEffect effect(document, "quads");
    effect.Step(0.0f, 160.0f, 120.0f);
    RunFrame();
    RunFrame();  // the first frame after a mode set is skipped
    const TestSupport::Picture frame = BackBuffer();
    // Every quad is 40 × 40 around its particle; its top-left quarter shows red.
    for (const int centre : {60, 160, 260}) {
        const uint32_t topLeft = frame.pixels[size_t(120 - 10) * frame.width + size_t(centre - 10)];
        EXPECT_EQ(topLeft & 0xFFFFFF, 0xFF0000u) << centre;
        const uint32_t bottomRight = frame.pixels[size_t(120 + 10) * frame.width + size_t(centre + 10)];
        EXPECT_EQ(bottomRight & 0xFFFFFF, 0xFFFFFFu) << centre;
    }
    const std::string mismatch = TestSupport::CompareWithGolden(kGoldenFolder / "ember_picture_corners.png", frame, 2);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

}  // namespace
