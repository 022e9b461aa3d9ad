// The sample's main menu played over the built data with the program's profile windows:
// the welcome window takes a typed name, the menu opens on it, and the difficulty window
// stores the expert choice in the new profile; a name left empty is the default player
// name, and a second profile needs a name.
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUITextLabel.h"
#include "game/shell/DifficultySettings.h"
#include "game/shell/Profile.h"
#include "platform/system/Utf8.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "tests/sample/SampleMenuTestBase.h"

namespace {

class SampleMainMenuTest : public SampleTest::SampleMenuTestBase {
protected:
    SampleMainMenuTest() : SampleMenuTestBase({"ui", "scenes", "fonts", "texts", "hint_system", "levels"}) {
        StartMenu(nullptr);
    }

    CorvaneEngine::GUIEditBox& Box(const std::string& window) {
        return dynamic_cast<CorvaneEngine::GUIEditBox&>(*menu_->FindLayerWindow(window + "/controls/edit_box/text"));
    }
    std::u16string Label(const std::string& path) {
        return dynamic_cast<CorvaneEngine::GUITextLabel&>(*menu_->FindLayerWindow(path)).GetText();
    }
    std::vector<std::u16string> ProfileNames() {
        std::vector<std::u16string> names;
        for (size_t i = 0; i < profiles_->GetProfileCount(); ++i)
            names.push_back(profiles_->GetProfile(i)->GetDisplayName());
        return names;
    }

    void Type(const std::string& letters) {
        for (const char letter : letters) {
            world_.Input().Key(SDL_SCANCODE_A, true);
            world_.Input().Text(std::string(1, letter));
            Frames(1);
            world_.Input().Key(SDL_SCANCODE_A, false);
        }
        Frames(1);
    }
};

TEST_F(SampleMainMenuTest, AFirstPlayerTypesANameAndChoosesExpert) {
    Frames(2);
    EXPECT_EQ(store_.GetVariable("_engine_is_any_profile"), "0");
    store_.SetVariable("_activate_main_menu", "1");
    Frames(4);
    EXPECT_EQ(store_.GetVariable("_activate_main_menu"), "ok");
    EXPECT_EQ(store_.GetVariable("_engine_track_welcome"), "track");

    Type("ada");
    EXPECT_EQ(dynamic_cast<CorvaneEngine::GUIEditBox&>(*menu_->FindLayerWindow("window_welcome/controls/edit_box/text"))
                  .GetEditText(),
              u"ada");
    ClickLayer("window_welcome/controls/button_ok");
    Frames(4);
    ASSERT_EQ(profiles_->GetProfileCount(), 1u);
    TheGame::Profile& ada = *menu_->GetActiveProfile();
    EXPECT_EQ(ada.GetDisplayName(), u"ada");
    EXPECT_EQ(store_.GetVariable("MAIN_GAMEPLAY_PROGRESS"), "0");
    EXPECT_EQ(dynamic_cast<CorvaneEngine::GUITextLabel&>(
                  *menu_->FindLayerWindow("window_main_menu/controls/button_profile/profile_name_text"))
                  .GetText(),
              u"Welcome, ada!");

    ClickLayer("window_main_menu/controls/button_difficulty");
    Frames(4);
    ClickLayer("window_difficulty/controls/button_expert");
    Frames(2);
    EXPECT_EQ(ada.GetDifficulty().mode, 2);
    EXPECT_FLOAT_EQ(ada.GetDifficulty().hintTime, 60.0f);
    EXPECT_TRUE(ada.GetDifficulty().rapidClickPenaltyOn);
}

// The welcome window asks for the name above its box; the box holds the default name, which
// "Begin" takes when nothing was typed. With that profile made, "Create" stays disabled and
// makes nothing until a name is typed.
TEST_F(SampleMainMenuTest, AnEmptyFirstNameIsTheDefaultNameAndASecondProfileNeedsAName) {
    store_.SetVariable("_activate_main_menu", "1");
    Frames(4);
    ASSERT_EQ(store_.GetVariable("_engine_track_welcome"), "track");
    EXPECT_EQ(Label("window_welcome/controls/title"), u"Welcome! Please enter your name:");
    EXPECT_EQ(Box("window_welcome").GetEditText(), u"Player");
    ClickLayer("window_welcome/controls/button_ok");
    Frames(4);
    EXPECT_EQ(ProfileNames(), (std::vector<std::u16string>{u"Player"}));

    ClickLayer("window_main_menu/controls/button_profile");
    Frames(4);
    ClickLayer("window_profiles/controls/button_new");
    Frames(4);
    ASSERT_EQ(store_.GetVariable("_engine_track_new_profile"), "track");
    const CorvaneEngine::GUIWindow& create = *menu_->FindLayerWindow("window_create_profile/controls/button_0");
    EXPECT_FALSE(create.enabled);
    ClickLayer("window_create_profile/controls/button_0");
    Frames(4);
    EXPECT_EQ(ProfileNames(), (std::vector<std::u16string>{u"Player"}));
    EXPECT_EQ(store_.GetVariable("_engine_is_profile_name_conflict"), "");

    Type("bo");
    EXPECT_TRUE(create.enabled);
    ClickLayer("window_create_profile/controls/button_0");
    Frames(4);
    EXPECT_EQ(profiles_->GetProfileCount(), 2u);
    EXPECT_NE(profiles_->FindProfile(u"bo"), nullptr);
}

// The difficulty window says what each choice changes, with the figures the choice then
// stores in the profile: the hints' recharge time, and the rapid-click penalty where the
// choice turns it on.
TEST_F(SampleMainMenuTest, TheDifficultyWindowNamesTheFiguresEachChoiceStores) {
    store_.SetVariable("_activate_main_menu", "1");
    Frames(4);
    ClickLayer("window_welcome/controls/button_ok");
    Frames(4);
    TheGame::Profile& player = *menu_->GetActiveProfile();
    const std::regex hint(R"(Hints recharge in (\d+) seconds)");
    const std::regex penalty(R"((\d+) wrong clicks within ([\d.]+) seconds\s+bring a penalty)");
    for (const std::string choice : {"casual", "expert"}) {
        SCOPED_TRACE(choice);
        ClickLayer("window_main_menu/controls/button_difficulty");
        Frames(4);
        const std::string text = Platform::ToUtf8(Label("window_difficulty/controls/" + choice + "_text"));
        std::smatch hintFigures;
        ASSERT_TRUE(std::regex_search(text, hintFigures, hint)) << text;
        const float hintSeconds = std::stof(hintFigures[1].str());
        std::smatch penaltyFigures;
        const bool penaltyNamed = std::regex_search(text, penaltyFigures, penalty);
        ClickLayer("window_difficulty/controls/button_" + choice);
        Frames(2);
        const TheGame::DifficultySettings& difficulty = player.GetDifficulty();
        EXPECT_FLOAT_EQ(difficulty.hintTime, hintSeconds) << text;
        EXPECT_EQ(difficulty.rapidClickPenaltyOn, penaltyNamed) << ::testing::PrintToString(text);
        if (penaltyNamed) {
            EXPECT_EQ(difficulty.rapidClickCount, std::stoi(penaltyFigures[1].str())) << text;
            EXPECT_FLOAT_EQ(difficulty.rapidClickWindow, std::stof(penaltyFigures[2].str())) << text;
        }
    }
}

// The list shows the player now playing in its first row, set apart from the row of the other
// player: no other row shows the picture the chosen row shows, and rows without a player are
// not shown. A click on the other player's row makes that player the one playing, and at
// once that row is the one that looks chosen and the first row looks plain; the rows keep
// their order.
TEST_F(SampleMainMenuTest, OnlyTheActivePlayersRowLooksChosenAndTheChosenLookFollowsAClick) {
    store_.SetVariable("_activate_main_menu", "1");
    Frames(4);
    Type("ada");
    ClickLayer("window_welcome/controls/button_ok");
    Frames(4);
    ClickLayer("window_main_menu/controls/button_profile");
    Frames(4);
    ClickLayer("window_profiles/controls/button_new");
    Frames(4);
    Type("bo");
    ClickLayer("window_create_profile/controls/button_0");
    Frames(4);
    ASSERT_EQ(menu_->GetActiveProfile()->GetDisplayName(), u"bo");
    ClickLayer("window_main_menu/controls/button_profile");
    Frames(4);

    const std::string base = "window_profiles/controls/scroll/window_users/";
    // The picture a row shows: none while hidden, else its band's material and the frame
    // of the state the button is drawn in.
    const auto picture = [&](const std::string& row) {
        const std::string path = base + row;
        const SceneTools::SceneLayer& layer = *menu_->GetScene()->GetLayer(path);
        const auto& button = dynamic_cast<const CorvaneEngine::GUIButton&>(*menu_->FindLayerWindow(path));
        if (!button.IsEffectivelyVisible()) return std::string("hidden");
        return std::string(layer.GetElement()->GetAttribute("shader")) + " frame " +
               std::to_string(button.GetVisualState());
    };
    const auto expectOnlyChosen = [&](const char* chosenRow) {
        const std::string chosen = picture(chosenRow);
        for (const char* row : {"name_00", "name_01", "name_02", "name_05"}) {
            if (std::string(row) == chosenRow) continue;
            EXPECT_NE(picture(row), chosen) << row << " looks as chosen as the active player's row";
        }
    };
    EXPECT_EQ(Label(base + "name_00/title"), u"bo");
    EXPECT_EQ(Label(base + "name_01/title"), u"ada");
    EXPECT_EQ(Label(base + "name_02/title"), u"");
    EXPECT_EQ(picture("name_02"), "hidden");
    expectOnlyChosen("name_00");
    const std::string chosen = picture("name_00");
    const std::string plain = picture("name_01");

    ClickLayer(base + "name_01");
    EXPECT_EQ(menu_->GetActiveProfile()->GetDisplayName(), u"ada");
    EXPECT_EQ(Label(base + "name_00/title"), u"bo");
    EXPECT_EQ(Label(base + "name_01/title"), u"ada");
    EXPECT_EQ(picture("name_01"), chosen);
    EXPECT_EQ(picture("name_00"), plain);
    expectOnlyChosen("name_01");
}

}  // namespace
