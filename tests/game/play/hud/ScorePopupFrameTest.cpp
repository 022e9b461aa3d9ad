// A bonus awarded over a layer of the place: the interface panel's pop-up shows "+<points>"
// above the layer in the panel's digit font, faded in by the panel scene's "show_bonus"
// animation, as the software device draws it.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/graphics/ShaderDescriptor.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/hud/HUDManager.h"
#include "game/play/hud/PopupItemsManager.h"
#include "game/play/hud/UI.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tests/engine/gui/GUITextTestFonts.h"
#include "tests/game/play/PlaceWorld.h"
#include "tests/game/play/RequestsProbe.h"

namespace {

using PlaceTest::PlaceWorld;
using TheGame::RequestsProbe;

// Digits and "+" as 3 × 5 dot patterns, rows from the top, one 16 × 16 cell each (the
// digits in cells 0 to 9, "+" in cell 10) of a 256 × 16 picture.
constexpr std::array<const char*, 11> kGlyphDots = {
    "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001", "111100111001111",
    "111100111101111", "111001001001001", "111101111101111", "111101111001111", "000010111010000"};

TestSupport::Picture DigitCells() {
    TestSupport::Picture picture{256, 16, std::vector<uint32_t>(256 * 16, 0x00000000u)};
    for (uint32_t cell = 0; cell < kGlyphDots.size(); ++cell) {
        for (uint32_t y = 0; y < 15; ++y) {
            for (uint32_t x = 0; x < 12; ++x) {
                if (kGlyphDots[cell][(y / 3) * 3 + x / 4] != '1') continue;
                picture.pixels[y * 256 + cell * 16 + 2 + x] = 0xFFFFD040u;
            }
        }
    }
    return picture;
}

// The font "digits": "0" to "9" and "+", each drawn half as wide as the font is high.
void InstallDigitFont(PlaceWorld& place) {
    place.world.WritePicture("data/fonts/digits.png", DigitCells());
    CorvaneEngine::ShaderDescriptor material;
    material.AddTextureStage("data\\fonts\\digits", false, true);
    material.alphaBlend = true;
    material.sourceBlend = 4;
    material.destinationBlend = 5;
    Authoring::FontWriter letters(203);
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        letters.glyphs.push_back(GUITest::TestGlyph(digit, digit - u'0'));
    letters.glyphs.push_back(GUITest::TestGlyph(u'+', 10));
    GUITest::InstallFont(place.world.Install(), "digits", letters, 32.0f, 0.5f, material);
}

// The panel whose five pop-ups use the digit font, start unseen and fade in over 0.5 s on
// "show_bonus".
std::string PanelWithPopups() {
    std::string panel = HudTest::kPanelScene;
    const std::string plain = R"(<points type="text_label" position="0 0" size="60 20"/>)";
    const std::string shown =
        R"(<points type="text_label" font="digits" position="-32 0" size="100 32" alpha="0" maps="bonus"/>)";
    for (size_t at = panel.find(plain); at != std::string::npos; at = panel.find(plain, at + shown.size())) {
        panel.replace(at, plain.size(), shown);
    }
    const std::string empty = "<ui><animations/><maps/>";
    panel.replace(panel.find(empty), empty.size(),
                  R"(<ui><animations><show><fade alpha="0 1" time="0.5"/></show></animations>
                     <maps><bonus><on event="show_bonus" animation="show"/></bonus></maps>)");
    return panel;
}

TEST(ScorePopupFrameTest, ABonusOverAChestShowsItsPointsAboveIt) {
    PlaceWorld place;
    place.texts = &place.Texts(R"(<gameplay><ui><popup_item_text>+#SCORE#</popup_item_text></ui>
        <map><location_titles><hall>Great Hall</hall></location_titles></map></gameplay>)");
    InstallDigitFont(place);
    place.WritePanel(PanelWithPopups());
    place.Write("data\\score_system\\score.xml", R"(<score><item name="chest_opened" points="250"/></score>)");
    place.WriteScene("hall", "hall", R"(<chest shader="scene/white" position="600 400" size="80 60"/>)");
    place.WriteLevels(R"(<level place="hall" scene_folder="hall" scene_file="hall.xml"/>)");
    RequestsProbe& logic = place.Enter<RequestsProbe>();
    logic.activePlayer = logic.mainPlayer;
    TheGame::UI& panel = *place.hud->ui;
    const uint32_t before = static_cast<uint32_t>(place.profile->GetTotalScore());

    SceneTools::SceneVariableManager& vars = *place.hud->variables;
    vars.GetOrCreateVariable("_add_bonus_0_id") = "hall_chest";
    vars.GetOrCreateVariable("_add_bonus_layer_0") = "chest";
    vars.GetOrCreateVariable("_add_bonus_0") = "chest_opened";
    place.Frame([&] { logic.ShowScorePopup(); });
    EXPECT_EQ(vars.GetVariable("_add_bonus_0"), "");
    EXPECT_EQ(static_cast<uint32_t>(place.profile->GetTotalScore()), before + 250);
    EXPECT_EQ(place.Var("TOTAL_SCORE"), std::to_string(before + 250));

    const SceneTools::SceneLayer& popup = *panel.GetScene()->GetLayer("bonus_container/bonus_0/points");
    const auto* label = dynamic_cast<const CorvaneEngine::GUITextLabel*>(popup.GetWindow());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), u"+250");
    // The middle of the chest's top edge.
    const CorvaneEngine::Vector2 anchor = popup.GetWindow()->GetParent()->GetPosition();
    EXPECT_FLOAT_EQ(anchor.x, 640.0f);
    EXPECT_FLOAT_EQ(anchor.y, 460.0f);

    for (int i = 0; i < 5; ++i) place.Frame([&] { panel.Update(false, false, false); });
    EXPECT_TRUE(panel.GetPopups().GetEntries()[0].active);
    const std::string mismatch = HudTest::CompareScreen("score_popup_over_chest_800x600.png");
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

}  // namespace
