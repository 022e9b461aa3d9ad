/*
 * Sorts the groups of a scene into numbered panels and holds each panel's titles back until a
 * scene variable releases them. Load builds the panels from the layout scene, fills them with
 * hidden titles, then reopens those a per-panel variable remembers. From then on Update polls the
 * variables that scripts set and hands the titles of a released panel to onView_, the list
 * inherited from the base. Scene variables thus carry both the requests and the memory of what is
 * open, and the layout's scripts are called back on each new unlock or finish.
 */
#include "game/play/lists/GroupsInteractiveDisplayList.h"

#include <algorithm>
#include <utility>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/GameLogicStateStore.h"
#include "game/play/lists/GroupTitle.h"
#include "game/play/script/ScriptCalls.h"
#include "quest/Group.h"
#include "quest/GroupManager.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneScriptManager.h"
#include "scene/SceneVariableManager.h"
#include "tools/ParseVector2.h"

namespace TheGame {

namespace {

constexpr CorvaneEngine::Vector2 kCell{165.0f, 20.0f};
constexpr uint32_t kDefaultRows = 3;
constexpr float kOffViewProgress = 1.0f;
constexpr const char* kGroupsLayer = "info/groups";
constexpr const char* kLayoutName = "\\ui_ho_keys_list.xml";

}  // namespace

GroupsInteractiveDisplayList::GroupsInteractiveDisplayList(
    GameTools::SoundLibrary* sounds, SceneTools::SceneEventManager* events, GameTools::DataKeeper* interfaceData,
    GameTools::DataKeeper* levelData, Ostrel::GroupManager* groups, SceneTools::SceneVariableManager* variables,
    GUITools::GUITextTool* texts, std::string sceneName)
    : GroupsDisplayList(sounds, events, interfaceData, levelData, groups, variables, texts),
      sceneName_(std::move(sceneName)) {}

// Titles still locked go here, while the base and its layout_ exist. Unlocked ones belong to
// onView_ and go with the base.
GroupsInteractiveDisplayList::~GroupsInteractiveDisplayList() { panels_.clear(); }

void GroupsInteractiveDisplayList::OpenLayoutFile(CorvaneEngine::GUIWindow* parent) {
    layoutFile_ = "data\\scenes\\" + sceneName_ + kLayoutName;
    layout_ = std::make_unique<SceneTools::ScenePlayer>(layoutFile_, levelData_, parent, texts_, sounds_, variables_,
                                                        events_, nullptr, false);
}

void GroupsInteractiveDisplayList::SaveState(GameLogicStateStore& store, uint32_t listIndex,
                                             const std::string& sceneRecordName) {
    store.SaveGameLogicState(sceneRecordName, layout_.get(), listIndex);
}

void GroupsInteractiveDisplayList::LoadState(GameLogicStateStore& store, uint32_t listIndex,
                                             const std::string& sceneRecordName) {
    store.LoadGameLogicState(sceneRecordName, layout_.get(), listIndex);
}

// Scene "attic", list 0, panel 2 give "_ho_key_use_success_attic_0_2". The name depends on
// listIndex_, so it is right only once Load has set that.
std::string GroupsInteractiveDisplayList::PanelVariable(uint32_t panel) const {
    return std::string(kKeyVariable) + "_" + sceneName_ + "_" + std::to_string(listIndex_) + "_" +
           std::to_string(panel);
}

void GroupsInteractiveDisplayList::Fail(const std::string& what) const {
    CorvaneEngine::RaiseFatalError(
        CorvaneEngine::ToWideString("Interactive HO list of scene '" + sceneName_ + "': " + what));
}

void GroupsInteractiveDisplayList::Load(CorvaneEngine::GUIWindow* parent, uint32_t listIndex) {
    // A layout opened earlier through OpenLayoutFile is kept and only started.
    if (layout_ == nullptr) OpenLayoutFile(parent);
    layout_->Start();
    ReadListSettings(kCell, kDefaultRows);
    ReadPanelCount();
    ReadSingleGroupPosition();
    ComputeCapacity();
    TakeSlideWindow();
    ReadPanelLayouts();
    ReadCounterTemplate();
    // Has to be set before RestoreUnlockedPanels, which looks the panels up under names that
    // contain the list index.
    listIndex_ = listIndex;
    CreateGroupPanels();
    // Without the curve the panel would never leave the screen.
    DeriveSlideCurve();
    TakeCounterLabel();
    RestoreUnlockedPanels();
}

void GroupsInteractiveDisplayList::ReadPanelCount() {
    panels_.clear();
    panelCount_ = 0;
    SceneTools::SceneLayer* groups = FindLayer(kGroupsLayer);
    // A layout without the count layer is accepted: the list then has no panels, and the later
    // panel steps do nothing.
    if (groups == nullptr) return;
    const char* count = LayerAttribute(groups, "count");
    if (count == nullptr) CorvaneEngine::RaiseFatalError(u"Interactive HO: no group count is set");
    CorvaneEngine::StringToUInt(count, panelCount_);
}

void GroupsInteractiveDisplayList::ReadPanelLayouts() {
    // Every panel needs its layer, so a count the layout cannot back ends the game before
    // anything is built for it.
    for (uint32_t n = 0; n < panelCount_; ++n) {
        const std::string path = kTitlesPanelPrefix + std::to_string(n);
        SceneTools::SceneLayer* layer = FindLayer(path);
        if (layer == nullptr || layer->GetWindow() == nullptr) Fail("cannot find layer '" + path + "'");
        GroupPanel& panel = panels_.emplace_back();
        if (const char* size = LayerAttribute(layer, "size")) panel.size = GameTools::ParseVector2(size);
        ReadUIntAttribute(layer, "rows_count", panel.rows);
        ReadUIntAttribute(layer, "columns_count", panel.columns);
        // CreateGroupPanels divides by the column count, so zero has to be stopped here.
        if (panel.columns == 0) Fail("layer '" + path + "' has no columns");
    }
}

void GroupsInteractiveDisplayList::CreateGroupPanels() {
    // With no panels the groups are not looked at, so their list ids are not checked either.
    if (panels_.empty()) return;
    std::vector<std::vector<Ostrel::Group*>> buckets(panels_.size());
    for (Ostrel::Group* group : groups_->GetGroups()) {
        // List ids count from zero: with three panels, 0 to 2 are accepted and 3 ends the game.
        if (group->GetListId() >= panels_.size()) {
            Fail("group '" + group->GetName() + "' has list id " + std::to_string(group->GetListId()) +
                 ", not below the panel count " + std::to_string(panels_.size()));
        }
        buckets[group->GetListId()].push_back(group);
    }
    const CorvaneEngine::Vector2 cell{columnWidth_, rowHeight_};
    for (size_t n = 0; n < panels_.size(); ++n) {
        GroupPanel& panel = panels_[n];
        const std::string suffix = std::to_string(n);
        panel.lockLayer = FindLayer(kLockPrefix + suffix);
        // Used without a null check because ReadPanelLayouts has already ended the game if this
        // layer or its window was absent.
        CorvaneEngine::GUIWindow* parent = FindLayer(kTitlesPanelPrefix + suffix)->GetWindow();
        for (size_t k = 0; k < buckets[n].size(); ++k) {
            // Fills the panel row by row. With 3 columns and a cell of 165 by 20, title 4 lands in
            // column 1 of row 1, at (165, 20).
            const CorvaneEngine::Vector2 position{static_cast<float>(k % panel.columns) * cell.x,
                                                  static_cast<float>(k / panel.columns) * cell.y};
            auto title = std::make_unique<GroupTitle>(buckets[n][k], parent, position, cell, interfaceData_, sounds_);
            title->SetHiddenFromList(true);
            // The plain pointer is taken before the move and stays valid after it, since moving
            // the owner leaves the title where it is. CheckFinished can therefore read the titles
            // of locked and unlocked panels alike.
            panel.titles.push_back(title.get());
            panel.lockedTitles.push_back(std::move(title));
        }
    }
}

void GroupsInteractiveDisplayList::RestoreUnlockedPanels() {
    for (uint32_t n = 0; n < panels_.size(); ++n) {
        CheckFinished(n);
        GroupPanel& panel = panels_[n];
        // A restored panel opens without _ON_UNLOCK_HO_LIST, which is called only when a key opens
        // it.
        if (panel.locked != 0 && !variables_->GetVariable(PanelVariable(n)).empty()) Unlock(panel);
    }
}

void GroupsInteractiveDisplayList::CheckFinished(uint32_t n) {
    GroupPanel& panel = panels_[n];
    if (panel.finished != 0) return;
    // True for a panel without titles as well, so such a panel is reported as finished at its
    // first check.
    const bool allCompleted = std::all_of(panel.titles.begin(), panel.titles.end(),
                                          [](const GroupTitle* title) { return title->IsCompleted(); });
    if (!allCompleted) return;
    panel.finished = 1;
    CallScriptsWithNumber(layout_->GetScriptManager(), "_ON_FINISH_HO_LIST", static_cast<int32_t>(n));
}

// Passes ownership of the titles from the panel to onView_; panel.titles keeps pointing at the
// same objects. Callers set the remembering variable themselves, because a restore has nothing new
// to record.
void GroupsInteractiveDisplayList::Unlock(GroupPanel& panel) {
    panel.locked = 0;
    for (auto& title : panel.lockedTitles) {
        title->SetHiddenFromList(false);
        onView_.push_back(std::move(title));
    }
    panel.lockedTitles.clear();
}

void GroupsInteractiveDisplayList::UnlockAll() {
    // This flag carries the scene name and stays set, which keeps Update from running UnlockAll
    // again for the scene.
    variables_->SetVariable(UnlockAllVariable(), "1");
    layout_->GetScriptManager()->CallFunction("_ON_UNLOCK_HO_ALL_LIST");
    for (uint32_t n = 0; n < panels_.size(); ++n) {
        if (panels_[n].locked == 0) continue;
        // Remembered like a key, so that a return to the place restores the panel.
        variables_->SetVariable(PanelVariable(n), "1");
        Unlock(panels_[n]);
    }
    // The request variable is shared by all scenes, so it is emptied once served. This comes last,
    // after the script call and the unlocking.
    variables_->SetVariable(kUnlockAllVariable, "");
}

bool GroupsInteractiveDisplayList::UnlockByKey() {
    const std::string& key = variables_->GetVariable(kKeyVariable);
    for (uint32_t n = 0; n < panels_.size(); ++n) {
        CheckFinished(n);
        // The key is compared as text: "2" opens panel 2, "02" opens nothing. The key is not
        // cleared here; the locked test is what keeps the same value from opening the panel again.
        if (panels_[n].locked == 0 || key.empty() || key != std::to_string(n)) continue;
        variables_->SetVariable(PanelVariable(n), "1");
        // The script runs before Unlock, so during the call the panel's titles are not yet in
        // onView_.
        CallScriptsWithNumber(layout_->GetScriptManager(), "_ON_UNLOCK_HO_LIST", static_cast<int32_t>(n));
        Unlock(panels_[n]);
        // One panel at most opens per call, and the panels after it get their finish check in a
        // later frame.
        return true;
    }
    return false;
}

void GroupsInteractiveDisplayList::Update(bool interfaceHidden) {
    layout_->Update();
    UpdateSlide(kOffViewProgress);
    // Requests are polled, so one made while the panel is off view or sliding waits in its
    // variable until the panel is on view.
    if (slideState_ == kOnView) {
        const bool unlockAll = !variables_->GetVariable(kUnlockAllVariable).empty() &&
                               variables_->GetOrCreateVariable(UnlockAllVariable()).empty();
        if (unlockAll) {
            UnlockAll();
        } else {
            UnlockByKey();
        }
    }
    PositionSlideWindow();
    // Runs after the unlocking, so titles released in this frame are updated in it too.
    UpdateTitles(onView_, interfaceHidden);
    ShowCounter(interfaceHidden);
}

}  // namespace TheGame
