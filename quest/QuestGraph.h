#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quest/QuestFwd.h"
#include "tools/XMLNode.h"

namespace CorvaneEngine {
class FileBinary;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace Ostrel {

// Every task of one gameplay: the quests of the quest file (and, for the alternative
// graph, of the specialty file), indexed by name, scene, collected item and kind, with
// their prerequisites linked. Broken data end the game with a fatal error.
class QuestGraph {
public:
    using QuestsByName = std::map<std::string, std::unique_ptr<QuestItem>, std::less<>>;
    using QuestsByScene = std::map<std::string, std::vector<QuestItem*>, std::less<>>;

    // Loads at once. An empty specialty path: the main graph, from the quest file only.
    QuestGraph(const SceneTools::SceneVariableManager* variables, std::string questPath, std::string specialtyPath);
    virtual ~QuestGraph();
    QuestGraph(const QuestGraph&) = delete;
    QuestGraph& operator=(const QuestGraph&) = delete;

    // Re-evaluates every condition quest against the variable store.
    void UpdateQuestStates();

    // Walks from the named quest down its prerequisites to the first one that can be
    // done; `chain` receives the quests stepped into. Null for a done or unknown quest.
    QuestItem* FindLastRequiredQuest(std::string_view name, std::vector<QuestItem*>& chain);
    void ClearVisitedMarks();

    // A quest of the scene that is not done and whose prerequisites are all done.
    bool HasOpenQuestOnScene(std::string_view scene) const;

    // Each gives the first match in creation order, or null.
    QuestItem* FindQuest(std::string_view name) const;
    CollectInventoryItemQuest* FindCollectQuest(std::string_view item) const;
    ApplyInventoryItemQuest* FindApplyItemQuest(std::string_view item, std::string_view dropZone) const;
    ClickQuest* FindClickQuest(std::string_view clickLayer, std::string_view scene) const;
    DialogQuest* FindDialogQuest(std::string_view dialog) const;
    CompleteMiniGameQuest* FindMiniGameQuest(std::string_view miniGame) const;

    const std::string& GetFinalQuestName() const { return finalQuestName_; }
    QuestItem* GetFinalQuest() const { return finalQuest_; }
    const QuestsByName& GetQuestsByName() const { return questsByName_; }
    const QuestsByScene& GetQuestsByScene() const { return questsByScene_; }
    const std::vector<ConditionQuest*>& GetConditionQuests() const { return conditionQuests_; }

    // Done quests of those counted for progress, in percent, truncated.
    void UpdateProgress();
    uint32_t GetProgress() const { return progress_; }

    // u32 0, u32 quest count, then per quest in name order its name (short string) and
    // its done flag (u8). Updates the progress first.
    void SaveState(CorvaneEngine::FileBinary& file);
    // Reads a block as SaveState writes it and sets the done flag of every named quest of
    // this graph; other names are skipped. A damaged block throws FileError and changes nothing.
    void LoadState(CorvaneEngine::FileBinary& file);

private:
    using Element = GameTools::XMLNode<char>;

    void Load();
    void LoadAlternativeQuests(const std::string& scene);
    // Null when the element's type names no quest kind.
    QuestItem* CreateQuest(Element& element, const std::string& path);
    std::unique_ptr<QuestItem> MakeQuest(Element& element, const std::string& path);
    // A quest of a kind kept in one list, built from its key attribute.
    template <typename Quest, typename... Extra>
    std::unique_ptr<QuestItem> MakeListed(Element& element, std::string_view key, const std::string& path,
                                          std::vector<Quest*>& list, Extra... extra);
    // The kind's key attribute; fatal when missing.
    std::string RequiredKey(Element& element, std::string_view attribute, const std::string& path) const;

    const SceneTools::SceneVariableManager* variables_;
    std::string questPath_;
    std::string specialtyPath_;
    std::unique_ptr<Element> questFile_;
    std::string finalQuestName_;
    QuestItem* finalQuest_ = nullptr;
    QuestsByName questsByName_;
    std::map<std::string, CollectInventoryItemQuest*, std::less<>> collectQuestsByItem_;
    std::vector<ApplyInventoryItemQuest*> applyQuests_;
    std::vector<ConditionQuest*> conditionQuests_;
    std::vector<DialogQuest*> dialogQuests_;
    std::vector<ClickQuest*> clickQuests_;
    std::vector<CompleteMiniGameQuest*> miniGameQuests_;
    QuestsByScene questsByScene_;
    uint32_t reserved_ = 0;
    uint32_t progress_ = 0;
    std::vector<std::string> pendingNames_;
};

}  // namespace Ostrel
