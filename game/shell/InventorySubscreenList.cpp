/*
 * Builds one resource list path per child of the root; paths appended before a child with a
 * missing or empty "scene_folder" stay in the vector on failure.
 */
#include "game/shell/InventorySubscreenList.h"

namespace TheGame {

bool InventorySubscreenList::ReadResourceLists(GameTools::XMLNode<char>& root, std::vector<std::string>& lists) {
    for (size_t i = 0; i < root.GetChildCount(); ++i) {
        const char* folder = root.GetChild(i)->GetAttribute("scene_folder");
        if (folder == nullptr || folder[0] == '\0') return false;
        lists.push_back("data\\inventory_scenes\\" + std::string(folder) + "\\resources.xml");
    }
    return true;
}

}  // namespace TheGame
