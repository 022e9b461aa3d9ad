/*
 * Loads a tree of close-up scenes from a folder's XML file and keeps track of the one that is
 * current. Opening takes effect at once and calls the scene's ON_OPEN. Closing takes two steps:
 * ON_CLOSE is called first, and the close-up stays open until Update finds the close variable set
 * to "1". A close-up requested meanwhile waits in pending until no other is current.
 */
#include "game/play/inventory/InventorySubscreenManager.h"

#include <algorithm>
#include <bit>

#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/script/ScriptCalls.h"
#include "quest/QuestLog.h"
#include "quest/Subscreen.h"
#include "quest/SubscreenManagerState.h"
#include "scene/SceneEventManager.h"
#include "scene/ScenePlayer.h"
#include "scene/ScenePlayerCreatorBase.h"
#include "scene/ScenePlayersGroup.h"
#include "scene/SceneScriptManager.h"
#include "scene/SceneVariableManager.h"
#include "tools/XMLParser.h"

namespace TheGame {

namespace {

constexpr const char* kOpenFunction = "ON_OPEN";
constexpr const char* kCloseFunction = "ON_CLOSE";

}  // namespace

// The group works with plain pointers to the factory and the event manager, so both must outlive
// it. The variable manager is not owned and must not be null, as Update uses it unchecked.
InventorySubscreenManager::InventorySubscreenManager(CorvaneEngine::GUIWindow* parentWindow,
                                                     SceneTools::SceneVariableManager* variables,
                                                     const std::string& folder, GameTools::DataKeeper* gameData,
                                                     GUITools::GUITextTool* texts, GameTools::SoundLibrary* sounds,
                                                     GameTools::ScriptInitialiserBase* initialiser)
    : factory_(std::make_unique<SceneTools::ScenePlayerCreatorBase>(gameData, texts, sounds, variables, nullptr,
                                                                    initialiser)),
      events_(std::make_unique<SceneTools::SceneEventManager>()),
      group_(std::make_unique<SceneTools::ScenePlayersGroup>(factory_.get(), events_.get())),
      variables_(variables) {
    Load(folder, parentWindow);
}

// The close-ups go before the group that owns their scenes.
InventorySubscreenManager::~InventorySubscreenManager() {
    // Both point at entries of subscreens_, so they are cleared before those entries go.
    pending = nullptr;
    current_ = nullptr;
    subscreens_.clear();
    group_.reset();
}

// Gives the highest total layer among the window's direct children, or kFirstLayer when none is
// higher. Deeper descendants are not looked at.
int32_t InventorySubscreenManager::StartLayer(const CorvaneEngine::GUIWindow* parentWindow) {
    int32_t layer = kFirstLayer;
    if (parentWindow == nullptr) return layer;
    for (const CorvaneEngine::GUIWindow* child : parentWindow->GetChildren()) {
        layer = std::max(layer, child->GetTotalLayer());
    }
    return layer;
}

void InventorySubscreenManager::Load(const std::string& folder, CorvaneEngine::GUIWindow* parentWindow) {
    std::unique_ptr<Node> root;
    try {
        // The two parts are joined as they stand, with no separator added between them.
        root = GameTools::XMLParser().ParseFile(folder + kFileName);
    } catch (const CorvaneEngine::FileError& error) {
        CorvaneEngine::RaiseFatalError(error.GetMessage());
    }
    if (root == nullptr) Ostrel::RaiseQuestFatalError("Cannot read '" + folder + kFileName + "'!");
    LoadSubscreens(*root, folder, *group_, parentWindow, nullptr, StartLayer(parentWindow));
    // Scenes start only after the whole tree is loaded, so none runs while others are still to
    // come.
    for (const auto& player : group_->GetPlayers()) player->Start();
}

void InventorySubscreenManager::Update(bool clickTaken) {
    for (const auto& subscreen : subscreens_) {
        subscreen->UpdateFade();
        // A click only calls ON_CLOSE; the close-up is marked closed further down, once the
        // variable says so.
        if (!clickTaken && subscreen->IsCloseClicked()) Close(*subscreen);
    }
    if (current_ != nullptr) current_->SetControlsEnabled(controlsAllowed);
    std::string& close = variables_->GetOrCreateVariable(kCloseVariable);
    if (close != "1" || current_ == nullptr || !current_->IsOpened()) return;
    current_->SetOpened(false);
    // The parent becomes current again. Clearing the variable keeps the next update from closing
    // the parent as well, and a pending request goes on waiting if there is a parent: with B
    // inside A, both must close before it opens.
    current_ = current_->GetParent();
    close.clear();
    OpenPending();
}

// For names that must exist: an unknown one ends the game. LoadState uses FindSubscreen instead,
// so that it can log the name and carry on.
Ostrel::Subscreen& InventorySubscreenManager::Find(const std::string& name) const {
    Ostrel::Subscreen* subscreen = FindSubscreen(name);
    if (subscreen == nullptr) {
        Ostrel::RaiseQuestFatalError("Cannot open subscreen '" + name + "'. Subscreen does not exist in levels.xml!");
    }
    return *subscreen;
}

void InventorySubscreenManager::RequestOpen(const std::string& name, float x, float y) {
    Ostrel::Subscreen& subscreen = Find(name);
    // Stored before any script call, so the ON_CLOSE of the current close-up receives the new
    // numbers too, as does the later ON_OPEN.
    firstNumber = x;
    secondNumber = y;
    if (current_ != nullptr && current_->IsOpened()) {
        Close(*current_);
        // There is room for one waiting request; a later one replaces it.
        pending = &subscreen;
        return;
    }
    Open(subscreen);
}

void InventorySubscreenManager::Open(Ostrel::Subscreen& subscreen) {
    // The close-up is already current and open when ON_OPEN runs, so whatever the script sets off
    // finds it in that state.
    current_ = &subscreen;
    subscreen.SetOpened(true);
    CallScripts(subscreen, kOpenFunction);
}

// A request waits while another close-up is still current.
void InventorySubscreenManager::OpenPending() {
    if (pending == nullptr || current_ != nullptr) return;
    Open(Find(pending->GetName()));
    pending = nullptr;
}

// Leaves the opened flag and current_ alone, which gives the script time to finish before it sets
// the close variable. A close-up that is not open gets no call.
void InventorySubscreenManager::Close(Ostrel::Subscreen& subscreen) {
    if (subscreen.IsOpened()) CallScripts(subscreen, kCloseFunction);
}

void InventorySubscreenManager::CallScripts(const Ostrel::Subscreen& subscreen, const char* function) const {
    CallScriptsWithTwoNumbers(subscreen.GetScene()->GetScriptManager(), function, firstNumber, secondNumber);
}

// Gives an empty name for a scene that belongs to no close-up.
std::string InventorySubscreenManager::GetSceneName(const SceneTools::ScenePlayer* scene) const {
    for (const auto& subscreen : subscreens_) {
        if (subscreen->GetScene() == scene) return subscreen->GetName();
    }
    return {};
}

// The two numbers keep their exact bits in the record's 32-bit fields.
void InventorySubscreenManager::SaveState(Ostrel::SubscreenManagerState& state) const {
    // Cleared first, because an empty current name is how LoadState knows that nothing was open.
    // In that case the two values are left untouched.
    state.current.clear();
    state.parent.clear();
    if (current_ == nullptr || !current_->IsOpened()) return;
    state.current = current_->GetName();
    if (current_->GetParent() != nullptr) state.parent = current_->GetParent()->GetName();
    // Copies the bits instead of converting the number: 1.0f is kept as 0x3F800000, and a fraction
    // such as 0.5f is not cut to 0.
    state.value1 = std::bit_cast<uint32_t>(firstNumber);
    state.value2 = std::bit_cast<uint32_t>(secondNumber);
}

// Both names are looked up before anything changes, so an unknown one leaves the manager as it
// was. The close-ups are only marked open: ON_OPEN is not called again.
void InventorySubscreenManager::LoadState(const Ostrel::SubscreenManagerState& state) {
    if (state.current.empty()) return;
    Ostrel::Subscreen* current = FindSubscreen(state.current);
    if (current == nullptr) {
        Ostrel::LogQuestError("SubscreenManager::LoadState: Current scene does not contain subscreen '" +
                              state.current + "'!");
        return;
    }
    Ostrel::Subscreen* parent = nullptr;
    if (!state.parent.empty()) {
        parent = FindSubscreen(state.parent);
        if (parent == nullptr) {
            Ostrel::LogQuestError("SubscreenManager::LoadState: Current scene does not contain subscreen (parent) '" +
                                  state.parent + "'!");
            return;
        }
    }
    current_ = current;
    current->SetOpened(true);
    // Closing the restored close-up makes its parent current, and Update closes only a current
    // close-up that is open, so the parent has to be marked open too.
    if (parent != nullptr) parent->SetOpened(true);
    firstNumber = std::bit_cast<float>(state.value1);
    secondNumber = std::bit_cast<float>(state.value2);
}

}  // namespace TheGame
