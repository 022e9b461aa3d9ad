/*
 * Drives a place's close-ups on top of the tree that SubscreenSet loads. OpenSubscreen and
 * CloseSubscreen change the open flag, run the scene's script hook and move current_, which points
 * at the innermost close-up; Update does the fading and turns clicks into closes. GetState and
 * LoadState carry only names, so a restored close-up is looked up again in the loaded tree.
 */
#include "quest/SubscreenManager.h"

#include "quest/QuestLog.h"
#include "quest/Subscreen.h"
#include "quest/SubscreenManagerState.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneScriptManager.h"

namespace Ostrel {

namespace {

constexpr const char* kOpenFunction = "ON_OPEN";
constexpr const char* kCloseFunction = "ON_CLOSE";

void CallIfDefined(const Subscreen& subscreen, const std::string& functionName) {
    SceneTools::SceneScriptManager* scripts = subscreen.GetScene()->GetScriptManager();
    // The existence check makes script hooks optional for each scene.
    if (scripts->IsFunctionExist(functionName)) scripts->CallFunction(functionName);
}

}  // namespace

SubscreenManager::SubscreenManager(Node* subscreens, std::string sceneBasePath, SceneTools::ScenePlayersGroup& group,
                                   CorvaneEngine::GUIWindow* parentWindow)
    : sceneBasePath_(std::move(sceneBasePath)), group_(group), parentWindow_(parentWindow) {
    // The first level has no parent; deeper levels receive theirs during the recursive load.
    if (subscreens != nullptr) LoadSubscreens(*subscreens, sceneBasePath_, group_, parentWindow_, nullptr, kFirstLayer);
}

SubscreenManager::~SubscreenManager() = default;

void SubscreenManager::Update(bool clickTaken) {
    // Parents come before their children in this list. A parent is therefore tested while its open
    // child still holds its controls off, and the click that closes the child does not close the
    // parent in the same frame.
    for (const auto& subscreen : subscreens_) {
        subscreen->UpdateFade();
        if (!clickTaken && subscreen->IsCloseClicked()) CloseSubscreen(*subscreen);
    }
    // This runs after the loop because closing a child has just switched its parent's controls on;
    // the new current subscreen must still obey controlsAllowed.
    if (current_ != nullptr) current_->SetControlsEnabled(controlsAllowed);
}

void SubscreenManager::OpenSubscreen(const std::string& name) {
    Subscreen* subscreen = FindSubscreen(name);
    if (subscreen == nullptr) {
        RaiseQuestFatalError("Cannot open subscreen '" + name + "'. Subscreen does not exist in levels.xml!");
    }
    // current_ is set before the script call, so "ON_OPEN" already sees this subscreen as current.
    current_ = subscreen;
    subscreen->SetOpened(true);
    CallIfDefined(*subscreen, kOpenFunction);
}

void SubscreenManager::CloseSubscreen(Subscreen& subscreen) {
    // A subscreen that is already closed gets no second "ON_CLOSE".
    if (!subscreen.IsOpened()) return;
    subscreen.SetOpened(false);
    CallIfDefined(subscreen, kCloseFunction);
    // Only the current subscreen hands over to its parent. If "ON_CLOSE" opened another one, that
    // one stays current.
    if (current_ == &subscreen) current_ = subscreen.GetParent();
}

void SubscreenManager::CloseCurrentSubscreen() {
    // With A, B inside A and C inside B open, this closes C, then B, then A, as each close moves
    // current_ up to the parent.
    while (current_ != nullptr) {
        if (current_->IsOpened()) {
            CloseSubscreen(*current_);
        } else {
            // Left current after its parent was closed directly: nothing to close here.
            current_ = current_->GetParent();
        }
    }
}

void SubscreenManager::CallScriptFunction(const std::string& functionName) const {
    for (const auto& subscreen : subscreens_) CallIfDefined(*subscreen, functionName);
}

void SubscreenManager::GetState(SubscreenManagerState& state) const {
    state.current.clear();
    state.parent.clear();
    if (current_ == nullptr || !current_->IsOpened()) return;
    state.current = current_->GetName();
    if (current_->GetParent() != nullptr) state.parent = current_->GetParent()->GetName();
}

void SubscreenManager::LoadState(const SubscreenManagerState& state) {
    if (!state.current.empty()) {
        Subscreen* current = FindSubscreen(state.current);
        if (current == nullptr) {
            RaiseQuestFatalError("SubscreenManager::LoadState: Current scene does not contain subscreen '" +
                                 state.current + "'!");
        }
        // SetOpened is called directly instead of OpenSubscreen, which would run "ON_OPEN" again
        // on loading.
        current_ = current;
        current->SetOpened(true);
    }
    if (!state.parent.empty()) {
        Subscreen* parent = FindSubscreen(state.parent);
        if (parent == nullptr) {
            RaiseQuestFatalError("SubscreenManager::LoadState: Current scene does not contain subscreen (parent) '" +
                                 state.parent + "'!");
        }
        // Opening the parent leaves current_ on the child and does not touch the parent's own
        // controls, which the child switched off above.
        parent->SetOpened(true);
    }
}

}  // namespace Ostrel
