/*
 * Loads quests from XML, owns them in a map by name and keeps raw pointers to them in indexes by
 * scene, collected item and kind. Load runs in two steps: CreateQuest makes and registers each
 * quest, then the names gathered in pendingNames_ are used to link the quests, since a dependency
 * may name a quest created later. Afterwards the graph answers lookups, walks prerequisites,
 * computes progress and saves or restores done flags by name. The visited marks live in the
 * quests, so FindLastRequiredQuest clears them before each walk.
 */
#include "quest/QuestGraph.h"

#include <algorithm>

#include "engine/core/BinaryFields.h"
#include "engine/core/FileManager.h"
#include "quest/ApplyInventoryItemQuest.h"
#include "quest/ClickQuest.h"
#include "quest/CollectInventoryItemQuest.h"
#include "quest/CompleteMiniGameQuest.h"
#include "quest/ConditionQuest.h"
#include "quest/DialogQuest.h"
#include "quest/QuestDataFile.h"
#include "quest/QuestItem.h"
#include "quest/QuestLog.h"

namespace Ostrel {

namespace {

bool SpecialtyFileExists(const std::string& path) {
    const CorvaneEngine::FileManager* files = CorvaneEngine::FileManager::Instance();
    return files != nullptr && files->FileExists(path);
}

template <typename Quest, typename Match>
Quest* FindFirst(const std::vector<Quest*>& quests, Match match) {
    const auto found = std::find_if(quests.begin(), quests.end(), match);
    return found != quests.end() ? *found : nullptr;
}

}  // namespace

QuestGraph::QuestGraph(const SceneTools::SceneVariableManager* variables, std::string questPath,
                       std::string specialtyPath)
    : variables_(variables), questPath_(std::move(questPath)), specialtyPath_(std::move(specialtyPath)) {
    Load();
}

QuestGraph::~QuestGraph() = default;

void QuestGraph::Load() {
    questFile_ = ParseQuestDataFile(questPath_);
    const char* finalQuest = questFile_->GetAttribute("final_quest");
    if (finalQuest == nullptr) RaiseQuestFatalError("final_quest attribute not found in " + questPath_);
    finalQuestName_ = finalQuest;
    ForEachElement(*questFile_, [this](Element& scene) {
        ForEachElement(scene, [this](Element& quest) {
            if (quest.GetAttribute("type") == nullptr)
                RaiseQuestFatalError("type attribute not found in " + questPath_);
            CreateQuest(quest, questPath_);
        });
        // Read scene by scene, so a scene that appears in the specialty file but not in the quest
        // file is never asked for.
        if (!specialtyPath_.empty()) LoadAlternativeQuests(scene.GetName());
    });
    for (const std::string& name : pendingNames_) {
        // A quest of an unknown type left its name here without an entry in the map, hence the
        // null test.
        if (QuestItem* quest = FindQuest(name)) quest->ResolveDependencies(*this);
    }
    pendingNames_.clear();
    // Null when no quest bears the final name.
    finalQuest_ = FindQuest(finalQuestName_);
}

// Alternative quests go through CreateQuest like the others, so a name or collected item already
// in use is fatal. A missing file is merely logged, and since this runs per scene, it is logged
// once for each scene.
void QuestGraph::LoadAlternativeQuests(const std::string& scene) {
    if (!SpecialtyFileExists(specialtyPath_)) {
        LogQuestError("QuestGraph: Loading alternative quest error: could not file: \"" + specialtyPath_ + "\"!");
        return;
    }
    const std::unique_ptr<Element> root = ParseQuestDataFile(specialtyPath_);
    const char* active = root->GetAttribute("active");
    if (active == nullptr) RaiseQuestFatalError("AutoTest: active attribute not found in " + specialtyPath_);
    // Compared as text: "1" switches the file on, while "01" or "true" leaves it off.
    if (std::string_view(active) != "1") return;
    Element* sceneElement = root->FindChild(scene);
    if (sceneElement == nullptr) return;
    ForEachElement(*sceneElement, [this](Element& element) {
        if (element.GetAttribute("type") == nullptr) {
            RaiseQuestFatalError("AutoTest: type attribute not found in " + specialtyPath_);
        }
        if (QuestItem* quest = CreateQuest(element, specialtyPath_)) quest->SetAlternative(true);
    });
}

QuestItem* QuestGraph::CreateQuest(Element& element, const std::string& path) {
    const std::string& name = element.GetName();
    pendingNames_.push_back(name);
    // Checked before MakeQuest, which enters raw pointers in the kind indexes and does not look
    // for a clash of quest names.
    if (questsByName_.contains(name)) RaiseQuestFatalError("Hint system: Quest '" + name + "' already exist!");
    std::unique_ptr<QuestItem> quest = MakeQuest(element, path);
    if (quest == nullptr) return nullptr;
    // Taken before the move below, which leaves `quest` null. The object itself stays where it is,
    // so the pointers in the indexes remain valid.
    QuestItem* made = quest.get();
    questsByName_.emplace(name, std::move(quest));
    questsByScene_[made->GetScene()].push_back(made);
    return made;
}

std::unique_ptr<QuestItem> QuestGraph::MakeQuest(Element& element, const std::string& path) {
    // Both callers of CreateQuest have made sure that the type is present; a string_view must not
    // be built from null.
    const std::string_view type = element.GetAttribute("type");
    if (type == "inventory_item") {
        auto quest = std::make_unique<CollectInventoryItemQuest>(element, RequiredKey(element, "inventory_item", path));
        const std::string& item = quest->GetItemName();
        // One collect quest per item, so that FindCollectQuest has a single answer.
        if (collectQuestsByItem_.contains(item)) {
            RaiseQuestFatalError("Hint system: Get inventory item quest with item '" + item + "' is already exist!");
        }
        collectQuestsByItem_.emplace(item, quest.get());
        return quest;
    }
    if (type == "apply_item") return MakeListed<ApplyInventoryItemQuest>(element, "inventory_item", path, applyQuests_);
    if (type == "dialog") return MakeListed<DialogQuest>(element, "dialog", path, dialogQuests_);
    if (type == "condition")
        return MakeListed<ConditionQuest>(element, "condition", path, conditionQuests_, variables_);
    if (type == "click") return MakeListed<ClickQuest>(element, "click_layer", path, clickQuests_);
    if (type == "complete_mini_game") {
        return MakeListed<CompleteMiniGameQuest>(element, "mini_game_name", path, miniGameQuests_);
    }
    // The quest is left out and loading goes on, but a quest that names it as a dependency will
    // then fail in ResolveDependencies.
    LogQuestError("Hints: Unknown quest type '" + element.GetName() + "'!");
    return nullptr;
}

// The list gets a raw pointer while ownership passes to the caller and on into questsByName_.
// Extra arguments follow the key to the constructor; the condition kind receives variables_ this
// way.
template <typename Quest, typename... Extra>
std::unique_ptr<QuestItem> QuestGraph::MakeListed(Element& element, std::string_view key, const std::string& path,
                                                  std::vector<Quest*>& list, Extra... extra) {
    auto quest = std::make_unique<Quest>(element, RequiredKey(element, key, path), extra...);
    list.push_back(quest.get());
    return quest;
}

std::string QuestGraph::RequiredKey(Element& element, std::string_view attribute, const std::string& path) const {
    const char* value = element.GetAttribute(attribute);
    if (value == nullptr) {
        RaiseQuestFatalError("Hint system: Quest '" + element.GetName() + "' has no '" + std::string(attribute) +
                             "' attribute in " + path);
    }
    return value;
}

void QuestGraph::UpdateQuestStates() {
    for (ConditionQuest* quest : conditionQuests_) quest->UpdateState();
}

// At each quest the walk takes the first parent that is neither done nor visited, and it does not
// back up. If door needs key, which is done, and lamp, which needs nothing, asking for door gives
// lamp, with lamp alone in the chain. The named quest itself is not put in the chain.
QuestItem* QuestGraph::FindLastRequiredQuest(std::string_view name, std::vector<QuestItem*>& chain) {
    chain.clear();
    ClearVisitedMarks();
    QuestItem* quest = FindQuest(name);
    if (quest == nullptr) return nullptr;
    for (;;) {
        // The mark keeps a dependency cycle from looping: if A needs B and B needs A, a walk from
        // A stops at B.
        quest->SetVisited(true);
        if (quest->IsDone()) return nullptr;
        const std::vector<QuestItem*>& parents = quest->GetParents();
        const auto next = std::find_if(parents.begin(), parents.end(), [](const QuestItem* parent) {
            return !parent->IsVisited() && !parent->IsDone();
        });
        if (next == parents.end()) return quest;
        chain.push_back(*next);
        quest = *next;
    }
}

void QuestGraph::ClearVisitedMarks() {
    for (auto& [name, quest] : questsByName_) quest->SetVisited(false);
}

bool QuestGraph::HasOpenQuestOnScene(std::string_view scene) const {
    const auto found = questsByScene_.find(scene);
    if (found == questsByScene_.end()) return false;
    return std::any_of(found->second.begin(), found->second.end(),
                       [](const QuestItem* quest) { return !quest->IsDone() && quest->AreParentsDone(); });
}

QuestItem* QuestGraph::FindQuest(std::string_view name) const {
    const auto found = questsByName_.find(name);
    return found != questsByName_.end() ? found->second.get() : nullptr;
}

CollectInventoryItemQuest* QuestGraph::FindCollectQuest(std::string_view item) const {
    const auto found = collectQuestsByItem_.find(item);
    return found != collectQuestsByItem_.end() ? found->second : nullptr;
}

ApplyInventoryItemQuest* QuestGraph::FindApplyItemQuest(std::string_view item, std::string_view dropZone) const {
    return FindFirst(applyQuests_, [&](const ApplyInventoryItemQuest* quest) {
        return quest->GetItemName() == item && quest->GetDropZone() == dropZone;
    });
}

ClickQuest* QuestGraph::FindClickQuest(std::string_view clickLayer, std::string_view scene) const {
    return FindFirst(clickQuests_, [&](const ClickQuest* quest) {
        return quest->GetClickLayer() == clickLayer && quest->GetScene() == scene;
    });
}

DialogQuest* QuestGraph::FindDialogQuest(std::string_view dialog) const {
    return FindFirst(dialogQuests_, [&](const DialogQuest* quest) { return quest->GetDialogName() == dialog; });
}

CompleteMiniGameQuest* QuestGraph::FindMiniGameQuest(std::string_view miniGame) const {
    return FindFirst(miniGameQuests_,
                     [&](const CompleteMiniGameQuest* quest) { return quest->GetMiniGameName() == miniGame; });
}

void QuestGraph::UpdateProgress() {
    uint32_t counted = 0;
    uint32_t done = 0;
    for (const auto& [name, quest] : questsByName_) {
        if (quest->IsIgnoredForGameProgress()) continue;
        ++counted;
        if (quest->IsDone()) ++done;
    }
    // Two done of three counted give 66.67, stored as 66. With nothing counted the result is 0,
    // which also avoids a division by zero.
    progress_ =
        counted == 0 ? 0 : static_cast<uint32_t>(static_cast<float>(done) * 100.0f / static_cast<float>(counted));
}

void QuestGraph::SaveState(CorvaneEngine::FileBinary& file) {
    // Progress is refreshed for GetProgress and is not written to the file.
    UpdateProgress();
    CorvaneEngine::WriteU32(file, reserved_);
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(questsByName_.size()));
    // The map is ordered by name, so the entries come out in the same order whatever the order of
    // creation.
    for (const auto& [name, quest] : questsByName_) {
        file.WriteShortString(name);
        const uint8_t done = quest->IsDone() ? 1 : 0;
        file.Write(&done, 1, 1);
    }
}

void QuestGraph::LoadState(CorvaneEngine::FileBinary& file) {
    CorvaneEngine::ReadU32(file);  // the reserved counter, always written as 0
    const uint32_t count = CorvaneEngine::ReadU32(file);
    // Read whole before anything changes; the count is trusted no further than the file
    // holds entries.
    std::vector<std::pair<std::string, bool>> entries;
    for (uint32_t i = 0; i < count; ++i) {
        std::string name;
        file.ReadShortString(name);
        bool done = false;
        file.ReadBool(done);
        entries.emplace_back(std::move(name), done);
    }
    // Quests that the block does not name keep their flag. Progress is not recomputed here, so
    // GetProgress gives the old figure until UpdateProgress or SaveState runs.
    for (const auto& [name, done] : entries) {
        if (QuestItem* quest = FindQuest(name)) quest->SetDone(done);
    }
}

}  // namespace Ostrel
