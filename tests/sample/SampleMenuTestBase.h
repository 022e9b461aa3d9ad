#pragma once

// The sample's main menu played over the built data with the program's menu and profiles
// handlers, on a 1366 x 768 GUI in an 800 x 600 window. Derived tests copy the data folders
// they need, prepare profiles, then start the menu.
#include <SDL_mouse.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/core/MessageManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/GameHandlerMainMenu.h"
#include "game/shell/GameHandlerProfiles.h"
#include "game/shell/GameMainMenu.h"
#include "game/shell/LevelManager.h"
#include "game/shell/ProfileManager.h"
#include "platform/system/Utf8.h"
#include "scene/SceneVariableManager.h"
#include "tests/support/SceneWorld.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"

namespace SampleTest {

class SampleMenuTestBase : public ::testing::Test {
protected:
    explicit SampleMenuTestBase(std::initializer_list<const char*> dataFolders) {
        namespace fs = std::filesystem;
        const fs::path install = fs::path(CORVANE_BINARY_DIR) / "install";
        fs::create_directories(world_.Install() / "data");
        for (const char* folder : dataFolders) {
            fs::copy(install / "data" / folder, world_.Install() / "data" / folder, fs::copy_options::recursive);
        }
        world_.GUI().SetVirtualResolution(1366.0f, 768.0f);
        fonts_ = std::make_unique<GUITools::GUIFontTool>();
        texts_ = std::make_unique<GUITools::GUITextTool>();
        profiles_ = std::make_unique<TheGame::ProfileManager>(UserFolder());
    }
    ~SampleMenuTestBase() override {
        StopMenu();
        profiles_.reset();
    }

    // Loads the level list and creates the menu with its two handlers; the log starts empty.
    void StartMenu(GameTools::SoundLibrary* sounds) {
        levels_.Load();
        menu_ = std::make_unique<TheGame::GameMainMenu>(texts_.get(), &store_, sounds, profiles_.get(),
                                                        world_.GUI().GetMiddleLayerWindow());
        menuHandler_ = std::make_unique<TheGame::GameHandlerMainMenu>(*menu_);
        profilesHandler_ = std::make_unique<TheGame::GameHandlerProfiles>(*profiles_, levels_, *texts_, *menu_);
        CorvaneEngine::MessageManager::Instance()->ClearMessageList();
    }

    // Deletes the handlers and the menu; a derived test whose members the menu uses calls it
    // first in its destructor.
    void StopMenu() {
        profilesHandler_.reset();
        menuHandler_.reset();
        menu_.reset();
    }

    std::u16string UserFolder() { return TestSupport::EnginePath(world_.Environment().Root() / "user"); }

    // The handlers in the game's order, then the derived test's; the engine empties its log at
    // the start of every frame, so errors are checked after each.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world_.Frame(125, [&] {
                profilesHandler_->Update();
                menuHandler_->Update();
                UpdateMoreHandlers();
            });
            for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
                EXPECT_LT(message.kind, CorvaneEngine::MessageManager::kError) << Platform::ToUtf8(message.text);
            }
        }
    }
    virtual void UpdateMoreHandlers() {}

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
    // The middle of a window, or of a menu layer's window, in GUI units.
    void ClickWindow(const CorvaneEngine::GUIWindow& window) {
        const CorvaneEngine::Vector2 corner = window.GetAbsolutePosition();
        Click(corner.x + window.GetSize().x / 2.0f, corner.y + window.GetSize().y / 2.0f);
    }
    void ClickLayer(const std::string& path) { ClickWindow(*menu_->FindLayerWindow(path)); }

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

}  // namespace SampleTest
