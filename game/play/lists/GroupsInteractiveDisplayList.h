#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/play/lists/GroupsDisplayList.h"

namespace TheGame {

class GroupTitle;

// The list panel of a hidden-object scene whose titles sit behind locks: the groups are
// sorted into numbered group panels by their list id, and a panel's titles join the list
// only once the scene scripts report its key (or every key at once). The layout comes from
// the place's own scene folder; its scripts hear when a panel unlocks or is finished.
// Unlocked panels are remembered in scene variables, so a return to the place restores them.
class GroupsInteractiveDisplayList : public GroupsDisplayList {
public:
    struct GroupPanel {
        uint8_t locked = 1;
        uint8_t finished = 0;
        uint32_t columns = 1;
        uint32_t rows = 1;
        CorvaneEngine::Vector2 size;
        SceneTools::SceneLayer* lockLayer = nullptr;
        // In group order; owned here while the panel is locked, by the titles on view after.
        std::vector<GroupTitle*> titles;
        std::vector<std::unique_ptr<GroupTitleBase>> lockedTitles;
    };

    static constexpr const char* kKeyVariable = "_ho_key_use_success";
    static constexpr const char* kUnlockAllVariable = "_ho_key_use_success_all";
    static constexpr const char* kTitlesPanelPrefix = "parent/slide_parent/background/titles_parent_";
    static constexpr const char* kLockPrefix = "parent/slide_parent/background/lock_";

    // levelData gives the layout scene; the titles' pictures still come from the interface
    // registry.
    GroupsInteractiveDisplayList(GameTools::SoundLibrary* sounds, SceneTools::SceneEventManager* events,
                                 GameTools::DataKeeper* interfaceData, GameTools::DataKeeper* levelData,
                                 Ostrel::GroupManager* groups, SceneTools::SceneVariableManager* variables,
                                 GUITools::GUITextTool* texts, std::string sceneName);
    ~GroupsInteractiveDisplayList() override;

    void Update(bool interfaceHidden) override;
    // A group count layer without "count", a missing panel layer, a panel of no columns or a
    // group whose list id names no panel ends the game, naming the scene.
    void Load(CorvaneEngine::GUIWindow* parent, uint32_t listIndex) override;
    void OpenLayoutFile(CorvaneEngine::GUIWindow* parent) override;
    void SaveState(GameLogicStateStore& store, uint32_t listIndex, const std::string& sceneRecordName) override;
    void LoadState(GameLogicStateStore& store, uint32_t listIndex, const std::string& sceneRecordName) override;

    // The scene variable that remembers the unlocked panel.
    std::string PanelVariable(uint32_t panel) const;
    std::string UnlockAllVariable() const { return std::string(kUnlockAllVariable) + "_" + sceneName_; }

    const std::vector<GroupPanel>& GetPanels() const { return panels_; }
    uint32_t GetPanelCount() const { return panelCount_; }
    uint32_t GetListIndex() const { return listIndex_; }
    const std::string& GetSceneName() const { return sceneName_; }

private:
    void ReadPanelCount();
    void ReadPanelLayouts();
    void CreateGroupPanels();
    void RestoreUnlockedPanels();
    // Reports a panel whose titles are all completed, once.
    void CheckFinished(uint32_t panel);
    void Unlock(GroupPanel& panel);
    void UnlockAll();
    // True when a panel was unlocked by its key this frame.
    bool UnlockByKey();
    [[noreturn]] void Fail(const std::string& what) const;

    std::string sceneName_;
    std::vector<GroupPanel> panels_;
    uint32_t panelCount_ = 0;
    uint32_t listIndex_ = 0;
};

}  // namespace TheGame
