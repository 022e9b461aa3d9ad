// Arbitrary bytes as a gameplay's hint data: the quest file, the navigation file and the
// quest-specialty file, separated by zero bytes (without a third part there is no specialty
// file). Loading gives a hint system or ends in the fatal error of broken data; hints on a
// small graph and the completion events then run without any other failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FatalError.h"
#include "fuzz/FuzzFile.h"
#include "quest/CollectInventoryItemQuest.h"
#include "quest/NavigationGraph.h"
#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"
#include "quest/hints/HintResult.h"
#include "quest/hints/HintSystem.h"
#include "scene/SceneVariableManager.h"

namespace {

// Explanations enumerate every path and recurse over locks: only small graphs are asked.
constexpr size_t kLargestHintedLocations = 4;
constexpr size_t kLargestHintedQuests = 6;

std::vector<std::string_view> SplitAtZero(std::string_view bytes) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t zero; parts.size() < 2 && (zero = bytes.find('\0', start)) != std::string_view::npos;
         start = zero + 1) {
        parts.push_back(bytes.substr(start, zero - start));
    }
    parts.push_back(bytes.substr(start));
    return parts;
}

void CheckIndexes(const Ostrel::QuestGraph& graph) {
    size_t inScenes = 0;
    for (const auto& [scene, quests] : graph.GetQuestsByScene()) {
        for (const Ostrel::QuestItem* quest : quests) {
            if (graph.FindQuest(quest->GetName()) != quest || quest->GetScene() != scene) std::abort();
            ++inScenes;
        }
    }
    if (inScenes != graph.GetQuestsByName().size()) std::abort();
}

void AskEverywhere(Ostrel::HintSystem& hints) {
    for (const auto& [name, location] : hints.GetMainNavigationGraph().GetLocations()) {
        Ostrel::HintResult hint;
        try {
            hints.GetHint(name, hint);
        } catch (const CorvaneEngine::FatalError&) {}
        if (hint.kind > 1) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    static const bool made = std::filesystem::create_directories(folder.Native() + "/data/hint_system");
    (void)made;
    const std::vector<std::string_view> parts =
        SplitAtZero(std::string_view(reinterpret_cast<const char*>(data), size));
    const char* const names[] = {"data/hint_system/quest_se.xml", "data/hint_system/navigation_se.xml",
                                 "data/hint_system/quest_specialty_se.xml"};
    folder.FreshPath(names[2]);
    for (size_t i = 0; i < parts.size(); ++i) {
        folder.Write(names[i], reinterpret_cast<const uint8_t*>(parts[i].data()), parts[i].size());
    }
    SceneTools::SceneVariableManager variables;
    variables.SetVariable("v", "1");
    try {
        Ostrel::HintSystem hints({&variables, "data\\hint_system\\navigation_se.xml", "data\\hint_system\\quest_se.xml",
                                  "data\\hint_system\\quest_specialty_se.xml"});
        CheckIndexes(hints.GetMainQuestGraph());
        CheckIndexes(hints.GetAlternativeQuestGraph());
        Ostrel::HintResult hint;
        hints.GetHint("no such location", hint);
        if (!hint.layers.empty()) std::abort();
        if (hints.GetMainNavigationGraph().GetLocations().size() > kLargestHintedLocations ||
            hints.GetMainQuestGraph().GetQuestsByName().size() > kLargestHintedQuests) {
            return 0;
        }
        AskEverywhere(hints);
        for (const auto& [name, quest] : hints.GetMainQuestGraph().GetQuestsByName()) {
            if (const auto* collect = dynamic_cast<const Ostrel::CollectInventoryItemQuest*>(quest.get())) {
                hints.OnItemCollected(collect->GetItemName());
            }
            hints.OnLayerClicked(quest->GetHighlightLayer(), quest->GetScene());
        }
        AskEverywhere(hints);
    } catch (const CorvaneEngine::FatalError&) {}
    return 0;
}
