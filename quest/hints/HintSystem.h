#pragma once

#include "quest/QuestFwd.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace SceneTools {
class SceneVariableManager;
}

namespace Ostrel {

struct HintSystemSettings {
    const SceneTools::SceneVariableManager* variables = nullptr;
    std::string navigationPath;
    std::string questPath;
    std::string specialtyPath;
};

// Answers the hint button outside hidden-object scenes from a gameplay's quest and
// navigation graphs, and marks quests done on the game's completion events. Searches use
// the main graphs; the alternative pair (with the specialty quests) follows the events.
class HintSystem {
public:
    explicit HintSystem(const HintSystemSettings& settings);
    virtual ~HintSystem();
    HintSystem(const HintSystem&) = delete;
    HintSystem& operator=(const HintSystem&) = delete;

    // A quest to do here, else the exit toward the nearest scene with work, else the exit
    // toward what unlocks the way to the final quest. Empty layers: no hint.
    void GetHint(std::string_view location, HintResult& hint);

    void OnItemCollected(std::string_view item);
    void OnItemApplied(std::string_view item, std::string_view dropZone);
    void OnLayerClicked(std::string_view layer, std::string_view scene);
    void OnMiniGameCompleted(std::string_view miniGame);

    QuestGraph& GetMainQuestGraph() const { return *mainQuests_; }
    NavigationGraph& GetMainNavigationGraph() const { return *mainNavigation_; }
    QuestGraph& GetAlternativeQuestGraph() const { return *alternativeQuests_; }
    NavigationGraph& GetAlternativeNavigationGraph() const { return *alternativeNavigation_; }

private:
    bool FindQuestOnScene(const std::string& scene, HintResult& hint);
    bool FindNearestQuestScene(LocationNode* start, HintResult& hint);
    void ExplainQuest(const std::string& target, std::string_view location, std::vector<QuestItem*> tried,
                      HintResult& hint);
    // Sets the done flag of the quest found in each graph; `report` is called for a graph
    // without one.
    template <typename Find, typename Report>
    void Complete(Find find, Report report);

    std::unique_ptr<QuestGraph> mainQuests_;
    std::unique_ptr<NavigationGraph> mainNavigation_;
    std::unique_ptr<QuestGraph> alternativeQuests_;
    std::unique_ptr<NavigationGraph> alternativeNavigation_;
};

}  // namespace Ostrel
