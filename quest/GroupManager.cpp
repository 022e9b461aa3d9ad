/*
 * Builds the groups of a hidden-object list from an item file, answers lookups over them, saves
 * and restores progress, and switches the input of layers tied to their titles. The map owns the
 * groups by name, while the vector holds the same groups in list order, so reordering moves
 * pointers and leaves the groups in place. Progress is read from the items' found flags. Panels
 * mark a group as changed when they show or hide its title, and the next Update turns those marks
 * into enabled or disabled layers.
 */
#include "quest/GroupManager.h"

#include <algorithm>

#include "quest/Group.h"
#include "quest/Item.h"
#include "quest/QuestDataFile.h"
#include "quest/QuestLog.h"
#include "quest/saves/ProfileScene.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"

namespace Ostrel {

GroupManager::GroupManager(const std::string& path, const GUITools::GUITextTool* texts, std::string sceneName)
    : texts_(texts), sceneName_(std::move(sceneName)) {
    // No file means no groups and the plain list mode.
    if (path.empty()) return;
    root_ = ParseQuestDataFile(path);
    // Must come before the items: each group copies the default colour when it is created.
    ReadModes(*root_, path);
    ForEachElement(*root_, [&](Element& child) {
        if (child.GetName() == "block_keys") {
            ReadBlockKeys(child, path);
        } else {
            ReadItem(child, path);
        }
    });
}

GroupManager::~GroupManager() = default;

void GroupManager::ReadModes(Element& root, const std::string& path) {
    if (const char* color = root.GetAttribute("default_color")) defaultColor_ = Group::ParseColor(color);
    bool single = false;
    bool silhouette = false;
    bool interactive = false;
    bool waitForFinish = false;
    root.ReadBoolAttribute("single_group_mode", single);
    root.ReadBoolAttribute("silhouette_mode", silhouette);
    root.ReadBoolAttribute("interactive_mode", interactive);
    root.ReadBoolAttribute("wait_for_finish_mode", waitForFinish);
    // Later checks override earlier ones, so single-group with interactive ends as kInteractive.
    if (single) listMode_ = kSingleGroup;
    if (silhouette) listMode_ = kSilhouette;
    if (interactive) listMode_ = kInteractive;
    waitForFinish_ = waitForFinish ? 1 : 0;
    if (single && silhouette) RaiseQuestFatalError("Both single_group_mode && silhouette_mode enabled in file:" + path);
}

void GroupManager::ReadBlockKeys(Element& blockKeys, const std::string& path) {
    ForEachElement(blockKeys, [&](Element& key) {
        const char* layer = key.GetAttribute("layer_full_name");
        if (layer == nullptr) {
            LogQuestWarning("Block key '" + key.GetName() + "' in " + path +
                            " has no 'layer_full_name'; it is skipped");
            return;
        }
        // Points into the tree held by root_, which must therefore live as long as this map. When
        // two keys name the same layer, the last one wins.
        keyMap_[layer] = &key;
    });
}

void GroupManager::ReadItem(Element& element, const std::string& path) {
    const char* group = element.GetAttribute("group");
    if (group == nullptr) RaiseQuestFatalError("Group attribute not found in " + path + " file!");
    GetOrCreateGroup(group).Load(element, path);
}

Group& GroupManager::GetOrCreateGroup(const std::string& name) {
    // An unknown name leaves a null slot here, filled below; creating the group in both containers
    // together keeps map and list in step.
    std::unique_ptr<Group>& slot = groupMap_[name];
    if (slot == nullptr) {
        slot = std::make_unique<Group>(texts_, defaultColor_, sceneName_, name);
        groups_.push_back(slot.get());
    }
    return *slot;
}

int32_t GroupManager::GetRemainingItemCount() const {
    int32_t remaining = 0;
    for (const Group* group : groups_) remaining += group->GetRemainingCount();
    return remaining;
}

int32_t GroupManager::GetUnfinishedGroupCount() const {
    return static_cast<int32_t>(std::count_if(groups_.begin(), groups_.end(),
                                              [](const Group* group) { return group->GetRemainingCount() > 0; }));
}

Group* GroupManager::GetFirstUnfinishedGroup() const {
    for (Group* group : groups_) {
        if (group->GetRemainingCount() > 0) return group;
    }
    return nullptr;
}

// When several groups hold the same item name, the answer depends on the current list order, which
// promotion and restoring can change.
Group* GroupManager::FindGroupOfItem(const std::string& itemName) const {
    for (Group* group : groups_) {
        if (group->FindItem(itemName) != nullptr) return group;
    }
    return nullptr;
}

Item* GroupManager::FindItem(const std::string& itemName) const {
    const Group* group = FindGroupOfItem(itemName);
    return group != nullptr ? group->FindItem(itemName) : nullptr;
}

void GroupManager::PromoteGroup(const std::string& name) {
    const auto found =
        std::find_if(groups_.begin(), groups_.end(), [&](const Group* group) { return group->GetName() == name; });
    if (found == groups_.end()) return;
    // Positions count from 0, so the group lands in the eleventh place and a list of ten or fewer
    // groups stays as it is.
    SwapPositions(static_cast<size_t>(found - groups_.begin()), kPromotedPosition);
}

void GroupManager::SaveState(ProfileScene& scene, uint32_t index) const {
    ProfileScene::Record& record = scene.GetRecord(index);
    // Cleared first so that saving again replaces the record instead of adding to it.
    record.groups.clear();
    record.items.clear();
    for (const Group* group : groups_) record.groups.push_back(group->GetName());
    for (const Group* group : groups_) {
        for (const auto& item : group->GetItems()) record.items.push_back({item->GetName(), item->IsFound()});
    }
}

void GroupManager::RestoreState(const ProfileScene& scene, uint32_t index) {
    const ProfileScene::Record& record = scene.GetRecord(index);
    // Position i is settled before moving on. Saved C, A, B over current A, B, C: the first swap
    // gives C, B, A, the second C, A, B, and the third changes nothing.
    for (size_t i = 0; i < record.groups.size(); ++i) {
        const auto found = groupMap_.find(record.groups[i]);
        if (found == groupMap_.end()) continue;
        SwapPositions(i, PositionOf(found->second.get()));
    }
    for (const ProfileScene::Item& saved : record.items) {
        // Saved flags are only ever set, so an item already found stays found even if the record
        // says otherwise.
        if (!saved.found) continue;
        if (Item* item = FindItem(saved.name)) item->SetFound(true);
    }
}

void GroupManager::SwapPositions(size_t first, size_t second) {
    // Also covers PositionOf's answer for a group not in the list, which is the list size.
    if (first >= groups_.size() || second >= groups_.size()) return;
    std::swap(groups_[first], groups_[second]);
}

size_t GroupManager::PositionOf(const Group* group) const {
    return static_cast<size_t>(std::find(groups_.begin(), groups_.end(), group) - groups_.begin());
}

// The scene must have a layer container, since it is dereferenced unchecked.
bool GroupManager::Update(SceneTools::ScenePlayer& scene) { return Update(*scene.GetLayerContainer()); }

bool GroupManager::Update(SceneTools::SceneLayerContainer& layers) {
    bool anyChanged = false;
    for (Group* group : groups_) {
        if (!group->IsChanged()) continue;
        // Cleared on handling, so a change is applied once, and later updates return early until a
        // title is written again.
        group->ClearChanged();
        anyChanged = true;
        for (const std::string& layer : group->GetBlockedLayers()) {
            if (group->IsHiddenFromList()) {
                // Disabling waits until all groups have been looked at, because another group may
                // still need the layer.
                pendingLayers_.push_back(layer);
            } else {
                SetLayerEnabled(layers, layer, true);
            }
        }
    }
    if (!anyChanged) return false;
    // Unchanged groups count too: if a hidden group and a visible one both list a layer, it is
    // dropped from the pending ones and not disabled.
    for (const Group* group : groups_) {
        if (group->IsHiddenFromList()) continue;
        const std::vector<std::string>& shown = group->GetBlockedLayers();
        std::erase_if(pendingLayers_, [&](const std::string& layer) {
            return std::find(shown.begin(), shown.end(), layer) != shown.end();
        });
    }
    for (const std::string& layer : pendingLayers_) SetLayerEnabled(layers, layer, false);
    pendingLayers_.clear();
    return true;
}

void GroupManager::SetLayerEnabled(SceneTools::SceneLayerContainer& layers, const std::string& path, bool enabled) {
    SceneTools::SceneLayer* layer = layers.FindLayer("", path);
    if (layer == nullptr) {
        LogQuestWarning("Blocked layer '" + path + "' is not a layer of the scene");
        return;
    }
    layer->SetEnabled(enabled);
}

}  // namespace Ostrel
