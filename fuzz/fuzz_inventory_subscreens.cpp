// Arbitrary bytes as "data\inventory_scenes\inventory_subscreens.xml": each child gives
// one resource list under data\inventory_scenes, or the list is refused at the first
// child without a folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/FileError.h"
#include "game/shell/InventorySubscreenList.h"
#include "tools/XMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto root = GameTools::XMLParser().ParseMemory(data, size, u"data\\inventory_scenes\\inventory_subscreens.xml");
        if (root == nullptr) return 0;
        std::vector<std::string> lists;
        const bool complete = TheGame::InventorySubscreenList::ReadResourceLists(*root, lists);
        if (lists.size() > root->GetChildCount() || (complete && lists.size() != root->GetChildCount())) std::abort();
        for (const std::string& list : lists) {
            if (list.rfind("data\\inventory_scenes\\", 0) != 0) std::abort();
        }
    } catch (const CorvaneEngine::FileError&) {}
    return 0;
}
