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

std::string AttributeText(SubscreenManager::Node& element, const char* name) {
    const char* value = element.GetAttribute(name);
    return value != nullptr ? value : "";
}

void CallIfDefined(const Subscreen& subscreen, const std::string& functionName) {
    SceneTools::SceneScriptManager* scripts = subscreen.GetScene()->GetScriptManager();
    if (scripts->IsFunctionExist(functionName)) scripts->CallFunction(functionName);
}

}  // namespace

SubscreenManager::SubscreenManager(Node* subscreens, std::string sceneBasePath, SceneTools::ScenePlayersGroup& group,
                                   CorvaneEngine::GUIWindow* parentWindow)
    : sceneBasePath_(std::move(sceneBasePath)), group_(group), parentWindow_(parentWindow) {
    if (subscreens != nullptr) LoadSubscreens(*subscreens, nullptr, kFirstLayer);
}

SubscreenManager::~SubscreenManager() = default;

int32_t SubscreenManager::LoadSubscreens(Node& element, Subscreen* parent, int32_t layer) {
    for (size_t index = 0; index < element.GetChildCount(); ++index) {
        Node& child = *element.GetChild(index);
        const std::string sceneFile =
            sceneBasePath_ + AttributeText(child, "scene_folder") + "\\" + AttributeText(child, "scene_file");
        subscreens_.push_back(std::make_unique<Subscreen>(child.GetName(), sceneFile, group_, parentWindow_, layer, parent));
        Subscreen* subscreen = subscreens_.back().get();
        layer += subscreen->GetLayerSpan() + kLayerGap;
        layer = LoadSubscreens(child, subscreen, layer);
    }
    return layer;
}

void SubscreenManager::Update(bool clickTaken) {
    for (const auto& subscreen : subscreens_) {
        subscreen->UpdateFade();
        if (!clickTaken && subscreen->IsCloseClicked()) CloseSubscreen(*subscreen);
    }
    if (current_ != nullptr) current_->SetControlsEnabled(controlsAllowed);
}

Subscreen* SubscreenManager::FindSubscreen(const std::string& name) const {
    for (const auto& subscreen : subscreens_) {
        if (subscreen->GetName() == name) return subscreen.get();
    }
    return nullptr;
}

void SubscreenManager::OpenSubscreen(const std::string& name) {
    Subscreen* subscreen = FindSubscreen(name);
    if (subscreen == nullptr) {
        RaiseQuestFatalError("Cannot open subscreen '" + name + "'. Subscreen does not exist in levels.xml!");
    }
    current_ = subscreen;
    subscreen->SetOpened(true);
    CallIfDefined(*subscreen, kOpenFunction);
}

void SubscreenManager::CloseSubscreen(Subscreen& subscreen) {
    if (!subscreen.IsOpened()) return;
    subscreen.SetOpened(false);
    CallIfDefined(subscreen, kCloseFunction);
    if (current_ == &subscreen) current_ = subscreen.GetParent();
}

void SubscreenManager::CloseCurrentSubscreen() {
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
        current_ = current;
        current->SetOpened(true);
    }
    if (!state.parent.empty()) {
        Subscreen* parent = FindSubscreen(state.parent);
        if (parent == nullptr) {
            RaiseQuestFatalError("SubscreenManager::LoadState: Current scene does not contain subscreen (parent) '" +
                                 state.parent + "'!");
        }
        parent->SetOpened(true);
    }
}

}  // namespace Ostrel
