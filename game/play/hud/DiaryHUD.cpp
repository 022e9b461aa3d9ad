/*
 * Runs a scene in its own window as a book that can be opened and closed. Init must come first, as
 * the other calls use the scene and the variables it sets up. Open and Close change the flag, play
 * a sound and call the scene's script; Update then publishes the flag as a variable, passes clicks
 * on and picks up close requests. Saving splits the state between the profile's scene record and
 * one variable.
 */
#include "game/play/hud/DiaryHUD.h"

#include "engine/core/Controls.h"
#include "engine/core/KeyNames.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "framework/ProfileBase.h"
#include "game/play/script/ScenePauseControl.h"
#include "platform/system/Utf8.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneScriptManager.h"
#include "scene/SceneVariableManager.h"
#include "tools/SoundLibrary.h"

namespace Ostrel {

namespace {

constexpr char kOpenFunction[] = "ON_OPEN";
constexpr char kCloseFunction[] = "ON_CLOSE";
constexpr char kClickPrefix[] = "ON_CLICK_";
constexpr float kSoundFadeTime = 0.2f;

bool MouseButtonWentDown() {
    const CorvaneEngine::Controls* controls = CorvaneEngine::Controls::Instance();
    return controls != nullptr && controls->IsKeyPressed(CorvaneEngine::kPrimaryMouseButton);
}

}  // namespace

DiaryHUD::DiaryHUD() = default;

// The scene goes first because it was built on the window. The window is deleted only if the GUI
// manager still listed it, so one already taken off that list is not deleted here.
DiaryHUD::~DiaryHUD() {
    scene_.reset();
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    if (gui != nullptr && window_ != nullptr && gui->GetWindows().Remove(window_)) delete window_;
}

void DiaryHUD::Init(const Description& description, CorvaneEngine::GUIWindow* parent, GUITools::GUITextTool* texts,
                    GameTools::DataKeeper* resources, GameTools::SoundLibrary* sounds,
                    SceneTools::SceneVariableManager* variables, GameTools::ScriptInitialiserBase* scripts) {
    description_ = description;
    resources_ = resources;
    sounds_ = sounds;
    variables_ = variables;
    window_ = CorvaneEngine::GUIManager::Instance()->CreateWindow(parent);
    scene_ = std::make_unique<SceneTools::ScenePlayer>(description_.sceneFile, resources, window_, texts, sounds,
                                                       variables, nullptr, nullptr, false);
    if (scripts != nullptr) scene_->LoadScripts(scripts);
    scene_->Start();
    SceneTools::SceneScriptManager* functions = scene_->GetScriptManager();
    // Looked up once, after the scripts are loaded and the scene started, so Open and Close need
    // only test a flag.
    hasOpenFunction_ = functions->IsFunctionExist(kOpenFunction);
    hasCloseFunction_ = functions->IsFunctionExist(kCloseFunction);
    state_ = &variables_->GetOrCreateVariable("_diary_state-" + description_.name);
    close_ = &variables_->GetOrCreateVariable("_diary_close-" + description_.name);
    *state_ = "closed";
}

void DiaryHUD::Update(bool paused) {
    TheGame::ScenePauseControl::Apply(*scene_, paused);
    scene_->Update();
    // Runs after the scene's own update and before the close variable is read, so a click handler
    // that sets that variable is noticed in the same frame.
    if (opened_ && MouseButtonWentDown() && TheGame::ScenePauseControl::AcceptsInput(*scene_)) ForwardClick();
    *state_ = opened_ ? "opened" : "closed";
    // Any non-empty text counts as a request. It is reported for one Update and does not close the
    // diary; the owner has to check IsCloseRequested and call Close.
    closeRequested_ = !close_->empty();
    close_->clear();
}

void DiaryHUD::ForwardClick() {
    const SceneTools::SceneLayer* layer = scene_->GetTopHoveredLayer();
    if (layer == nullptr) return;
    // A layer at "pages/left" gives "ON_CLICK_pages___left", as a slash cannot be part of a
    // function name. A layer without such a function ignores the click.
    std::string function = kClickPrefix + layer->GetPath();
    CorvaneEngine::ReplaceAll(function, "/", "___");
    SceneTools::SceneScriptManager* scripts = scene_->GetScriptManager();
    if (scripts->IsFunctionExist(function)) scripts->CallFunction(function);
}

// Opening an open diary does nothing, so the sound and the script run once per change. The state
// variable follows at the next Update.
void DiaryHUD::Open() {
    if (opened_) return;
    opened_ = true;
    PlaySound(description_.openSound);
    if (hasOpenFunction_) scene_->GetScriptManager()->CallFunction(kOpenFunction);
}

void DiaryHUD::Close() {
    if (!opened_) return;
    opened_ = false;
    PlaySound(description_.closeSound);
    if (hasCloseFunction_) scene_->GetScriptManager()->CallFunction(kCloseFunction);
}

void DiaryHUD::PlaySound(const std::string& name) const {
    if (sounds_ != nullptr) sounds_->PlaySound(name, false, kSoundFadeTime);
}

std::string DiaryHUD::SavedFlagName() const { return "_profile_diary_state_" + description_.name; }

void DiaryHUD::SaveState(GameFramework::ProfileBase& profile) {
    profile.SaveSceneState(scene_.get(), Platform::FromUtf8(description_.name));
    // An empty value stands for closed, which is what LoadState tests for.
    variables_->SetVariable(SavedFlagName(), opened_ ? "1" : "");
    variables_->SetVariable("_diary_saved_", "1");
}

void DiaryHUD::LoadState(GameFramework::ProfileBase& profile) {
    profile.LoadSceneState(scene_.get(), Platform::FromUtf8(description_.name));
    // Sets the flag directly, so a restored diary is open without the sound or ON_OPEN; its look
    // comes from the loaded scene state.
    opened_ = !variables_->GetVariable(SavedFlagName()).empty();
}

}  // namespace Ostrel
