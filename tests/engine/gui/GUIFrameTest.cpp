// A frame of the GUI drawn by the engine on the software device, in full screen on a desktop
// of another shape, with the mouse moved and pressed through the system window: nested
// windows fading, a textured button hovered and then pressed, a scroll area clipping its
// content, and the black bars above and below the game.
#include "engine/core/Config.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/SoftwareGraphicsDevice.h"
#include "tests/engine/gui/GUITestSupport.h"
#include "tests/support/GoldenImage.h"

#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using CorvaneEngine::Color;
using CorvaneEngine::GUIWindow;
using GUITest::Vector2;

const fs::path kGolden = fs::path(CORVANE_SOURCE_DIR) / "tests/engine/gui/data/gui_frame_512x384.png";

// Four 64 × 64 cells, two by two, from the top left: normal (grey), hovered (gold), pressed
// (red), unused.
TestSupport::Picture ButtonCells() {
    const uint32_t fills[4] = {0xFF8C8C96u, 0xFFE6B432u, 0xFFC83232u, 0xFF000000u};
    TestSupport::Picture picture{128, 128, {}};
    for (uint32_t y = 0; y < 128; ++y) {
        for (uint32_t x = 0; x < 128; ++x) {
            const uint32_t cx = x % 64;
            const uint32_t cy = y % 64;
            const bool rim = cx < 6 || cx >= 58 || cy < 6 || cy >= 58;
            picture.pixels.push_back(rim ? 0xFF202020u : fills[(y / 64) * 2 + x / 64]);
        }
    }
    return picture;
}

// Half the back buffer (1024 × 768 on the test display), each pixel the mean of four.
TestSupport::Picture HalfBackBuffer() {
    auto* renderSystem = static_cast<CorvaneEngine::RenderSystem_D3D8*>(CorvaneEngine::RenderSystem::Instance());
    auto* device = dynamic_cast<CorvaneEngine::SoftwareGraphicsDevice*>(renderSystem->GetDevice());
    const uint32_t width = device->Device().BackBufferWidth();
    const uint32_t height = device->Device().BackBufferHeight();
    const uint32_t* pixels = device->Device().BackBufferPixels();
    TestSupport::Picture half{width / 2, height / 2, {}};
    for (uint32_t y = 0; y < half.height; ++y) {
        for (uint32_t x = 0; x < half.width; ++x) {
            uint32_t sum[3] = {0, 0, 0};
            for (uint32_t d = 0; d < 4; ++d) {
                const uint32_t pixel = pixels[(2 * y + d / 2) * width + 2 * x + d % 2];
                for (int c = 0; c < 3; ++c) sum[c] += (pixel >> (16 - 8 * c)) & 0xFF;
            }
            half.pixels.push_back(0xFF000000u | ((sum[0] + 2) / 4) << 16 | ((sum[1] + 2) / 4) << 8 |
                                  ((sum[2] + 2) / 4));
        }
    }
    return half;
}

class GUIFrameTest : public GUITest::GUIFixture {
protected:
    GUIFrameTest() : GUIFixture("1024x576x32") {}

    void SetUp() override {
        std::FILE* ini = std::fopen((world_.Root() / "Engine Test.ini").c_str(), "wb");
        std::fputs("v_fullscreen 1\r\n", ini);
        std::fclose(ini);
        fs::create_directories(world_.InstallFolder() / "data" / "gui");
        ASSERT_TRUE(TestSupport::SavePng(world_.InstallFolder() / "data" / "gui" / "button.png", ButtonCells()));
        GUIFixture::SetUp();
        world_.Clock().SetAutoStep(1);
        gui_->SetVirtualResolution(1024, 576);
    }

    GUIWindow* Quad(Vector2 position, Vector2 size, GUIWindow* parent, Color color) {
        GUIWindow* window = gui_->CreateImageWindow(position, size, nullptr, &plain_, parent);
        window->SetColor(color);
        return window;
    }

    CorvaneEngine::ShaderDescriptor plain_;
};

TEST_F(GUIFrameTest, WindowsButtonScrollAreaAndBordersOnTheSoftwareDevice) {
    auto [desktopWidth, desktopHeight] = CorvaneEngine::Window::Instance()->GetDesktopSize();
    if (desktopWidth != 1024 || desktopHeight != 768) GTEST_SKIP() << "the test display is not 1024 x 768";

    // A backdrop over the whole screen, past the game area, behind everything.
    Quad({-200, -200}, {1424, 976}, gui_->GetBackLayerWindow(), {0.55f, 0.65f, 0.75f, 1.0f});

    // Nested windows fading: each child's alpha is its own times its parent's.
    GUIWindow* outer = Quad({60, 260}, {320, 240}, gui_->GetMiddleLayerWindow(), {0.9f, 0.5f, 0.1f, 1.0f});
    GUIWindow* inner = Quad({40, 40}, {200, 140}, outer, {0.1f, 0.6f, 0.2f, 1.0f});
    GUIWindow* core = Quad({30, 30}, {80, 60}, inner, {0.1f, 0.2f, 0.9f, 1.0f});
    outer->SetAlpha(0.8f);
    inner->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(core->GetEffectiveAlpha(), 0.4f);

    // A textured button whose frame shows its state.
    CorvaneEngine::ShaderDescriptor cells;
    cells.AddTileGridStage(2, 2, "data\\gui\\button", 3, 0.0f, false, true);
    CorvaneEngine::GUIButton* button = gui_->CreateButton({460, 300}, {128, 128}, nullptr, &cells);
    button->SetParent(gui_->GetMiddleLayerWindow());

    // A scroll area 200 × 240 whose content, three stripes 600 high, starts top-aligned.
    CorvaneEngine::GUIScrollArea* area = gui_->CreateScrollArea({700, 120}, {200, 240}, nullptr, &plain_);
    area->SetParent(gui_->GetMiddleLayerWindow());
    area->SetColor({0.15f, 0.15f, 0.2f, 1.0f});
    GUIWindow* content = gui_->CreateWindow(area);
    content->SetSize({160, 600});
    const Color stripes[3] = {{0.9f, 0.9f, 0.2f, 1.0f}, {0.2f, 0.8f, 0.9f, 1.0f}, {0.9f, 0.3f, 0.7f, 1.0f}};
    for (int i = 0; i < 3; ++i) Quad({20, 200.0f * i}, {160, 200}, content, stripes[i]);
    area->contentWindow = content;
    area->FitContentWindow();

    // The screen is 768 high and the game 576: GUI y = 672 - client y, x = client x.
    auto injector = TestSupport::InjectorForEngineWindow();
    injector.MouseMotion(520, 300);  // GUI (520, 372), over the button
    RunFrame();
    RunFrame();
    EXPECT_TRUE(button->hover);
    EXPECT_EQ(button->GetVisualState(), CorvaneEngine::GUIButton::kHovered);
    injector.MouseButton(SDL_BUTTON_LEFT, true, 520, 300);
    for (int frame = 0; frame < 3; ++frame) RunFrame();
    EXPECT_EQ(button->GetVisualState(), CorvaneEngine::GUIButton::kPressed);
    EXPECT_TRUE(gui_->GetBorderBar(0)->IsEffectivelyVisible());
    EXPECT_FLOAT_EQ(content->GetPosition().y, -360.0f);

    const std::string mismatch = TestSupport::CompareWithGolden(kGolden, HalfBackBuffer(), 2);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

}  // namespace
