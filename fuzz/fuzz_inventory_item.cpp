// Arbitrary bytes as an item element of inventory.xml, read by the item descriptor: reading
// gives a descriptor or ends in the fatal error of broken data (or the file error of text
// that is no XML). Its icons by count and by condition, its drop zones and their saved use
// state then work without any other failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/FatalError.h"
#include "engine/core/FileError.h"
#include "quest/inventory/InventoryItemInfo.h"
#include "scene/SceneVariableManager.h"
#include "tools/XMLParser.h"

namespace {

void UseDropZones(Ostrel::InventoryItemInfo& item, const SceneTools::SceneVariableManager& variables) {
    std::vector<std::string> names;
    item.GetRemainingDropZones(names);
    if (names.size() != item.GetDropZones().size()) std::abort();
    for (const std::string& name : names) {
        try {
            item.CheckDropZoneCondition(name, &variables);
        } catch (const CorvaneEngine::FatalError&) {}
        item.GetDropZoneSound(name);
        bool animated = false;
        item.MarkDropZoneUsed(name, animated);
    }
    std::vector<std::string> left;
    item.GetRemainingDropZones(left);
    if (!left.empty() || (!names.empty() && !item.AreAllDropZonesUsed())) std::abort();
    item.SetRemainingDropZones(names);
    item.GetRemainingDropZones(left);
    if (left != names) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<GameTools::XMLNode<char>> root;
    try {
        root = GameTools::XMLParser().ParseMemory(reinterpret_cast<const char*>(data), size, u"inventory.xml");
    } catch (const CorvaneEngine::FileError&) {
        return 0;
    }
    if (root == nullptr) return 0;
    SceneTools::SceneVariableManager variables;
    variables.SetVariable("v", "1");
    try {
        Ostrel::InventoryItemInfo item(nullptr, *root);
        if (item.GetPartCount() < 1) std::abort();
        for (uint32_t count = 0; count <= item.GetPartCount() + 1 && count < 8; ++count) {
            try {
                item.GetIconMaterial(count, &variables);
            } catch (const CorvaneEngine::FatalError&) {}
        }
        item.GetPartMaterial("");
        for (const auto& [part, material] : item.GetParts()) {
            if (item.GetPartMaterial(part) != material && part != item.GetName()) std::abort();
        }
        UseDropZones(item, variables);
    } catch (const CorvaneEngine::FatalError&) {}
    return 0;
}
