// The flashlight effect: an overlay copied into a texture of its own every frame, with the
// alpha under the hole replaced by the hole picture.
#include "engine/graphics/Image.h"
#include "engine/gui/GUIWindow.h"
#include "scene/Flashlight.h"
#include "tests/scene/LayerEffectsTestWorld.h"
#include "tests/scene/SceneTestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using SceneTest::FatalText;
using SceneTest::MovePointer;
using SceneTest::StepWithEffects;
using SceneTools::Flashlight;

// The layer names no radius, so an effect built on it starts with the default one until a script
// sets "_flashlight_radius".
constexpr const char* kHoleScene = R"(<room><layers><dark effect="hole"/></layers></room>)";

// Expects 32-bit pixels: four bytes each, with alpha in the last one.
uint8_t AlphaAt(const CorvaneEngine::Image& texture, uint32_t x, uint32_t y) { return texture.Row(y)[x * 4 + 3]; }

// Counts partly see-through pixels as well as those with alpha 0. A hole pixel at or beyond the
// radius is 255 and so isn't counted.
size_t CountAlphaBelow255(const CorvaneEngine::Image& texture) {
    size_t count = 0;
    for (uint32_t y = 0; y < texture.GetHeight(); ++y) {
        for (uint32_t x = 0; x < texture.GetWidth(); ++x) count += AlphaAt(texture, x, y) != 255 ? 1 : 0;
    }
    return count;
}

class FlashlightTest : public ::testing::Test {
protected:
    SceneTest::SceneWorld world_;
};

// The side of the picture is twice the radius raised to a power of two, so radius 50 needs 100 and
// gets 128. The hole's centre is at pixel (64, 64), half the side.
TEST(FlashlightRoundHole, BytesGrowWithTheSquareOfTheDistance) {
    CorvaneEngine::Image hole;
    Flashlight::MakeRoundHole(50.0f, hole);
    ASSERT_EQ(hole.GetWidth(), 128u);
    ASSERT_EQ(hole.GetHeight(), 128u);
    ASSERT_EQ(hole.GetBits(), 8u);
    struct Case {
        uint32_t x, y;
        uint8_t expected;
    };
    const Case cases[] = {
        {64, 64, 0},     // centre: see-through
        {89, 64, 63},    // 25 away: 0.5² × 255
        {64, 113, 244},  // 49 away: 0.98² × 255
        {99, 99, 244},   // isqrt(35² + 35²) = 49
        {84, 79, 63},    // 20 across and 15 up: 25 away
        {114, 64, 255},  // at the radius
        {0, 0, 255},     // corner
    };
    // Both the distance and the result are rounded down. For (99, 99) the distance is the root of
    // 2450, taken as 49, and (49 / 50)² × 255 = 244.9 gives 244. With the unrounded distance it
    // would be 249.
    for (const Case& c : cases) EXPECT_EQ(hole.Row(c.y)[c.x], c.expected) << c.x << "," << c.y;

    struct Size {
        float radius;
        uint32_t side;
    };
    // Radius 64 needs exactly 128, while 64.5 needs 129 and goes up to 256. Radii below 1,
    // negative ones included, give a single pixel. The same image is passed each time, so a call
    // must replace the size left by the one before.
    for (const Size& s : {Size{0.5f, 1}, Size{-20.0f, 1}, Size{1.0f, 2}, Size{64.0f, 128}, Size{64.5f, 256}}) {
        Flashlight::MakeRoundHole(s.radius, hole);
        EXPECT_EQ(hole.GetWidth(), s.side) << s.radius;
        if (s.side == 1) {
            EXPECT_EQ(hole.Row(0)[0], 255) << "a radius below 1 lets nothing through";
        }
    }
}

TEST_F(FlashlightTest, ScriptsSetTheRadiusAndThePositionOfTheRoundHole) {
    SceneTest::TestScene scene(world_, kHoleScene);
    Flashlight hole(Flashlight::kRoundHole, scene.Layer("dark"), nullptr, &scene.variables);
    // The radius used when neither the layer nor a script has given one.
    EXPECT_EQ(hole.GetRadius(), 127.0f);
    scene.variables.SetVariable("_flashlight_radius", "50");
    scene.variables.SetVariable("_flashlight_position", "400,300");
    StepWithEffects(world_, scene, {&hole});

    EXPECT_EQ(hole.GetHoleImage().GetWidth(), 128u);
    // Update empties a variable once it has taken the value, so a script can tell that the request
    // was served and can set the same text again later.
    EXPECT_EQ(scene.variables.GetVariable("_flashlight_radius"), "");
    EXPECT_EQ(scene.variables.GetVariable("_flashlight_position"), "");
    CorvaneEngine::Image* texture = hole.GetTextureImage();
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->GetWidth(), 1024u);  // the 800 × 600 GUI raised to powers of two
    ASSERT_EQ(texture->GetHeight(), 1024u);
    // The hole's centre pixel lands on the position itself. With radius 50, a pixel 25 away has 63
    // and one 49 away has 244, while the one 50 away is already outside and keeps the overlay's
    // 255.
    EXPECT_EQ(AlphaAt(*texture, 400, 300), 0);
    EXPECT_EQ(AlphaAt(*texture, 425, 300), 63);
    EXPECT_EQ(AlphaAt(*texture, 400, 349), 244);
    EXPECT_EQ(AlphaAt(*texture, 400, 350), 255);
    EXPECT_EQ(AlphaAt(*texture, 0, 0), 255);
    EXPECT_EQ(texture->Row(300)[400 * 4], 0) << "black overlay";

    // The same radius again changes nothing; the hole stays where it was put.
    scene.variables.SetVariable("_flashlight_radius", "50");
    // The image pointer fetched above is read again after this step and the next, so these checks
    // rely on the overlay keeping the same texture image between updates.
    StepWithEffects(world_, scene, {&hole});
    EXPECT_EQ(scene.variables.GetVariable("_flashlight_radius"), "");
    EXPECT_EQ(hole.GetHoleImage().GetWidth(), 128u);
    EXPECT_EQ(AlphaAt(*texture, 425, 300), 63);

    // Only the radius is sent, so the hole must keep its position. The picture grows to 256, and
    // the values spread out: 50 away is now half the radius, giving 63, and 25 away gives 0.25² ×
    // 255 = 15.9, stored as 15.
    scene.variables.SetVariable("_flashlight_radius", "100");
    StepWithEffects(world_, scene, {&hole});
    EXPECT_EQ(hole.GetHoleImage().GetWidth(), 256u);
    EXPECT_EQ(AlphaAt(*texture, 450, 300), 63);
    EXPECT_EQ(AlphaAt(*texture, 425, 300), 15);
}

TEST_F(FlashlightTest, HolesAreCutToTheOverlay) {
    struct Case {
        const char* position;
        const char* radius;
        size_t seeThrough;  // pixels whose alpha is below 255
    };
    // A hole of radius 4 (8 × 8 picture) lets 45 pixels through: those closer than 4.
    const Case cases[] = {
        {"400,300", "4", 45},   {"0,0", "4", 15},  // a quarter at the corner: 0 <= dx, dy < 4
        {"1022 1022", "4", 24},                    // the far corner of the 1024 × 1024 overlay: dx, dy < 2
        {"5000,-5000", "4", 0},                    // wholly outside
        {"1e30,1e30", "4", 0},                     // far outside, not wrapped round
        {"400,300", "0.5", 0},                     // a radius below 1: one opaque pixel
        {"400", "4", 26},                          // a missing y is 0: the upper half of the hole
    };
    // The counts follow from dx² + dy² < 16. Columns -3 to 3 of a whole hole hold 5, 7, 7, 7, 7, 7
    // and 5 pixels, 45 in all. At corner (0, 0) columns 0 to 3 keep 4, 4, 4 and 3, which is 15. At
    // (1022, 1022) columns -3 to 1 keep 4, 5, 5, 5 and 5, which is 24. With y = 0 the columns keep
    // 3, 4, 4, 4, 4, 4 and 3, which is 26.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.position) + " r " + c.radius);
        SceneTest::TestScene scene(world_, kHoleScene);
        Flashlight hole(Flashlight::kRoundHole, scene.Layer("dark"), nullptr, &scene.variables);
        scene.variables.SetVariable("_flashlight_radius", c.radius);
        scene.variables.SetVariable("_flashlight_position", c.position);
        StepWithEffects(world_, scene, {&hole});
        // The overlay has its texture even when the hole lies wholly outside it.
        ASSERT_NE(hole.GetTextureImage(), nullptr);
        EXPECT_EQ(CountAlphaBelow255(*hole.GetTextureImage()), c.seeThrough);
    }
}

TEST_F(FlashlightTest, TwoNightLayersInTwoScenesKeepTheirOwnTextures) {
    // Alpha is 0 in all 16 pixels, so the number of see-through pixels in a texture tells how many
    // holes of this picture it holds.
    world_.WritePicture("data/night/hole.png", {4, 4, std::vector<uint32_t>(16, 0x00000000u)});
    const std::string xml = R"(<room><layers><dark effect="night" hole_image="data\night\hole.png"/></layers></room>)";
    // Both scenes come from the same text, so their layers share a name and a hole picture.
    // Texture names built from those alone would clash.
    SceneTest::TestScene first(world_, xml);
    SceneTest::TestScene second(world_, xml);
    Flashlight one(Flashlight::kNight, first.Layer("dark"), nullptr, &first.variables);
    Flashlight two(Flashlight::kNight, second.Layer("dark"), nullptr, &second.variables);
    MovePointer(world_, 200, 100);
    StepWithEffects(world_, first, {&one});
    StepWithEffects(world_, second, {&two});
    // The second layer is hidden only after it has drawn once, so the next step has a window and a
    // texture to give up.
    second.Window("dark").SetAlpha(0.0f);
    MovePointer(world_, 600, 500);
    StepWithEffects(world_, first, {&one});
    StepWithEffects(world_, second, {&two});

    EXPECT_NE(one.GetTextureName(), two.GetTextureName());
    ASSERT_NE(one.GetTextureImage(), nullptr);
    EXPECT_EQ(two.GetTextureImage(), nullptr) << "the hidden layer gave up its window";
    EXPECT_EQ(two.GetOverlayWindow(), nullptr);
    const CorvaneEngine::Image& texture = *one.GetTextureImage();
    // Exactly one 4 × 4 hole: neither the hole of the earlier pointer position nor one from the
    // other scene is left in it.
    EXPECT_EQ(CountAlphaBelow255(texture), 16u);
    EXPECT_EQ(AlphaAt(texture, 600, 500), 0);
    // This pixel was also under this layer's own hole in the first step, so 255 shows that the
    // overlay is restored before the new hole is cut.
    EXPECT_EQ(AlphaAt(texture, 200, 100), 255) << "the other scene's hole is not in this texture";

    second.Window("dark").SetAlpha(1.0f);
    // Fading in again brings back a texture without a new Flashlight object, and it is still not
    // the one the first scene uses.
    StepWithEffects(world_, second, {&two});
    ASSERT_NE(two.GetTextureImage(), nullptr);
    EXPECT_NE(two.GetTextureImage(), one.GetTextureImage());
}

TEST_F(FlashlightTest, TheBackImageShowsThroughItsOwnTexture) {
    // A 32-bit back picture of 4 × 2: red, and its hole of 2 × 2 fully see-through (a 32-bit
    // hole picture gives its alpha).
    world_.WritePicture("data/eye/back.png", {4, 2, std::vector<uint32_t>(8, 0xC0FF0000u)});
    world_.WritePicture("data/eye/hole.png", {2, 2, std::vector<uint32_t>(4, 0x00000000u)});
    SceneTest::TestScene scene(world_, R"(<room><layers><dark effect="orpheuseye" back_image="data\eye\back.png"
        hole_image="data\eye\hole.png"/></layers></room>)");
    Flashlight light(Flashlight::kBackImage, scene.Layer("dark"), nullptr, &scene.variables);
    // The centre of a 2 × 2 hole is its pixel (1, 1), so with the pointer at (1, 1) the hole
    // starts at column 0, row 0 and fits the picture exactly.
    MovePointer(world_, 1, 1);
    StepWithEffects(world_, scene, {&light});

    // The hole is cut into a copy under a name of its own, not into a texture that goes by the
    // file's name.
    EXPECT_NE(light.GetTextureName(), "data\\eye\\back.png");
    ASSERT_NE(light.GetTextureImage(), nullptr);
    const CorvaneEngine::Image& texture = *light.GetTextureImage();
    ASSERT_EQ(texture.GetWidth(), 4u);
    // Blue, green, red, alpha in the texture; the hole covers columns 0-1 of rows 0-1.
    EXPECT_EQ(texture.Row(0)[0], 0);
    EXPECT_EQ(texture.Row(0)[2], 255);
    EXPECT_EQ(AlphaAt(texture, 0, 0), 0);
    EXPECT_EQ(AlphaAt(texture, 1, 1), 0);
    // Outside the hole the back picture keeps its own alpha; it isn't made opaque.
    EXPECT_EQ(AlphaAt(texture, 2, 0), 0xC0);
    // In this mode the overlay window takes its width from the back picture, not from the GUI.
    EXPECT_EQ(light.GetOverlayWindow()->GetSize().x, 4.0f);
}

TEST_F(FlashlightTest, MissingOrUnfitPicturesAreFatal) {
    world_.WritePicture("data/eye/hole.png", {2, 2, std::vector<uint32_t>(4, 0x00000000u)});
    CorvaneEngine::Image flat;  // 24 bits
    // A file that exists and can be read, but has no alpha channel, which a back picture needs.
    ASSERT_TRUE(flat.Create(4, 4, 24));
    flat.Fill(1.0f, 0.0f, 0.0f, 1.0f);
    std::vector<uint8_t> bmp;
    flat.EncodeBMP(bmp);
    // The length is passed on because a BMP contains zero bytes, at which a plain C string would
    // end.
    Authoring::WriteFile(world_.Install() / "data/eye/flat.bmp",
                         std::string_view(reinterpret_cast<const char*>(bmp.data()), bmp.size()));
    struct Case {
        const char* effect;
        int32_t mode;
        const char* attributes;
        const char16_t* fatal;
    };
    // The hole picture exists in both back image cases, so only the back image can cause the
    // failure. A 24-bit back picture ends with the same text as a missing one, and so does a hole
    // attribute that is absent compared with one naming no file.
    const Case cases[] = {
        {"orpheuseye", Flashlight::kBackImage, R"(hole_image="data\eye\hole.png")",
         u"Flashlight back image not found!"},
        {"orpheuseye", Flashlight::kBackImage, R"(back_image="data\eye\flat.bmp" hole_image="data\eye\hole.png")",
         u"Flashlight back image not found!"},
        {"night", Flashlight::kNight, R"(hole_image="data\eye\none.png")", u"Flashlight hole image not found!"},
        {"night", Flashlight::kNight, "", u"Flashlight hole image not found!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        SceneTest::TestScene scene(world_, std::string(R"(<room><layers><dark effect=")") + c.effect + "\" " +
                                               c.attributes + "/></layers></room>");
        // Built outside FatalText: the constructor accepts these attributes, and the pictures are
        // first missed in Update.
        Flashlight light(c.mode, scene.Layer("dark"), nullptr, &scene.variables);
        EXPECT_EQ(FatalText([&] { light.Update(false); }), c.fatal);
        EXPECT_EQ(light.GetOverlayWindow(), nullptr);
    }
}

}  // namespace
