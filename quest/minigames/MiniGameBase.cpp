/*
 * Carries the common course of a mini game: its window, play time, completion and skip flags, and
 * the calls that tell scene scripts about its end. Complete and Kill are each guarded by a flag
 * that changes before any outside call, so a repeated call does nothing. Permission to close lives
 * in a scene variable when there is a variable manager, which lets scripts and this class share
 * one value. SaveState and LoadState copy four progress fields and start no scripts.
 */
#include "quest/minigames/MiniGameBase.h"

#include <cstdlib>

#include "engine/core/TimerManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "quest/hints/HintSystem.h"
#include "quest/minigames/MiniGameStateBase.h"
#include "scene/ScenePlayer.h"
#include "scene/ScenePlayersGroup.h"
#include "scene/SceneScriptManager.h"
#include "scene/SceneVariableManager.h"
#include "tools/GUITextTool.h"

namespace Ostrel {

namespace {

constexpr const char* kAllowToCloseVariable = "_allow_to_close_mini_game";
constexpr const char* kYes = "yes";

CorvaneEngine::GUIWindow* CreateGameWindow(CorvaneEngine::GUIWindow* carryingWindow) {
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    // Without a GUI or a carrying window the game runs windowless; SetVisible and the destructor
    // allow for the null.
    if (gui == nullptr || carryingWindow == nullptr) return nullptr;
    CorvaneEngine::GUIWindow* window = gui->CreateWindow(carryingWindow);
    window->SetSize(carryingWindow->GetSize());
    return window;
}

std::u16string DescriptionText(const MiniGameContext& context) {
    const char* key = context.element != nullptr ? context.element->GetAttribute("description") : nullptr;
    if (key == nullptr || context.texts == nullptr) return u"mini game description";
    return context.texts->GetText(key);
}

bool IsSoftResetEntry(const MiniGameContext& context) {
    const char* value = context.element != nullptr ? context.element->GetAttribute("is_soft_reset") : nullptr;
    // atoi reads a leading number, so "1" gives true, while "0" and words such as "true" or "yes"
    // give false.
    return value != nullptr && std::atoi(value) != 0;
}

}  // namespace

// The completion variable's name is built from name_, so name_ must stay declared before it in the
// class. The closing permission points at the shared scene variable or at the object's own string,
// so it is never null, and it is reset to "yes" for each new game.
MiniGameBase::MiniGameBase(const MiniGameContext& context)
    : context_(context),
      window_(CreateGameWindow(context.carryingWindow)),
      name_(context.element != nullptr ? context.element->GetName() : std::string()),
      description_(DescriptionText(context)),
      completionVariable_("_mini_game_completed-" + name_),
      softReset_(IsSoftResetEntry(context) ? 1 : 0),
      allowToClose_(context.variables != nullptr ? &context.variables->GetOrCreateVariable(kAllowToCloseVariable)
                                                 : &ownAllowToClose_) {
    *allowToClose_ = kYes;
}

MiniGameBase::~MiniGameBase() {
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    // Remove tells whether the manager still listed the window; only then is it deleted here.
    if (gui != nullptr && window_ != nullptr && gui->GetWindows().Remove(window_)) delete window_;
}

void MiniGameBase::Update(bool paused) {
    if (paused) return;
    if (const CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance()) {
        playTime_ += timers->GetFrameTime();
    }
}

void MiniGameBase::SetVisible(bool visible) {
    if (window_ == nullptr) return;
    window_->visible = visible;
    window_->UpdateVisible();
}

void MiniGameBase::Complete(bool skipped) {
    if (completed_ != 0) return;
    // Set before the hint system and the scripts are called, so a script that leads back here
    // returns at once. The first call also fixes whether the game counts as skipped.
    completed_ = 1;
    skipped_ = skipped ? 1 : 0;
    if (context_.hintSystem != nullptr) context_.hintSystem->OnMiniGameCompleted(name_);
    CallInPlaceScenes("ON_MINI_GAME_COMPLETE_" + name_);
    skipOffered_ = 0;
}

bool MiniGameBase::IsCompleted() const { return completed_ != 0; }

bool MiniGameBase::IsSkipped() const { return skipped_ != 0; }

void MiniGameBase::Kill() {
    if (killPending_ == 0) return;
    // Cleared before the scripts run, so the kill functions are not called a second time from
    // within.
    killPending_ = 0;
    CallInPlaceScenes("ON_MINI_GAME_KILL_" + name_);
}

void MiniGameBase::SoftReset() {}

bool MiniGameBase::GetExtraFlag() const { return extraFlag_ != 0; }

void MiniGameBase::SetAllowToClose(bool allowed) { *allowToClose_ = allowed ? kYes : "no"; }

// Any text other than exactly "yes", including one written by a scene script, forbids closing.
bool MiniGameBase::IsAllowedToClose() const { return *allowToClose_ == kYes; }

bool MiniGameBase::HasOwnCursor() const { return ownCursor_ != 0; }

void MiniGameBase::SetHasOwnCursor(bool ownCursor) { ownCursor_ = ownCursor ? 1 : 0; }

const std::string& MiniGameBase::GetCursorName() const { return cursorName_; }

bool MiniGameBase::GetCursorFlag() const { return cursorFlag_ != 0; }

void MiniGameBase::SetCursorFlag(bool flag) { cursorFlag_ = flag ? 1 : 0; }

void MiniGameBase::SetSkipOffered(bool offered) { skipOffered_ = offered ? 1 : 0; }

float MiniGameBase::GetPlayTime() const { return playTime_; }

std::unique_ptr<MiniGameStateBase> MiniGameBase::CreateState() const { return std::make_unique<MiniGameStateBase>(); }

void MiniGameBase::SaveState(MiniGameStateBase& state) const {
    state.skipOffered = skipOffered_;
    state.completed = completed_;
    state.skipped = skipped_;
    state.playTime = playTime_;
}

// Fields are set directly, without Complete, so a game loaded as completed does not notify the
// hint system or run its completion scripts again.
void MiniGameBase::LoadState(const MiniGameStateBase& state) {
    skipOffered_ = state.skipOffered;
    completed_ = state.completed;
    skipped_ = state.skipped;
    playTime_ = state.playTime;
}

void MiniGameBase::CallInPlaceScenes(const std::string& functionName) const {
    if (context_.scenes == nullptr) return;
    for (const auto& scene : context_.scenes->GetPlayers()) {
        SceneTools::SceneScriptManager* scripts = scene->GetScriptManager();
        // Handlers are optional: a scene that does not define the function is passed over, and
        // each scene that does gets the call.
        if (scripts->IsFunctionExist(functionName)) scripts->CallFunction(functionName);
    }
}

}  // namespace Ostrel
