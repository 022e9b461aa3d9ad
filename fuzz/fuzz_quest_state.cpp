// Arbitrary bytes as a quest graph's saved block: loading ends in a FileError and changes
// nothing, or sets done flags that save and load back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "fuzz/FuzzFile.h"
#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"

namespace {

constexpr uint8_t kQuests[] =
    "<q final_quest=\"c\"><s><a type=\"click\" click_layer=\"x\"/><b type=\"dialog\" dialog=\"d\"/>"
    "<c type=\"inventory_item\" inventory_item=\"i\" ignore_for_game_progress=\"1\"/></s></q>";

std::map<std::string, bool> DoneFlags(const Ostrel::QuestGraph& graph) {
    std::map<std::string, bool> flags;
    for (const auto& [name, quest] : graph.GetQuestsByName()) flags[name] = quest->IsDone();
    return flags;
}

void Save(Ostrel::QuestGraph& graph, const std::u16string& path) {
    CorvaneEngine::FileBinary file(path, true, 0);
    graph.SaveState(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    static const std::u16string questPath = folder.Write("quests.xml", kQuests, sizeof kQuests - 1);
    (void)questPath;
    Ostrel::QuestGraph graph(nullptr, "quests.xml", "");
    graph.FindQuest("b")->SetDone(true);
    const std::map<std::string, bool> before = DoneFlags(graph);
    try {
        CorvaneEngine::FileBinary file(folder.Write("state.bin", data, size), false, 0);
        graph.LoadState(file);
    } catch (const CorvaneEngine::FileError&) {
        if (DoneFlags(graph) != before) std::abort();
        return 0;
    }
    const std::u16string savedPath = folder.FreshPath("saved.bin");
    Save(graph, savedPath);
    Ostrel::QuestGraph again(nullptr, "quests.xml", "");
    CorvaneEngine::FileBinary saved(savedPath, false, 0);
    again.LoadState(saved);  // throws (and ends the run) when the save cannot be read
    if (DoneFlags(again) != DoneFlags(graph)) std::abort();
    if (graph.GetProgress() > 100) std::abort();
    return 0;
}
