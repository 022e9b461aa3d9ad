#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "tools/XMLNode.h"

namespace GUITools {
class GUITextTool;
}
namespace SceneTools {
class SceneLayerContainer;
class ScenePlayer;
}  // namespace SceneTools

namespace Ostrel {

class Group;
class Item;
class ProfileScene;

// The hidden-object list of one item file of a place: its groups in list order, the list
// mode, the answers to "which item is this clicked layer" and "what remains", and the
// input of the layers tied to groups whose titles wait outside the list.
class GroupManager {
public:
    using Element = GameTools::XMLNode<char>;

    enum ListMode : uint32_t {
        kPlainList = 0,
        kSingleGroup = 1,
        kSilhouette = 2,
        kInteractive = 3,
    };
    // The position a promoted group moves to.
    static constexpr size_t kPromotedPosition = 10;

    // Reads the item file; an empty path gives a manager without groups. A missing or
    // malformed file, single-group with silhouette mode, or an item without "group" is fatal.
    GroupManager(const std::string& path, const GUITools::GUITextTool* texts, std::string sceneName);
    virtual ~GroupManager();
    GroupManager(const GroupManager&) = delete;
    GroupManager& operator=(const GroupManager&) = delete;

    Group& GetOrCreateGroup(const std::string& name);

    int32_t GetRemainingItemCount() const;
    int32_t GetUnfinishedGroupCount() const;
    Group* GetFirstUnfinishedGroup() const;
    // The first group in list order that has an item of that name, or null.
    Group* FindGroupOfItem(const std::string& itemName) const;
    Item* FindItem(const std::string& itemName) const;

    // Swaps the named group with the one at kPromotedPosition; nothing happens when either
    // does not exist.
    void PromoteGroup(const std::string& name);

    // Copy the group order and the found flags into and out of record `index` of the
    // place's scene record. Restoring brings the saved order in by swaps (a name of no
    // group, or a position past the last group, is skipped) and sets the saved found flags.
    void SaveState(ProfileScene& scene, uint32_t index) const;
    void RestoreState(const ProfileScene& scene, uint32_t index);

    // Applies the blocked layers of the groups whose changed flag is set: enabled while the
    // group's title is on view, disabled while it waits unless a group on view lists them
    // too. Gives whether any group had changed.
    bool Update(SceneTools::SceneLayerContainer& layers);
    bool Update(SceneTools::ScenePlayer& scene);

    const std::vector<Group*>& GetGroups() const { return groups_; }
    ListMode GetListMode() const { return listMode_; }
    bool IsWaitForFinish() const { return waitForFinish_ != 0; }
    const CorvaneEngine::Color& GetDefaultColor() const { return defaultColor_; }
    // Layer full name to the "block_keys" child that names it.
    const std::map<std::string, Element*>& GetKeyMap() const { return keyMap_; }
    const std::string& GetSceneName() const { return sceneName_; }

private:
    void ReadModes(Element& root, const std::string& path);
    void ReadBlockKeys(Element& blockKeys, const std::string& path);
    void ReadItem(Element& element, const std::string& path);
    void SwapPositions(size_t first, size_t second);
    size_t PositionOf(const Group* group) const;
    static void SetLayerEnabled(SceneTools::SceneLayerContainer& layers, const std::string& path, bool enabled);

    const GUITools::GUITextTool* texts_;
    std::string sceneName_;
    std::unique_ptr<Element> root_;
    std::map<std::string, std::unique_ptr<Group>> groupMap_;
    std::vector<Group*> groups_;
    CorvaneEngine::Color defaultColor_{0.25f, 0.25f, 0.25f, 1.0f};
    ListMode listMode_ = kPlainList;
    uint8_t waitForFinish_ = 0;
    std::vector<std::string> pendingLayers_;
    std::map<std::string, Element*> keyMap_;
};

}  // namespace Ostrel
