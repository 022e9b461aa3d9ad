// The sample's main menu played over the built data with the program's profile windows:
// the welcome window takes a typed name, the menu opens on it, and the difficulty window
// stores the expert choice in the new profile.
#include <SDL_mouse.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/MessageManager.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "game/shell/GameHandlerMainMenu.h"
#include "game/shell/GameHandlerProfiles.h"
#include "game/shell/GameMainMenu.h"
#include "game/shell/LevelManager.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "platform/system/Utf8.h"
#include "scene/SceneVariableManager.h"
#include "tests/support/SceneWorld.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"

namespace {

namespace fs = std::filesystem;

const fs::path kInstall = fs::path(CORVANE_BINARY_DIR) / "install";

class SampleMainMenuTest : public ::testing::Test {
protected:
    SampleMainMenuTest() {
        fs::create_directories(world_.Install() / "data");
        for (const char* folder : {"ui", "scenes", "fonts", "texts", "hint_system", "levels"}) {
            fs::copy(kInstall / "data" / folder, world_.Install() / "data" / folder, fs::copy_options::recursive);
        }
        world_.GUI().SetVirtualResolution(1366.0f, 768.0f);
        fonts_ = std::make_unique<GUITools::GUIFontTool>();
        texts_ = std::make_unique<GUITools::GUITextTool>();
        profiles_ = std::make_unique<TheGame::ProfileManager>(
            TestSupport::EnginePath(world_.Environment().Root() / "user"));
        levels_.Load();
        menu_ = std::make_unique<TheGame::GameMainMenu>(texts_.get(), &store_, nullptr, profiles_.get(),
                                                        world_.GUI().GetMiddleLayerWindow());
        menuHandler_ = std::make_unique<TheGame::GameHandlerMainMenu>(*menu_);
        profilesHandler_ = std::make_unique<TheGame::GameHandlerProfiles>(*profiles_, levels_, *texts_, *menu_);
        CorvaneEngine::MessageManager::Instance()->ClearMessageList();
    }
    ~SampleMainMenuTest() override {
        profilesHandler_.reset();
        menuHandler_.reset();
        menu_.reset();
        profiles_.reset();
    }

    // The engine empties its log at the start of every frame: errors are checked after each.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world_.Frame(125, [&] {
                profilesHandler_->Update();
                menuHandler_->Update();
            });
            for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
                EXPECT_LT(message.kind, CorvaneEngine::MessageManager::kError) << Platform::ToUtf8(message.text);
            }
        }
    }
    // A click at a GUI point of the 1366 x 768 screen.
    void Click(float x, float y) {
        const int32_t clientX = static_cast<int32_t>(x * 800.0f / 1366.0f);
        const int32_t clientY = 599 - static_cast<int32_t>(y * 600.0f / 768.0f);
        world_.Input().MouseMotion(clientX, clientY);
        Frames(1);
        world_.Input().MouseButton(SDL_BUTTON_LEFT, true, clientX, clientY);
        Frames(1);
        world_.Input().MouseButton(SDL_BUTTON_LEFT, false, clientX, clientY);
        Frames(2);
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
    // The middle of a layer's window in GUI units.
    void ClickLayer(const std::string& path) {
        const CorvaneEngine::GUIWindow& window = *menu_->FindLayerWindow(path);
        const CorvaneEngine::Vector2 corner = window.GetAbsolutePosition();
        Click(corner.x + window.GetSize().x / 2.0f, corner.y + window.GetSize().y / 2.0f);
    }

    SceneTest::SceneWorld world_;
    SceneTools::SceneVariableManager store_;
    std::unique_ptr<GUITools::GUIFontTool> fonts_;
    std::unique_ptr<GUITools::GUITextTool> texts_;
    std::unique_ptr<TheGame::ProfileManager> profiles_;
    TheGame::LevelManager levels_;
    std::unique_ptr<TheGame::GameMainMenu> menu_;
    std::unique_ptr<TheGame::GameHandlerMainMenu> menuHandler_;
    std::unique_ptr<TheGame::GameHandlerProfiles> profilesHandler_;
};

TEST_F(SampleMainMenuTest, AFirstPlayerTypesANameAndChoosesExpert) {
    Frames(2);
    EXPECT_EQ(store_.GetVariable("_engine_is_any_profile"), "0");
    store_.SetVariable("_activate_main_menu", "1");
    Frames(4);
    EXPECT_EQ(store_.GetVariable("_activate_main_menu"), "ok");
    EXPECT_EQ(store_.GetVariable("_engine_track_welcome"), "track");

    Type("ada");
    EXPECT_EQ(dynamic_cast<CorvaneEngine::GUIEditBox&>(
                  *menu_->FindLayerWindow("window_welcome/controls/edit_box/text")).GetEditText(),
              u"ada");
    ClickLayer("window_welcome/controls/button_ok");
    Frames(4);
    ASSERT_EQ(profiles_->GetProfileCount(), 1u);
    TheGame::Profile& ada = *menu_->GetActiveProfile();
    EXPECT_EQ(ada.GetDisplayName(), u"ada");
    EXPECT_EQ(store_.GetVariable("MAIN_GAMEPLAY_PROGRESS"), "0");
    EXPECT_EQ(dynamic_cast<CorvaneEngine::GUITextLabel&>(
                  *menu_->FindLayerWindow("window_main_menu/controls/button_profile/profile_name_text")).GetText(),
              u"Welcome, ada!");

    ClickLayer("window_main_menu/controls/button_difficulty");
    Frames(4);
    ClickLayer("window_difficulty/controls/button_expert");
    Frames(2);
    EXPECT_EQ(ada.GetDifficulty().mode, 2);
    EXPECT_FLOAT_EQ(ada.GetDifficulty().hintTime, 60.0f);
    EXPECT_TRUE(ada.GetDifficulty().rapidClickPenaltyOn);
}

}  // namespace
