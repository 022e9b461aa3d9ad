#pragma once

#include <string>
#include <vector>

#include "quest/SceneInfoBase.h"
#include "quest/SubscreenInfo.h"

namespace Ostrel {

// The location record of one place of "data\levels\levels.xml": its main scene's files,
// the item files of its hidden-object lists and its subscreens.
class LocationInfo : public SceneInfoBase {
public:
    LocationInfo();
    ~LocationInfo() override;

    // Fills the record from a place element (replacing what it held). Item files come
    // from "items_file", or else from the children of the "item_groups_file" that carry
    // "items_file"; subscreens from the children of the "subscreens" child. A missing
    // "place", "scene_folder" or "scene_file" and an unreadable item-groups file are fatal.
    void Load(GameTools::XMLNode<char>& element);

    const std::string& GetPlaceName() const { return placeName_; }
    // The path from "items_file"; empty without that attribute.
    const std::string& GetItemsFile() const { return itemsFile_; }
    // One file per hidden-object list, in order; empty for a place without lists.
    const std::vector<std::string>& GetItemFiles() const { return itemFiles_; }
    bool IsHiddenObjectPlace() const { return !itemFiles_.empty(); }
    const SubscreenInfo::List& GetSubscreens() const { return subscreens_; }

private:
    void LoadItemGroups(const std::string& groupsFile);
    void LoadSubscreens(GameTools::XMLNode<char>& element);

    std::string placeName_;
    std::string itemsFile_;
    std::vector<std::string> itemFiles_;
    SubscreenInfo::List subscreens_;
};

}  // namespace Ostrel
