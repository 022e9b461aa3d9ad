#pragma once

// The world of the fuzz targets that run scene scripts: a headless engine on a clock that
// moves 100 ms a frame, the GUI at 800 × 600, the sprite manager, an empty resource
// registry, the scene file data\scenes\room.xml and input injected by letters.
#include <cstdlib>
#include <functional>

#include <SDL.h>

#include "authoring/WriteFile.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/Window_WinOS.h"
#include "engine/gui/GUIManager.h"
#include "platform/system/ManualClock.h"
#include "platform/window/EventInjector.h"
#include "tests/support/HeadlessEngine.h"
#include "tools/DataKeeper.h"
#include "tools/SpriteManager.h"

struct FuzzScriptWorld {
    // The pointer over the scene's layer at (560, 60) sized 64 × 64, or at GUI (20, 579),
    // in client pixels.
    static constexpr int kKeyX = 592, kKeyY = 599 - 92;
    static constexpr int kOffX = 20, kOffY = 20;

    explicit FuzzScriptWorld(const char* sceneXml) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        gui.SetVirtualResolution(800.0f, 600.0f);
        GameTools::SpriteManager::Instance(new GameTools::SpriteManager);
        CorvaneEngine::MessageManager::SetFatalErrorFolder(CorvaneEngine::FromNativePath(engine.Root().string()));
        Authoring::WriteFile(engine.Install() / "data/scenes/room.xml", sceneXml);
    }

    Platform::EventInjector Input() const {
        auto* window = static_cast<CorvaneEngine::Window_WinOS*>(CorvaneEngine::Window::Instance());
        return Platform::EventInjector(*window->GetPlatformWindow());
    }

    // One frame with the scenes' work between the sprites' hit pass and the engine's update.
    void Frame(const std::function<void()>& sceneWork) {
        clock.Advance(100);
        engine.GetEngine().BeginFrame();
        GameTools::SpriteManager::Instance()->UpdateHitTests();
        sceneWork();
        engine.GetEngine().UpdateSystems();
        GameTools::SpriteManager::Instance()->Update();
        engine.GetEngine().EndFrame();
    }

    // 'm' moves the pointer onto the key, 'o' off it, 'd' and 'u' press and release the
    // mouse button, 's' and 'r' the space key; anything else does nothing.
    void Inject(char letter) const {
        Platform::EventInjector input = Input();
        switch (letter) {
            case 'm':
                input.MouseMotion(kKeyX, kKeyY);
                break;
            case 'o':
                input.MouseMotion(kOffX, kOffY);
                break;
            case 'd':
                input.MouseButton(SDL_BUTTON_LEFT, true, kKeyX, kKeyY);
                break;
            case 'u':
                input.MouseButton(SDL_BUTTON_LEFT, false, kKeyX, kKeyY);
                break;
            case 's':
                input.Key(SDL_SCANCODE_SPACE, true);
                break;
            case 'r':
                input.Key(SDL_SCANCODE_SPACE, false);
                break;
            default:
                break;
        }
    }

    Platform::ManualClock clock{1000};
    Platform::ScopedClock scopedClock{clock};
    TestSupport::HeadlessEngine engine{u"Fuzz", "800x600x32"};
    CorvaneEngine::GUIManager& gui = *CorvaneEngine::GUIManager::Instance();
    GameTools::DataKeeper resources;
};
