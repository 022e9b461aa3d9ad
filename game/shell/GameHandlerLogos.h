#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/GameHandlerLogosBase.h"

namespace CorvaneEngine {
class GUIWindow;
}

namespace GameFramework {
class Logo;
}

namespace GameTools {
class SoundLibrary;
}

namespace TheGame {

class GameMainMenu;

// The start-up logos: up to ten pictures ("logos\<K>_logo_big.jpg") or videos (".ogv"), each
// faded in from black, shown for five seconds (a picture) or to its end (a video), and faded
// out; then "_activate_main_menu" is set and the black overlay fades away from the menu.
// With the main menu's skip switch nothing is shown and the menu is activated at once.
class GameHandlerLogos : public GameFramework::GameHandlerLogosBase {
public:
    enum State { kFadeIn = 0, kShow = 1, kFadeOut = 2, kHandOver = 3, kFinished = 4 };
    static constexpr int kMaxLogos = 10;
    static constexpr int32_t kLogoWindowLayer = 100;
    static constexpr int32_t kOverlayLayer = 2;
    static constexpr float kPictureSeconds = 5.0f;

    GameHandlerLogos(GameMainMenu* mainMenu, GameTools::SoundLibrary* soundLibrary);
    ~GameHandlerLogos() override;

    void Update() override;
    std::string GetName() override { return "GameHandlerLogos"; }

    // Hides the current logo and shows the next; false when the list is exhausted. The
    // first call shows the first logo.
    bool NextLogo();
    // Deletes both windows and every logo.
    void DestroyLogos();

    int GetState() const { return state_; }
    CorvaneEngine::GUIWindow* GetLogoWindow() const { return logoWindow_; }
    CorvaneEngine::GUIWindow* GetOverlay() const { return overlay_; }
    const std::vector<std::unique_ptr<GameFramework::Logo>>& GetLogos() const { return logos_; }
    GameFramework::Logo* GetCurrentLogo() const { return currentLogo_; }
    size_t GetLogoIndex() const { return logoIndex_; }

private:
    void CreateWindows();
    void LoadLogos(GameTools::SoundLibrary* soundLibrary);
    void ActivateMainMenu();
    // Whether the shown logo has had its time (or its video ended), or a click skips it.
    bool IsLogoDone(bool clicked) const;
    static void DeleteWindow(CorvaneEngine::GUIWindow*& window);

    GameMainMenu* mainMenu_;
    CorvaneEngine::GUIWindow* logoWindow_ = nullptr;
    int state_ = kFadeIn;
    CorvaneEngine::GUIWindow* overlay_ = nullptr;
    std::vector<std::unique_ptr<GameFramework::Logo>> logos_;
    GameFramework::Logo* currentLogo_ = nullptr;
    size_t logoIndex_ = 0;
};

}  // namespace TheGame
