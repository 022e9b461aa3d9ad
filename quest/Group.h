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

namespace Ostrel {

class Item;

// One entry of a hidden-object list: a single object, or several like objects shown as one
// title with a count. It owns its items, keeps the group attributes of the item file and
// the layers that take no clicks while its title waits outside the list.
class Group {
public:
    using Element = GameTools::XMLNode<char>;

    // The default colour is the manager's; the group's own colour stays all -1 until an
    // item element carries "color".
    Group(const GUITools::GUITextTool* texts, const CorvaneEngine::Color& defaultColor, std::string sceneName,
          std::string groupName);
    virtual ~Group();
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    // Adds the element's item (unless the group already has one of that tag), applies the
    // group attributes it carries and appends the "layer" of each child to the blocked
    // layers. A child without "layer" is skipped with a warning.
    void Load(Element& element, const std::string& filePath);

    // Up to four numbers of a colour attribute; missing components are 0.
    static CorvaneEngine::Color ParseColor(const char* text);

    // Items whose found flag is clear.
    int32_t GetRemainingCount() const;
    // The title from the text database, rebuilt only when the remaining count changed.
    const std::u16string& GetTitleText();

    // The item of that name, or null.
    Item* FindItem(const std::string& name) const;

    const std::vector<std::unique_ptr<Item>>& GetItems() const { return items_; }
    const std::string& GetGroupFont() const { return groupFont_; }
    const CorvaneEngine::Color& GetDefaultColor() const { return defaultColor_; }
    const CorvaneEngine::Color& GetColor() const { return color_; }
    const std::string& GetRevertColorCondition() const { return revertColorCondition_; }
    const std::string& GetSilhouetteMaterial() const { return silhouetteMaterial_; }
    const std::string& GetSceneName() const { return sceneName_; }
    const std::string& GetName() const { return name_; }
    uint32_t GetListId() const { return listId_; }
    const std::vector<std::string>& GetBlockedLayers() const { return blockedLayers_; }

    // Written by the list panels: hidden while the title is not on view in the list; every
    // write of it also sets changed, which the group manager's update clears.
    bool IsHiddenFromList() const { return hiddenFromList_ != 0; }
    void SetHiddenFromList(bool hidden) {
        hiddenFromList_ = hidden ? 1 : 0;
        changed_ = 1;
    }
    bool IsChanged() const { return changed_ != 0; }
    void ClearChanged() { changed_ = 0; }

private:
    void ReadGroupAttributes(Element& element);
    void ReadBlockedLayers(Element& element, const std::string& filePath);
    std::u16string BuildTitle(int32_t remaining) const;

    std::vector<std::unique_ptr<Item>> items_;
    std::map<std::string, Item*> itemMap_;
    const GUITools::GUITextTool* texts_;
    std::string groupFont_;
    CorvaneEngine::Color defaultColor_;
    CorvaneEngine::Color color_{-1.0f, -1.0f, -1.0f, -1.0f};
    std::string revertColorCondition_;
    std::string silhouetteMaterial_;
    std::string sceneName_;
    std::string name_;
    std::u16string titleText_;
    int32_t cachedRemainingCount_ = -1;
    uint32_t listId_ = 0;
    std::vector<std::string> blockedLayers_;
    uint8_t hiddenFromList_ = 0;
    uint8_t changed_ = 0;
};

}  // namespace Ostrel
