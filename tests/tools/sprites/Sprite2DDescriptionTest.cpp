// Sprites read from XML descriptions: what each attribute puts into the description, and
// what the attributes that act on the built control do.
#include "engine/core/FatalError.h"
#include "engine/graphics/ClipRegion.h"
#include "engine/graphics/Shader.h"
#include "tests/tools/sprites/SpriteTestSupport.h"

namespace SpriteTest {
namespace {

using GameTools::SpriteDescription;

class Sprite2DDescriptionTest : public SpriteFixture {};

TEST_F(Sprite2DDescriptionTest, AttributesFillTheDescription) {
    struct Case {
        const char* xml;
        int32_t type;
        const char* clickSound;
        int32_t quarterTurns;
        Vector2 scale;
        // mirrorU is compared with flipVertical and mirrorV with flipHorizontal. The letter v in
        // "flip_uv" sets the first of them and h the second.
        bool mirrorU, mirrorV;
    };
    // The first two cases differ only in one capital letter. "Button" is not recognised and gives
    // a window, yet its click sound is read, because what counts for the sounds is that a type is
    // given at all.
    const Case cases[] = {
        {R"(<s type="Button" button_click_sound="tick"/>)",
         SpriteDescription::kWindow,
         "tick",
         0,
         {1, 1},
         false,
         false},
        {R"(<s type="button" button_click_sound="tick"/>)",
         SpriteDescription::kButton,
         "tick",
         0,
         {1, 1},
         false,
         false},
        // Without "type" the sound attributes are not read.
        {R"(<s button_click_sound="tick"/>)",
         SpriteDescription::kWindow,
         "gui_default_button_click",
         0,
         {1, 1},
         false,
         false},
        {R"(<s type="edit_box" rotate_uv="5"/>)",
         SpriteDescription::kEditBox,
         "gui_default_button_click",
         0,
         {1, 1},
         false,
         false},
        {R"(<s rotate_uv="-3" scale="2"/>)",
         SpriteDescription::kWindow,
         "gui_default_button_click",
         -3,
         {2, 0},
         false,
         false},
        {R"(<s flip_uv="v" scale="1.5 0.5"/>)",
         SpriteDescription::kWindow,
         "gui_default_button_click",
         0,
         {1.5f, 0.5f},
         true,
         false},
        {R"(<s flip_uv="hv"/>)", SpriteDescription::kWindow, "gui_default_button_click", 0, {1, 1}, true, true},
        {R"(<s flip_uv="h"/>)", SpriteDescription::kWindow, "gui_default_button_click", 0, {1, 1}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        const SpriteDescription description = Describe(c.xml);
        EXPECT_EQ(description.controlKind, c.type);
        EXPECT_EQ(description.controlSounds.buttonClickSound, c.clickSound);
        // A rotation of -3 is stored with its sign and not turned into 1, whereas the edit box
        // with a rotation of 5 is expected to hold 0.
        EXPECT_EQ(description.uvRotation, c.quarterTurns);
        EXPECT_FLOAT_EQ(description.scaleX, c.scale.x);
        // A single number fills only x: a scale of "2" gives (2, 0), not (2, 2). Without the
        // attribute both are 1.
        EXPECT_FLOAT_EQ(description.scaleY, c.scale.y);
        EXPECT_EQ(description.flipVertical != 0, c.mirrorU);
        EXPECT_EQ(description.flipHorizontal != 0, c.mirrorV);
    }
}

TEST_F(Sprite2DDescriptionTest, ResourcesPositionAndSizeComeFromTheRegistry) {
    const SpriteDescription quad = Describe(R"(<s shader="sprites/tile"/>)");
    EXPECT_NE(quad.material, nullptr);
    EXPECT_EQ(quad.sizeX, -1.0f);  // the automatic size
    EXPECT_EQ(quad.positionGiven, 0);

    // A size of "0 0" is a real size and has to stay apart from the -1 that stands for no size.
    // The position names a model here instead of giving numbers.
    const SpriteDescription sized = Describe(R"(<s shader="sprites/tile" size="0 0" position="sprites/quad"/>)");
    EXPECT_EQ(sized.sizeX, 0.0f);
    EXPECT_EQ(sized.positionGiven, 1);
    EXPECT_FLOAT_EQ(sized.positionX, 2.0f);  // the model's lower corner
    EXPECT_FLOAT_EQ(sized.positionY, 3.0f);

    const SpriteDescription pack = Describe(R"(<s texture_pack="sprites/hero" texture_name="walk" position="5"/>)");
    EXPECT_NE(pack.texturePack, nullptr);
    EXPECT_EQ(pack.textureName, "walk");
    // A sprite with a texture pack and no size gets 0 here, unlike the -1 of a sprite with a
    // shader.
    EXPECT_EQ(pack.sizeX, 0.0f);
    EXPECT_FLOAT_EQ(pack.positionX, 5.0f);
    // The position "5" has one number, so y is 0.
    EXPECT_FLOAT_EQ(pack.positionY, 0.0f);

    // The movement file goes with a material, the video files without one.
    const SpriteDescription moving = Describe(R"(<s shader="sprites/tile" movement_file="a.mvf" video_file="v.ogv"/>)");
    EXPECT_EQ(moving.movementFile, "a.mvf");
    EXPECT_EQ(moving.videoFile, "");
    // The diffuse file goes into videoFile. The movement file is given too and has to be dropped,
    // as this sprite has no material.
    const SpriteDescription video =
        Describe(R"(<s diffuse_file="d.ogv" video_alpha_file="a.ogv" sound_name="hum" movement_file="a.mvf"/>)");
    EXPECT_EQ(video.videoFile, "d.ogv");
    EXPECT_EQ(video.videoAlphaFile, "a.ogv");
    EXPECT_EQ(video.soundName, "hum");
    EXPECT_EQ(video.movementFile, "");
}

TEST_F(Sprite2DDescriptionTest, SizeAndScaleOfTheBuiltControl) {
    // No "size": the first texture's pixel size; "0 0" keeps (0, 0).
    EXPECT_FLOAT_EQ(FromXml(R"(<s shader="sprites/tile"/>)")->GetControl()->GetSize().x, 64.0f);
    // The sprite is a temporary that lives until the end of the statement, just long enough to ask
    // its control for the size.
    EXPECT_FLOAT_EQ(FromXml(R"(<s shader="sprites/tile"/>)")->GetControl()->GetSize().y, 32.0f);
    EXPECT_FLOAT_EQ(FromXml(R"(<s shader="sprites/tile" size="0 0"/>)")->GetControl()->GetSize().x, 0.0f);
    // A model sprite gets its scale as its size and is then scaled: the square.
    auto model = FromXml(R"(<s model="sprites/quad" scale="2 3"/>)");
    // The scale counts twice, once as the size and once as the factor: 2 × 2 = 4 and 3 × 3 = 9.
    EXPECT_FLOAT_EQ(model->GetControl()->GetSize().x, 4.0f);
    EXPECT_FLOAT_EQ(model->GetControl()->GetSize().y, 9.0f);
    // A quad scaled by "2" is (2, 0): its height is gone, and a later size leaves it so
    // rather than dividing by 0.
    auto flat = FromXml(R"(<s shader="sprites/tile" scale="2"/>)");
    // The texture is 64 by 32, so the width is 64 × 2 = 128 and the height 32 × 0 = 0.
    EXPECT_FLOAT_EQ(flat->GetControl()->GetSize().x, 128.0f);
    EXPECT_FLOAT_EQ(flat->GetControl()->GetSize().y, 0.0f);
    // The new value acts as a scale, and the control changes by its ratio to the old one: 128 × 1
    // / 2 = 64. The old y scale is 0, so no ratio exists and the height stays 0.
    flat->SetSize({1.0f, 1.0f});
    EXPECT_FLOAT_EQ(flat->GetControl()->GetSize().x, 64.0f);
    EXPECT_FLOAT_EQ(flat->GetControl()->GetSize().y, 0.0f);
    // The scale itself does take the new value, so scale and height of the control no longer match
    // in y.
    EXPECT_FLOAT_EQ(flat->GetScale().y, 1.0f);
}

TEST_F(Sprite2DDescriptionTest, ColourAlphaEnabledAndClip) {
    auto dim = FromXml(R"(<s shader="sprites/tile" color="0.5 0.5 0.5"/>)");
    EXPECT_EQ(dim->GetAlpha(), 0.0f);  // the fourth number is missing
    EXPECT_EQ(dim->GetControl()->GetAlpha(), 0.0f);

    // The colour asks for an alpha of 1 and the separate attribute for 0.25; the separate one
    // wins.
    auto faded = FromXml(R"(<s shader="sprites/tile" color="1 1 1 1" alpha="0.25" enabled="0" click_priority="3"/>)");
    EXPECT_FLOAT_EQ(faded->GetAlpha(), 0.25f);
    EXPECT_FALSE(faded->GetControl()->IsEffectivelyEnabled());
    EXPECT_EQ(faded->GetControl()->clickPriority, 3);

    auto clipped = FromXml(R"(<s shader="sprites/tile" position="100 50" clip="1"/>)");
    ASSERT_NE(clipped->GetClipRegion(), nullptr);
    EXPECT_EQ(clipped->GetControl()->GetClipRegion(), clipped->GetClipRegion());
    // The rectangle starts at (100, 50) and measures 64 by 32, so its far corner is (164, 82).
    // That corner still belongs to the region, and x = 165 does not.
    EXPECT_TRUE(clipped->GetClipRegion()->ContainsPoint(164, 82));
    EXPECT_FALSE(clipped->GetClipRegion()->ContainsPoint(165, 60));
    // Under a parent the region follows the new absolute rectangle.
    CorvaneEngine::GUIWindow* parent = gui_->CreateWindow(nullptr);
    parent->SetPosition({200, 0});
    clipped->SetParent(parent);
    // The parent shifts the sprite by 200, so its region now runs from x = 300 to 364. The point
    // (120, 60) was inside before the move and has to be outside now.
    EXPECT_TRUE(clipped->GetClipRegion()->ContainsPoint(300, 60));
    EXPECT_FALSE(clipped->GetClipRegion()->ContainsPoint(120, 60));
    EXPECT_EQ(FromXml(R"(<s shader="sprites/tile" clip="0"/>)")->GetClipRegion(), nullptr);
}

TEST_F(Sprite2DDescriptionTest, BlendModesAndFactorsWriteTheMaterial) {
    struct Case {
        const char* attributes;
        uint32_t source, destination;
        bool blendingOff;
    };
    // "none" has the same factors as "normal" and differs only in the flag that turns blending
    // off. In the last case the mode "add" stands for 4 and 1, and the separate source factor
    // replaces the 4 with 6 and leaves the destination alone.
    const Case cases[] = {
        {R"(blend_mode="normal")", 4, 5, false},
        {R"(blend_mode="add")", 4, 1, false},
        {R"(blend_mode="multiply")", 2, 0, false},
        {R"(blend_mode="none")", 4, 5, true},
        {R"(blend_factor_src="zero" blend_factor_dst="one_minus_src_color")", 0, 10, false},
        {R"(blend_mode="add" blend_factor_src="dst_alpha")", 6, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto sprite = FromXml(std::string(R"(<s shader="sprites/tile" )") + c.attributes + "/>");
        const CorvaneEngine::Shader& material = *sprite->GetControl()->GetModel()->GetMaterial();
        EXPECT_EQ(material.sourceBlend, c.source);
        EXPECT_EQ(material.destinationBlend, c.destination);
        EXPECT_EQ(sprite->GetDisableBlending(), c.blendingOff);
    }
    EXPECT_EQ(Sprite2D::GetBlendFactor("src_alpha_saturate"), 8);
    // GetBlendFactor answers -1 for "zero", yet the attribute above has to put 0 into the
    // material. The result of this function alone therefore does not settle what an attribute
    // writes.
    EXPECT_EQ(Sprite2D::GetBlendFactor("zero"), -1);
}

TEST_F(Sprite2DDescriptionTest, ABadBlendNameIsFatalAndLeavesNothingBehind) {
    Keeper();
    // Counted before the first failure, so a control left behind by any of the cases would show as
    // a larger number.
    const size_t windows = gui_->GetWindows().Size();
    const struct {
        const char* attribute;
        const char16_t* message;
    } cases[] = {
        {R"(blend_mode="screen")", u"wrong blend_mode: screen node: lamp"},
        {R"(blend_factor_src="half")", u"wrong blend_factor_src: half node: lamp"},
        {R"(blend_factor_dst="")", u"wrong blend_factor_dst:  node: lamp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        try {
            FromXml(std::string(R"(<lamp shader="sprites/tile" )") + c.attribute + "/>");
            // Reached only when no exception came, which would otherwise pass unnoticed.
            ADD_FAILURE() << "not fatal";
        } catch (const CorvaneEngine::FatalError& error) {
            // The message ends with the name of the element, "lamp", which tells the writer of the
            // XML where to look.
            EXPECT_EQ(error.GetMessage(), c.message);
        }
        // Checked within the loop, so each failed build has to remove its own sprite and control
        // before the next one starts.
        EXPECT_EQ(sprites_->GetSprites().Size(), 0u);
        EXPECT_EQ(gui_->GetWindows().Size(), windows);
    }
}

TEST_F(Sprite2DDescriptionTest, ControlsByTypeAndTheirSounds) {
    auto button = FromXml(R"(<s type="check_box" shader="sprites/tile" button_select_sound="hum"/>)");
    // The cast tests the real class of the control, which the kind number in the description would
    // not prove.
    auto* box = dynamic_cast<CorvaneEngine::GUICheckBox*>(button->GetControl());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(gui_->GetCheckBoxes().Contains(box));
    EXPECT_EQ(box->selectSound, "hum");
    // Only the select sound is given, so the click sound keeps its default name.
    EXPECT_EQ(box->clickSound, "gui_default_button_click");
    // The sprite is a temporary and deletes its control with it, so the pointer is only compared
    // with null and not kept.
    EXPECT_NE(dynamic_cast<CorvaneEngine::GUISlider*>(FromXml(R"(<s type="slider"/>)")->GetControl()), nullptr);
    EXPECT_NE(dynamic_cast<CorvaneEngine::GUIScrollArea*>(FromXml(R"(<s type="scroll_area"/>)")->GetControl()),
              nullptr);
    // Deleting the sprite deletes the control it listed.
    const size_t boxes = gui_->GetCheckBoxes().Size();
    // From here on "box" points at a deleted control and must not be used.
    button.reset();
    EXPECT_EQ(gui_->GetCheckBoxes().Size(), boxes - 1);

    auto label = FromXml(R"(<s type="text_label" position="10 20" size="200 40"/>)");
    ASSERT_NE(dynamic_cast<CorvaneEngine::GUITextLabel*>(label->GetControl()), nullptr);
    auto edit = FromXml(R"(<s type="edit_box" editbox_print_sound="typewriter" size="200 40"/>)");
    auto* editBox = dynamic_cast<CorvaneEngine::GUIEditBox*>(edit->GetControl());
    ASSERT_NE(editBox, nullptr);
    EXPECT_EQ(editBox->printSoundSet, "typewriter");
    // Both counts are taken while the two sprites exist, and the checks below expect exactly one
    // entry less. Comparing with zero would tie the test to what else the lists contain.
    const size_t labels = gui_->GetTextLabels().Size();
    const size_t edits = gui_->GetEditBoxes().Size();
    label.reset();
    edit.reset();
    EXPECT_EQ(gui_->GetTextLabels().Size(), labels - 1);
    EXPECT_EQ(gui_->GetEditBoxes().Size(), edits - 1);
}

TEST_F(Sprite2DDescriptionTest, MirroredAndTurnedTextureCoordinates) {
    auto mirrored = FromXml(R"(<s shader="sprites/tile" flip_uv="v"/>)");
    // The letter v stands for a mirror about the vertical axis, so u changes direction and v keeps
    // its own.
    EXPECT_TRUE(mirrored->IsMirroredU());
    EXPECT_FALSE(mirrored->IsMirroredV());
    std::array<Vector2, 4> uv = CornerUVs(*mirrored);
    EXPECT_EQ(uv[0].x, 1.0f);  // u runs from right to left
    EXPECT_EQ(uv[1].x, 0.0f);
    EXPECT_EQ(uv[0].y, 0.0f);

    // Three quarter turns one way are one the other way.
    const std::array<Vector2, 4> back = CornerUVs(*FromXml(R"(<s shader="sprites/tile" rotate_uv="-3"/>)"));
    const std::array<Vector2, 4> forth = CornerUVs(*FromXml(R"(<s shader="sprites/tile" rotate_uv="1"/>)"));
    const std::array<Vector2, 4> none = CornerUVs(*FromXml(R"(<s shader="sprites/tile" rotate_uv="0"/>)"));
    // Since -3 + 4 = 1, both sprites must have the same coordinates at each corner.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(back[i].x, forth[i].x);
        EXPECT_EQ(back[i].y, forth[i].y);
    }
    // The loop above would also pass if "rotate_uv" had no effect at all. One corner that differs
    // from the unturned sprite rules that out.
    EXPECT_FALSE(forth[0].x == none[0].x && forth[0].y == none[0].y);
}

}  // namespace
}  // namespace SpriteTest
