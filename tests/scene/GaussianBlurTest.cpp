// The blur effect: the frame the window shows, shrunk to 512 × 256 and blurred on request,
// and the stack blur itself against a plain weighted sum.
#include "engine/core/MessageManager.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/gui/GUIWindow.h"
#include "scene/GaussianBlur.h"
#include "tests/scene/LayerEffectsTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using SceneTest::StepWithEffects;
using SceneTools::GaussianBlur;

// The tent of radius r over the colour channels, border pixels repeated: weights r + 1 - |i|
// in each direction, each pass's sum divided by (r + 1)² and rounded down.
void ReferenceBlur(CorvaneEngine::Image& picture, int32_t r) {
    const auto w = static_cast<int32_t>(picture.GetWidth());
    const auto h = static_cast<int32_t>(picture.GetHeight());
    // The weights of one pass add up to this: for r = 1 they are 1 + 2 + 1 = 4 = 2².
    const auto divisor = static_cast<uint32_t>((r + 1) * (r + 1));
    std::vector<uint8_t> pass(picture.GetPixels(), picture.GetPixels() + picture.GetByteSize());
    // Clamping the coordinates is what repeats the border pixels. The index takes rows to be w × 4
    // bytes without padding. A reference is returned so that the same function serves to read
    // "pass" and to write "out".
    auto at = [&](std::vector<uint8_t>& pixels, int32_t x, int32_t y, int32_t c) -> uint8_t& {
        return pixels[(static_cast<size_t>(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)) * 4 + c];
    };
    for (int32_t direction = 0; direction < 2; ++direction) {
        // Results go to a second buffer, because the window of the next pixel still needs the
        // values from before this pass.
        std::vector<uint8_t> out = pass;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                for (int32_t c = 0; c < 3; ++c) {
                    uint32_t sum = 0;
                    for (int32_t i = -r; i <= r; ++i) {
                        const auto weight = static_cast<uint32_t>(r + 1 - std::abs(i));
                        // The sum stays well within 32 bits: at r = 254 a white picture gives 255
                        // × 255² = 16581375.
                        sum += weight * (direction == 0 ? at(pass, x + i, y, c) : at(pass, x, y + i, c));
                    }
                    at(out, x, y, c) = static_cast<uint8_t>(sum / divisor);
                }
                // Alpha isn't averaged. The result is opaque whatever the picture held.
                at(out, x, y, 3) = 255;
            }
        }
        // The vertical pass starts from the bytes the horizontal pass has already rounded down.
        // Rounding once at the end could differ by one, and the test compares bytes exactly.
        pass = out;
    }
    std::copy(pass.begin(), pass.end(), picture.GetPixels());
}

// Fills all four channels, alpha too, with bytes that depend only on the seed and the size, so two
// calls give equal pictures. A failed assertion here leaves only this function; the calling test
// goes on.
void FillPattern(CorvaneEngine::Image& picture, uint32_t width, uint32_t height, uint32_t seed) {
    ASSERT_TRUE(picture.Create(width, height, 32));
    uint32_t state = seed;
    for (int32_t i = 0; i < picture.GetByteSize(); ++i) {
        // The product wraps round at 32 bits, which is well defined for unsigned numbers.
        state = state * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after a short
        // period.
        picture.GetPixels()[i] = static_cast<uint8_t>(state >> 24);
    }
}

TEST(StackBlur, MatchesTheWeightedSumsRoundedDown) {
    struct Case {
        uint32_t width, height;
        int32_t radius;
    };
    // Radius 1 weighs 1, 2, 1; radii beyond the picture repeat its border pixels; 254 is the
    // largest, where the sums come closest to the divider's limit.
    const Case cases[] = {{7, 5, 1}, {16, 9, 3}, {5, 3, 9}, {300, 2, 254}};
    // One buffer serves pictures of different sizes and radii, so StackBlur may not rely on what
    // an earlier call left in it.
    std::vector<uint32_t> scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE("radius " + std::to_string(c.radius));
        CorvaneEngine::Image actual, expected;
        // Both pictures get the same seed and so start out equal, and the radius in it varies the
        // pattern from case to case.
        FillPattern(actual, c.width, c.height, 7u + static_cast<uint32_t>(c.radius));
        FillPattern(expected, c.width, c.height, 7u + static_cast<uint32_t>(c.radius));
        GaussianBlur::StackBlur(actual, c.radius, scratch);
        ReferenceBlur(expected, c.radius);
        EXPECT_TRUE(std::equal(actual.GetPixels(), actual.GetPixels() + actual.GetByteSize(), expected.GetPixels()));
    }

    // Radius 1 on one bright pixel: the weights 1, 2, 1 in each direction over 16.
    CorvaneEngine::Image dot;
    ASSERT_TRUE(dot.Create(3, 3, 32));
    std::fill_n(dot.GetPixels(), dot.GetByteSize(), uint8_t{0});
    // The first channel of the middle pixel. The horizontal pass turns 160 into 40, 80, 40 in its
    // row; the vertical one turns the 80 into 20, 40, 20 and each 40 into 10, 20, 10.
    dot.Row(1)[4] = 160;
    GaussianBlur::StackBlur(dot, 1, scratch);
    const uint8_t expected[3][3] = {{10, 20, 10}, {20, 40, 20}, {10, 20, 10}};
    for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 3; ++x) EXPECT_EQ(dot.Row(y)[x * 4], expected[y][x]) << x << "," << y;
    }
    // The alpha went in as 0, so 255 was set by the blur.
    EXPECT_EQ(dot.Row(0)[3], 255);

    // The largest sums: a white picture stays white at the largest radius.
    CorvaneEngine::Image white;
    ASSERT_TRUE(white.Create(4, 4, 32));
    std::fill_n(white.GetPixels(), white.GetByteSize(), uint8_t{255});
    // The weighted sum is 255 × 65025 and must divide back to exactly 255. A divider that falls
    // short even slightly would give 254.
    GaussianBlur::StackBlur(white, 254, scratch);
    EXPECT_TRUE(
        std::all_of(white.GetPixels(), white.GetPixels() + white.GetByteSize(), [](uint8_t v) { return v == 255; }));
}

// A scene of four coloured quarters behind a blur layer.
constexpr const char* kBlurScene = R"(<room><layers>
    <backdrop shader="scene/checker" position="0 0" size="800 600"/>
    <blur effect="blur" radius="0"/>
  </layers></room>)";

class GaussianBlurTest : public ::testing::Test {
protected:
    // The frame the window shows, red, green, blue, alpha.
    static void ReadShownFrame(CorvaneEngine::Image& frame) {
        EXPECT_TRUE(CorvaneEngine::RenderSystem::Instance()->ReadPresentedFrame(800, 600, frame));
        // The device hands the frame over as blue, green, red. After the swap, byte 0 is red, as
        // in what ReadScreen returns.
        frame.SwapRedBlue();
    }

    SceneTest::SceneWorld world_;
};

TEST_F(GaussianBlurTest, TheDeviceHandsBackTheFrameTheWindowShows) {
    CorvaneEngine::RenderSystem& render = *CorvaneEngine::RenderSystem::Instance();
    CorvaneEngine::Image frame;
    // A refused read leaves the image without pixels.
    EXPECT_FALSE(render.ReadPresentedFrame(800, 600, frame)) << "nothing presented yet";
    EXPECT_FALSE(frame.HasPixels());

    SceneTest::TestScene scene(world_, kBlurScene);
    for (int i = 0; i < 2; ++i) world_.Frame(16, [&] { scene.Step(); });
    // The device answers only for the size of the presented frame; it doesn't scale it to the size
    // asked for.
    EXPECT_FALSE(render.ReadPresentedFrame(400, 300, frame)) << "another size";
    ASSERT_TRUE(render.ReadPresentedFrame(800, 600, frame));
    ASSERT_EQ(frame.GetBits(), 32u);
    // Bottom row first, blue, green, red, opaque: the red quarter lies bottom left.
    EXPECT_EQ(frame.Row(0)[0], 0x20);
    EXPECT_EQ(frame.Row(0)[2], 0xD0);
    EXPECT_EQ(frame.Row(0)[3], 255);
    // Top right: yellow.
    EXPECT_EQ(frame.Row(599)[799 * 4 + 2], 0xE0);

    CorvaneEngine::Image screen;
    render.ReadScreen(screen);
    // The samples sit at the outer corners and on both sides of the middle, where the four colours
    // meet. A frame that is mirrored, upside down or shifted by a pixel would differ. ReadScreen
    // has red first, so bytes 0 and 2 trade places.
    for (uint32_t y : {0u, 299u, 300u, 599u}) {
        for (uint32_t x : {0u, 399u, 400u, 799u}) {
            EXPECT_EQ(frame.Row(y)[x * 4], screen.Row(y)[x * 4 + 2]);
            EXPECT_EQ(frame.Row(y)[x * 4 + 2], screen.Row(y)[x * 4]);
        }
    }

    // The next frame's clear ends what the window shows as far as the device knows.
    auto* backEnd = dynamic_cast<CorvaneEngine::RenderSystem_D3D8*>(&render);
    ASSERT_NE(backEnd, nullptr);
    // The clear goes straight to the device, past the render system, and nothing is presented
    // afterwards, so the clear alone must make the frame unavailable.
    backEnd->GetDevice()->Clear(Platform::kClearTarget, 0xFF000000u, 1.0f, 0);
    EXPECT_FALSE(render.ReadPresentedFrame(800, 600, frame));
    world_.Frame(16, [&] { scene.Step(); });
    EXPECT_TRUE(render.ReadPresentedFrame(800, 600, frame));
}

TEST_F(GaussianBlurTest, ACaptureShowsTheFrameOnceAndTheLayerReportsIt) {
    SceneTest::TestScene scene(world_, kBlurScene);
    GaussianBlur blur(scene.Layer("blur"), nullptr, &scene.variables);
    EXPECT_EQ(blur.GetRadius(), 0);
    // A capture takes a frame already presented, so some have to be drawn before one is requested.
    for (int frame = 0; frame < 2; ++frame) StepWithEffects(world_, scene, {&blur});
    ASSERT_NE(blur.GetPictureWindow(), nullptr);
    EXPECT_EQ(blur.GetPictureWindow()->GetSize().x, 800.0f);
    EXPECT_EQ(blur.GetPictureWindow()->GetSize().y, 600.0f);
    // The window exists from the start, but the layer counts as active only once it holds a
    // capture.
    EXPECT_EQ(scene.variables.GetVariable("_blur_active"), "");
    CorvaneEngine::Image shown;
    ReadShownFrame(shown);
    // Makes sure there is a real scene to capture. With a blank frame the comparisons below would
    // agree without proving anything.
    ASSERT_EQ(shown.Row(0)[0], 0xD0) << "the red quarter is on show";

    scene.variables.SetVariable("_blur_capture", "yes");
    // Text other than "1" works as a request too. The frame was read before this step because from
    // here on the layer's own picture lies over the scene.
    StepWithEffects(world_, scene, {&blur});
    EXPECT_EQ(scene.variables.GetVariable("_blur_capture"), "");
    EXPECT_EQ(scene.variables.GetVariable("_blur_active"), "1");
    CorvaneEngine::Image* texture = blur.GetTextureImage();
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->GetWidth(), 512u);
    ASSERT_EQ(texture->GetHeight(), 256u);
    // Radius 0: the shrunk frame unblurred, blue, green, red in the texture.
    CorvaneEngine::Image expected;
    // Shrinks the frame the same way to get the expected picture. It is red first and the texture
    // blue first, hence the crossed bytes 0 and 2 below.
    expected.ResizeFrom(shown, 512, 256);
    for (uint32_t y : {0u, 127u, 128u, 255u}) {
        for (uint32_t x : {0u, 255u, 256u, 511u}) {
            EXPECT_EQ(texture->Row(y)[x * 4], expected.Row(y)[x * 4 + 2]) << x << "," << y;
            EXPECT_EQ(texture->Row(y)[x * 4 + 1], expected.Row(y)[x * 4 + 1]) << x << "," << y;
            EXPECT_EQ(texture->Row(y)[x * 4 + 2], expected.Row(y)[x * 4]) << x << "," << y;
        }
    }

    // No new request, no new picture: the texture keeps the first capture.
    const std::vector<uint8_t> first(texture->GetPixels(), texture->GetPixels() + texture->GetByteSize());
    // A new radius is taken at once but doesn't blur the picture already on show; that waits for
    // the next capture.
    scene.variables.SetVariable("_blur_radius", "3");
    for (int frame = 0; frame < 2; ++frame) StepWithEffects(world_, scene, {&blur});
    EXPECT_EQ(blur.GetRadius(), 3);
    EXPECT_EQ(scene.variables.GetVariable("_blur_radius"), "");
    EXPECT_TRUE(std::equal(first.begin(), first.end(), texture->GetPixels()));

    scene.Window("blur").SetAlpha(0.0f);
    // Hiding the layer drops its window and empties "_blur_active", so scripts see that no blurred
    // picture is shown.
    StepWithEffects(world_, scene, {&blur});
    EXPECT_EQ(scene.variables.GetVariable("_blur_active"), "");
    EXPECT_EQ(blur.GetPictureWindow(), nullptr);
}

TEST_F(GaussianBlurTest, RadiusTextsFromScripts) {
    struct Case {
        const char* text;
        int32_t radius;
        const char16_t* warning;  // the warning line of this frame, if any
    };
    const Case cases[] = {{"0", 0, nullptr},
                          {"soft", 0, nullptr},
                          {"7px", 7, nullptr},
                          {"254", 254, nullptr},
                          {"-3", -3, nullptr},
                          {"5000", 254, u"\nBlur radius 5000 is too large: 254 is used!"},
                          {"99999999999999999999", 254, u"\nBlur radius 2147483647 is too large: 254 is used!"}};
    // The number at the start of the text counts: "7px" gives 7 and "soft" gives 0. A negative
    // radius is kept as it is. A number too long for 32 bits first stops at 2147483647, which is
    // why the warning names that value, and is then cut to 254.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SceneTest::TestScene scene(world_, kBlurScene);
        GaussianBlur blur(scene.Layer("blur"), nullptr, &scene.variables);
        scene.variables.SetVariable("_blur_radius", c.text);
        StepWithEffects(world_, scene, {&blur});
        EXPECT_EQ(blur.GetRadius(), c.radius);
        std::vector<std::u16string> warnings;
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            if (message.kind == CorvaneEngine::MessageManager::kWarning) warnings.push_back(message.text);
        }
        // Comparing the whole list also shows that a valid text gives no warning and a large one
        // gives just one.
        EXPECT_EQ(warnings,
                  c.warning != nullptr ? std::vector<std::u16string>{c.warning} : std::vector<std::u16string>{});
    }
}

TEST_F(GaussianBlurTest, AHiddenLayerMakesNothingAndACaptureBeforeAnyFrameIsAnError) {
    SceneTest::TestScene scene(world_, kBlurScene);
    GaussianBlur blur(scene.Layer("blur"), nullptr, &scene.variables);
    scene.Window("blur").SetAlpha(0.0f);
    const size_t windows = world_.GUI().GetWindows().Size();
    scene.variables.SetVariable("_blur_capture", "1");
    // Update is called directly, without a frame around it, so nothing has been presented when the
    // request is finally served below.
    blur.Update(false);
    EXPECT_EQ(blur.GetPictureWindow(), nullptr);
    EXPECT_EQ(world_.GUI().GetWindows().Size(), windows);
    EXPECT_EQ(scene.variables.GetVariable("_blur_capture"), "1") << "kept for when the layer shows";

    // Shown before any frame was presented: the request is taken, the error logged, and the
    // transparent picture stays.
    scene.Window("blur").SetAlpha(1.0f);
    blur.Update(false);
    // The failed request is still used up. If it stayed, the error would come again with each
    // update until a frame was there.
    EXPECT_EQ(world_.CountErrors(u"Failed to print image from screen"), 1u);
    EXPECT_EQ(scene.variables.GetVariable("_blur_capture"), "");
    ASSERT_NE(blur.GetTextureImage(), nullptr);
    EXPECT_EQ(blur.GetTextureImage()->Row(100)[100 * 4 + 3], 0);
}

}  // namespace
