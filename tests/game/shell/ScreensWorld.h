#pragma once

// The shell's screens on the scene player world: the main menu made on a bare menu scene
// (its three resource lists empty) and the game's shared store, small logo pictures and
// clips, and clicks of the left button. Frames last 125 ms unless a test says otherwise.

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "authoring/PicturePainter.h"
#include "authoring/WriteFile.h"
#include "game/shell/GameMainMenu.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/shell/ShellVideoClips.h"
#include "tests/scene/ScenePlayerWorld.h"

namespace ShellTest {

class ScreensWorld : public SceneTest::ScenePlayerWorld {
public:
    ScreensWorld() {
        for (const char* list :
             {"data\\ui\\main_menu_resources_loaded.xml", "data\\ui\\main_menu_resources_loaded_ce.xml",
              "data\\scenes\\common\\resources.xml"}) {
            Write(list, "<resources/>");
        }
        Write("data\\ui\\main_menu_loaded_ce.xml", "<main_menu><layers/><maps/></main_menu>");
    }

    std::unique_ptr<TheGame::GameMainMenu> MakeMenu(TheGame::ProfileManager* profiles = nullptr) {
        return std::make_unique<TheGame::GameMainMenu>(nullptr, &store, nullptr, profiles,
                                                       world.GUI().GetMiddleLayerWindow());
    }

    // "logos\<index>_logo_big.jpg", a small plain picture.
    void WriteLogoPicture(int index) const {
        const std::filesystem::path description = world.Install() / "logo_picture.xml";
        Authoring::WriteFile(description, R"(<picture width="64" height="32" alpha="0" seed="1">
            <rect x="32" y="16" width="64" height="32" color="#c08040"/></picture>)");
        std::filesystem::create_directories(world.Install() / "logos");
        Authoring::PicturePainter::WritePng(description, LogoPath(index, ".jpg"));
    }
    // "logos\<index>_logo_big.ogv" of that many frames at ten a second.
    void WriteLogoVideo(int index, int frames) const { WriteClip(LogoPath(index, ".ogv"), frames); }

    // The left button goes down and up at a point of the window before the next frame.
    void Click() const {
        world.Input().MouseButton(SDL_BUTTON_LEFT, true, 10, 10);
        world.Input().MouseButton(SDL_BUTTON_LEFT, false, 10, 10);
    }

    SceneTools::SceneVariableManager store;

private:
    std::filesystem::path LogoPath(int index, const char* extension) const {
        return world.Install() / "logos" / (std::to_string(index) + "_logo_big" + extension);
    }
};

}  // namespace ShellTest
