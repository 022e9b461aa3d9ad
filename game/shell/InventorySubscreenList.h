#pragma once

#include <string>
#include <vector>

#include "tools/XMLNode.h"

namespace TheGame {

// The inventory close-ups of "data\inventory_scenes\inventory_subscreens.xml": every child
// of the root names the folder of one close-up in "scene_folder", whose resource list is
// "data\inventory_scenes\<folder>\resources.xml".
class InventorySubscreenList {
public:
    static constexpr char kPath[] = "data\\inventory_scenes\\inventory_subscreens.xml";
    static constexpr char16_t kMissingFolder[] = u"Cannot find 'scene_folder' for inventory subscreen";

    // Appends the resource lists in order; false at the first child without a folder.
    static bool ReadResourceLists(GameTools::XMLNode<char>& root, std::vector<std::string>& lists);
};

}  // namespace TheGame
