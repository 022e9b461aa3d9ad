#pragma once

// The real loader and game object on a small install folder, headless, with a private
// per-user folder and the manual clock: the start-up lists (empty), a level list, the
// inventory description and the texts; the interface and main-menu scenes, the fonts, the
// cursors and the common scene resources copied from the built sample.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/shell/Game.h"
#include "game/shell/GameLoader.h"
#include "tests/engine/EngineTestSupport.h"

namespace GameShellTest {

class GameWorld {
public:
    GameWorld() {
        world.WriteRegistry(false, "Brantwell Games", "Quillmoor 5 CE", "InstallPath", world.InstallFolder().string());
        Write("data/audio/audio.xml", "<audio/>");
        Write("data/audio/playlists.xml", "<playlists/>");
        Write("data/texts/texts.xml",
              "<texts language=\"C\"><input_letters letters=\"a\"/><game_title>Quillmoor 5 CE<ce_full>Quillmoor 5: "
              "Collector's Edition</ce_full></game_title></texts>");
        for (const char* list : {"ingame_ui/resources.xml", "inventory/resources.xml", "diary/resources.xml",
                                 "map/resources.xml", "ho_card_pairs/resources.xml", "extras_puzzle/resources.xml"}) {
            Write(std::string("data/") + list, "<resources/>");
        }
        Write("data/inventory_scenes/inventory_subscreens.xml", "<inventory_subscreens/>");
        Write("data/inventory/inventory.xml", "<inventory><slots count=\"7\"/></inventory>");
        Write("data/levels/levels.xml",
              "<levels><main start_place=\"moor_gate\"><p place=\"moor_gate\" scene_folder=\"moor_gate\" "
              "scene_file=\"moor_gate.xml\"/></main></levels>");
        // The sample's interface and main menu, their fonts and pictures, and the cursors.
        for (const char* folder : {"ui", "fonts", "cursors", "scenes"}) {
            const std::filesystem::path path = std::filesystem::path("data") / folder;
            std::filesystem::copy(std::filesystem::path(CORVANE_BINARY_DIR) / "install" / path,
                                  world.InstallFolder() / path, std::filesystem::copy_options::recursive);
        }
    }
    ~GameWorld() {
        if (loader_) loader_->Shutdown();
    }
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    void Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = world.InstallFolder() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    TheGame::Game& Start() {
        loader_ = std::make_unique<TheGame::GameLoader>("");
        return *static_cast<TheGame::Game*>(loader_->CreateGame());
    }
    TheGame::GameLoader& Loader() { return *loader_; }
    // Deletes the game (the loader's shutdown).
    void Stop() { loader_->Shutdown(); }

    TestSupport::EngineEnvironment world;

private:
    std::unique_ptr<TheGame::GameLoader> loader_;
};

}  // namespace GameShellTest
