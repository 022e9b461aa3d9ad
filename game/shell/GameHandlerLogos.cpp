/*
 * Runs a small state machine, one step per Update, in which the alpha of a black overlay hides the
 * change from one logo to the next. The constructor builds the windows and the logo list, so it
 * needs a live GUIManager and a non-null menu. NextLogo moves currentLogo_, a borrowed pointer
 * into logos_, while the overlay is opaque. When the list ends, the menu is activated behind the
 * black, and the windows are deleted once the overlay has cleared.
 */
#include "game/shell/GameHandlerLogos.h"

#include "engine/core/Color.h"
#include "engine/core/Controls.h"
#include "engine/core/FileManager.h"
#include "engine/core/KeyNames.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "framework/Logo.h"
#include "game/shell/GameMainMenu.h"
#include "scene/SceneVariableManager.h"
#include "tools/VideoPlayer.h"

namespace TheGame {
namespace {

// Alpha change per second: at 2.0 a full fade takes half a second, at 1.0 the hand-over takes a
// whole one.
constexpr float kFadeInRate = 2.0f;
constexpr float kFadeOutRate = 2.0f;
constexpr float kHandOverRate = 1.0f;
// Fades end just short of 0 and 1, so float rounding cannot keep one from finishing; the exact end
// value is then set.
constexpr float kHidden = 0.0001f;
constexpr float kOpaque = 0.9999f;

float FrameTime() {
    const CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    // Without a timer manager no time passes, so fades and picture times stand still.
    return timers != nullptr ? timers->GetFrameTime() : 0.0f;
}

bool FileExists(const std::string& path) {
    const CorvaneEngine::FileManager* files = CorvaneEngine::FileManager::Instance();
    return files != nullptr && files->FileExists(path);
}

bool Mouse1Pressed() {
    const CorvaneEngine::Controls* controls = CorvaneEngine::Controls::Instance();
    return controls != nullptr && controls->IsKeyPressed(CorvaneEngine::kPrimaryMouseButton);
}

}  // namespace

GameHandlerLogos::GameHandlerLogos(GameMainMenu* mainMenu, GameTools::SoundLibrary* soundLibrary)
    : mainMenu_(mainMenu) {
    CreateWindows();
    if (mainMenu_->IsSkipMenus()) {
        // The overlay starts opaque, so the windows must go here too or they would cover the menu.
        ActivateMainMenu();
        DestroyLogos();
        state_ = kFinished;
        return;
    }
    LoadLogos(soundLibrary);
    NextLogo();
}

GameHandlerLogos::~GameHandlerLogos() {
    logos_.clear();
    DestroyLogos();
}

void GameHandlerLogos::CreateWindows() {
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    logoWindow_ = gui->CreateWindow(nullptr);
    logoWindow_->SetLayer(kLogoWindowLayer);
    const CorvaneEngine::Camera* camera = gui->GetCamera();
    const CorvaneEngine::Vector2 size{camera->viewWidth, camera->viewHeight};
    const CorvaneEngine::ShaderDescriptor plain;
    overlay_ = gui->CreateImageWindow({0.0f, 0.0f}, size, nullptr, &plain, logoWindow_);
    overlay_->SetLayer(kOverlayLayer);
    overlay_->SetColor(CorvaneEngine::Color{0.0f, 0.0f, 0.0f, 1.0f});
}

void GameHandlerLogos::LoadLogos(GameTools::SoundLibrary* soundLibrary) {
    // Numbers may have gaps, since a missing one is skipped. For k = 3 the picture is
    // "logos\3_logo_big.jpg", which wins over an ".ogv" of the same name, and the sound is
    // "logos/back3_logo_big".
    for (int k = 0; k < kMaxLogos; ++k) {
        const std::string name = "logos\\" + std::to_string(k) + "_logo_big";
        const std::string soundName = "logos/back" + std::to_string(k) + "_logo_big";
        bool video = false;
        if (FileExists(name + ".jpg")) {
            video = false;
        } else if (FileExists(name + ".ogv")) {
            video = true;
        } else {
            continue;
        }
        logos_.push_back(std::make_unique<GameFramework::Logo>(name, video, logoWindow_, soundLibrary, soundName));
    }
}

bool GameHandlerLogos::NextLogo() {
    if (currentLogo_ != nullptr) {
        currentLogo_->SetVisible(false);
        ++logoIndex_;
    } else {
        logoIndex_ = 0;
    }
    if (logoIndex_ >= logos_.size()) {
        currentLogo_ = nullptr;
        return false;
    }
    currentLogo_ = logos_[logoIndex_].get();
    currentLogo_->SetVisible(true);
    return true;
}

void GameHandlerLogos::Update() {
    const float dt = FrameTime();
    if (currentLogo_ != nullptr) {
        // The time also runs during the fade-in, so that half second is part of a picture's five.
        currentLogo_->timeShown += dt;
        if (GameTools::VideoPlayer* player = currentLogo_->GetVideoPlayer()) player->Update();
    }
    const bool clicked = Mouse1Pressed();
    switch (state_) {
        case kFadeIn:
            if (overlay_->ChangeAlpha(-kFadeInRate * dt) < kHidden) {
                overlay_->SetAlpha(0.0f);
                state_ = kShow;
            }
            break;
        case kShow:
            if (IsLogoDone(clicked)) state_ = kFadeOut;
            break;
        case kFadeOut:
            if (overlay_->ChangeAlpha(kFadeOutRate * dt) > kOpaque) {
                overlay_->SetAlpha(1.0f);
                // The swap happens under full black. With no logos at all, the first call here
                // already returns false and leads to the hand-over.
                if (NextLogo()) {
                    state_ = kFadeIn;
                } else {
                    ActivateMainMenu();
                    state_ = kHandOver;
                }
            }
            break;
        case kHandOver:
            if (overlay_->ChangeAlpha(-kHandOverRate * dt) < kHidden) {
                overlay_->SetAlpha(0.0f);
                // This deletes the overlay, so it comes after the last use of overlay_; kFinished
                // then keeps Update away from it.
                DestroyLogos();
                state_ = kFinished;
            }
            break;
        default:
            break;
    }
}

bool GameHandlerLogos::IsLogoDone(bool clicked) const {
    // With an empty list there is nothing to wait for, so the states run straight on to the menu.
    if (currentLogo_ == nullptr) return true;
    if (clicked) return true;
    if (const GameTools::VideoPlayer* player = currentLogo_->GetVideoPlayer()) {
        return player->GetState() != GameTools::VideoPlayer::kPlaying;
    }
    return currentLogo_->timeShown > kPictureSeconds;
}

void GameHandlerLogos::ActivateMainMenu() { mainMenu_->GetVariables()->SetVariable("_activate_main_menu", "1"); }

void GameHandlerLogos::DestroyLogos() {
    // Cleared first because it points into logos_. A second call, as from the destructor after a
    // finished run, finds null windows and does nothing.
    currentLogo_ = nullptr;
    logos_.clear();
    DeleteWindow(overlay_);
    DeleteWindow(logoWindow_);
}

void GameHandlerLogos::DeleteWindow(CorvaneEngine::GUIWindow*& window) {
    if (window == nullptr) return;
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    // The window is deleted only if the manager still listed it; the caller's pointer is nulled
    // either way.
    if (gui != nullptr && gui->GetWindows().Remove(window)) {
        gui->RemoveTopWindow(window);
        delete window;
    }
    window = nullptr;
}

}  // namespace TheGame
