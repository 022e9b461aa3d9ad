// Arbitrary bytes as the item file of a hidden-object place, over an empty text database.
// Loading gives a list or ends in the fatal error of broken data; then every title is
// built, every item is looked up, the list is promoted, saved into a fresh list of the same
// file and all items are found, without any other failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/FatalError.h"
#include "fuzz/FuzzFile.h"
#include "fuzz/FuzzPicture.h"
#include "quest/Group.h"
#include "quest/GroupManager.h"
#include "quest/Item.h"
#include "quest/saves/ProfileScene.h"
#include "tools/GUITextTool.h"

namespace {

constexpr const char* kItemFile = "data\\scenes\\place\\items.xml";

std::vector<std::string> GroupNames(const Ostrel::GroupManager& manager) {
    std::vector<std::string> names;
    for (const Ostrel::Group* group : manager.GetGroups()) names.push_back(group->GetName());
    return names;
}

void Exercise(Ostrel::GroupManager& manager, const GUITools::GUITextTool& texts) {
    int32_t remaining = 0;
    for (Ostrel::Group* group : manager.GetGroups()) {
        group->GetTitleText();
        remaining += group->GetRemainingCount();
        for (const auto& item : group->GetItems()) {
            const Ostrel::Group* found = manager.FindGroupOfItem(item->GetName());
            if (found == nullptr || found->FindItem(item->GetName()) != manager.FindItem(item->GetName())) std::abort();
        }
    }
    if (remaining != manager.GetRemainingItemCount()) std::abort();
    if (!manager.GetGroups().empty()) manager.PromoteGroup(manager.GetGroups().back()->GetName());

    Ostrel::ProfileScene scene("place");
    manager.SaveState(scene, 1);
    Ostrel::GroupManager restored(kItemFile, &texts, "place");
    restored.RestoreState(scene, 1);
    if (GroupNames(restored) != GroupNames(manager)) std::abort();

    for (Ostrel::Group* group : manager.GetGroups()) {
        for (const auto& item : group->GetItems()) item->SetFound(true);
        group->GetTitleText();
    }
    if (manager.GetRemainingItemCount() != 0 || manager.GetFirstUnfinishedGroup() != nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnsureFuzzLog();
    static FuzzFolder folder;
    static const bool made = std::filesystem::create_directories(folder.Native() + "/data/scenes/place");
    (void)made;
    static const GUITools::GUITextTool texts;
    folder.Write("data/scenes/place/items.xml", data, size);
    try {
        Ostrel::GroupManager manager(kItemFile, &texts, "place");
        Exercise(manager, texts);
    } catch (const CorvaneEngine::FatalError&) {}
    return 0;
}
