/*
 * Turns the state of the quest and navigation graphs into a highlight for the hint button, and
 * marks quests done when the game reports an action. A hint request refreshes the quest states,
 * then tries three searches in turn on the same HintResult: the current scene, the scenes
 * reachable through unlocked transitions, and last a recursive walk from the final quest back
 * through the quests that lock the way. The searches read the main pair of graphs, while
 * completion events go to both quest graphs.
 */
#include "quest/hints/HintSystem.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

#include "engine/core/StringUtils.h"
#include "quest/ApplyInventoryItemQuest.h"
#include "quest/ClickQuest.h"
#include "quest/CollectInventoryItemQuest.h"
#include "quest/CompleteMiniGameQuest.h"
#include "quest/NavigationGraph.h"
#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"
#include "quest/QuestLog.h"
#include "quest/hints/HintResult.h"

namespace Ostrel {

namespace {

std::string PathText(const NavigationPath& path) { return CorvaneEngine::ToNarrowString(path.ToString()); }

void ClearHint(HintResult& hint) {
    hint.layers.clear();
    hint.inventoryItem.clear();
    hint.interactiveType.clear();
    hint.activeZone.clear();
    hint.kind = 1;
}

}  // namespace

// Members are initialised in the order the class declares them, so each quest graph must stay
// declared before the navigation graph that is built from a reference to it.
HintSystem::HintSystem(const HintSystemSettings& settings)
    : mainQuests_(std::make_unique<QuestGraph>(settings.variables, settings.questPath, std::string())),
      mainNavigation_(std::make_unique<NavigationGraph>(*mainQuests_, settings.navigationPath)),
      alternativeQuests_(std::make_unique<QuestGraph>(settings.variables, settings.questPath, settings.specialtyPath)),
      alternativeNavigation_(std::make_unique<NavigationGraph>(*alternativeQuests_, settings.navigationPath)) {}

// Releases each navigation graph before the quest graph it was built on.
HintSystem::~HintSystem() {
    mainNavigation_.reset();
    mainQuests_.reset();
    alternativeNavigation_.reset();
    alternativeQuests_.reset();
}

void HintSystem::GetHint(std::string_view location, HintResult& hint) {
    hint.layers.clear();
    hint.kind = 1;
    // The final quest check and the searches below depend on quest states, so the refresh has to
    // come first.
    mainQuests_->UpdateQuestStates();
    const QuestItem* finalQuest = mainQuests_->GetFinalQuest();
    // Once the final quest is done there is nothing to point at; layers was cleared above, so the
    // caller sees no hint.
    if (finalQuest != nullptr && finalQuest->IsDone()) return;
    LocationNode* start = mainNavigation_->FindLocation(location);
    if (start == nullptr) {
        LogQuestWarning("Hint system: Location '" + std::string(location) +
                        "' is not in the navigation graph, no hint");
        return;
    }
    if (FindQuestOnScene(start->GetName(), hint)) return;
    if (FindNearestQuestScene(start, hint)) return;
    ExplainQuest(mainQuests_->GetFinalQuestName(), location, {}, hint);
}

// Picks the open quest with the highest priority on one scene. On false the hint is left
// untouched; on true it has been filled, even if the caller only wanted to know whether the scene
// has work.
bool HintSystem::FindQuestOnScene(const std::string& scene, HintResult& hint) {
    const auto& byScene = mainQuests_->GetQuestsByScene();
    const auto quests = byScene.find(scene);
    if (quests == byScene.end()) return false;
    const QuestItem* best = nullptr;
    for (const QuestItem* quest : quests->second) {
        if (quest->IsDone() || !quest->AreParentsDone() || quest->IsInactiveForCurrentSceneSearch()) continue;
        LogQuestMessage("Found quest '" + quest->GetName() + "' with priority " +
                        CorvaneEngine::FloatToString(quest->GetPriority(), 6) + " on scene '" + scene + "'.");
        // The strict comparison keeps the earlier quest on a tie: priorities 2, 5, 5 select the
        // second quest.
        if (best == nullptr || quest->GetPriority() > best->GetPriority()) best = quest;
    }
    if (best == nullptr) return false;
    best->FillHint(hint);
    hint.kind = 1;
    return true;
}

// Walks the scenes breadth first from the start through unlocked transitions and turns the nearest
// one with work into the first exit to take. A scene's distance is set once, by the route that
// first queues it: two steps of weight 1 add 2 to the start's distance, which beats a direct
// neighbour of weight 3.
bool HintSystem::FindNearestQuestScene(LocationNode* start, HintResult& hint) {
    mainNavigation_->ClearDistances();
    std::deque<LocationNode*> queue{start};
    std::unordered_set<const LocationNode*> enqueued{start};
    LocationNode* nearest = nullptr;
    while (!queue.empty()) {
        LocationNode* location = queue.front();
        queue.pop_front();
        // The start is left out because GetHint has already searched it. For other scenes the call
        // serves as a test, and the quest data it writes is wiped after the loop.
        const bool candidate = location != start && FindQuestOnScene(location->GetName(), hint);
        if (candidate && (nearest == nullptr || location->GetDistance() < nearest->GetDistance())) nearest = location;
        for (const auto& transition : location->GetTransitions()) {
            LocationNode* destination = transition->GetDestination();
            if (transition->IsLocked() || enqueued.contains(destination)) continue;
            // Marking a scene when it is queued, not when it is taken out, keeps it from entering
            // the queue twice and ends the walk on circular maps.
            enqueued.insert(destination);
            queue.push_back(destination);
            destination->SetDistance(location->GetDistance() + transition->GetWeight());
        }
    }
    // The hint still holds a quest from some distant scene, which must not show up next to an exit
    // or after a failed search.
    ClearHint(hint);
    if (nearest == nullptr) return false;
    NavigationPath path;
    mainNavigation_->FindPath(path, start, nearest);
    // The start is never a candidate, so a valid path holds at least the two end scenes.
    if (path.GetLocations().size() < 2) {
        RaiseQuestFatalError("Hint system: Path from '" + start->GetName() + "' to '" + nearest->GetName() +
                             "' is empty!");
    }
    const Transition* first = path.GetFirstTransition();
    if (first == nullptr)
        RaiseQuestFatalError("Hint system: Cannot find first nearest transition in path: " + PathText(path));
    hint.layers = first->GetLayer();
    hint.kind = 0;
    return true;
}

// Finds what has to be done first for the target and how to get there, calling itself for the
// quest that locks the way. Failure is reported only through empty hint.layers. The list of tried
// quests is passed by value, so each path explores its own branch and does not see quests tried
// for a sibling path.
void HintSystem::ExplainQuest(const std::string& target, std::string_view location, std::vector<QuestItem*> tried,
                              HintResult& hint) {
    QuestItem* quest = mainQuests_->FindQuest(target);
    // Stops circular locks: if the way for A is locked by B and the way for B by A, the third call
    // finds A in the list and gives up, and the caller goes on to its next path.
    if (std::find(tried.begin(), tried.end(), quest) != tried.end()) {
        hint.layers.clear();
        return;
    }
    std::vector<QuestItem*> chain;
    QuestItem* required = mainQuests_->FindLastRequiredQuest(target, chain);
    if (required == nullptr)
        RaiseQuestFatalError("Hint system: Cannot find last required quest for target '" + target + "'!");
    for (QuestItem* step : chain) {
        if (std::find(tried.begin(), tried.end(), step) == tried.end()) tried.push_back(step);
    }
    tried.push_back(quest);

    const std::string& scene = required->GetScene();
    LocationNode* source = mainNavigation_->FindLocation(location);
    if (source == nullptr) {
        RaiseQuestFatalError("Hints: Cannot find src location ' " + std::string(location) + "' in navigation.xml");
    }
    LocationNode* destination = mainNavigation_->FindLocation(scene);
    if (destination == nullptr)
        RaiseQuestFatalError("Hints: Cannot find dst location ' " + scene + "' in navigation.xml");

    NavigationGraph::Paths paths;
    mainNavigation_->FindAllPaths(source, destination, paths);
    if (paths.empty()) {
        LogQuestMessage("Can't find path to '" + scene + "' from '" + std::string(location) + "'");
        hint.layers.clear();
        return;
    }
    for (const auto& path : paths) {
        LogQuestMessage("In order to solve '" + target + "' required '" + required->GetName() + "' at '" + scene +
                        "'. Path: " + PathText(*path));
        Transition* lock = path->FindFirstLockedTransition();
        if (lock == nullptr) {
            if (const Transition* first = path->GetFirstTransition()) {
                hint.layers = first->GetLayer();
                // Even for an exit the kind becomes 1 when the transition is flagged as a waste
                // hint.
                hint.kind = first->IsWasteHint() ? 1 : 0;
            } else {
                // The required quest lies on the current scene.
                required->FillHint(hint);
                hint.kind = 1;
            }
            return;
        }
        const auto& conditions = lock->GetConditionQuests();
        const auto blocker = std::find_if(conditions.begin(), conditions.end(),
                                          [](const QuestItem* condition) { return !condition->IsDone(); });
        // Only a negated quest name locks a way whose quests are all done: nothing to explain.
        if (blocker == conditions.end()) continue;
        LogQuestMessage("... but transition to '" + lock->GetDestination()->GetName() + "' is locked by '" +
                        (*blocker)->GetName() + "'");
        // The search restarts from the player's location, not from the lock, because the hint must
        // name something usable from where the player stands.
        ExplainQuest((*blocker)->GetName(), location, tried, hint);
        // Empty layers mean this blocker led nowhere, so the next path gets its turn.
        if (!hint.layers.empty()) return;
    }
    hint.layers.clear();
    LogQuestWarning("Hint system: Quest '" + target + "' is unreachable from current location!");
}

// Runs one completion event on both quest graphs. A quest missing from one graph does not stop the
// other, so the report can be called twice for a single event.
template <typename Find, typename Report>
void HintSystem::Complete(Find find, Report report) {
    for (QuestGraph* graph : {mainQuests_.get(), alternativeQuests_.get()}) {
        QuestItem* quest = find(*graph);
        if (quest == nullptr) {
            report();
            continue;
        }
        quest->SetDone(true);
        graph->UpdateProgress();
    }
}

void HintSystem::OnItemCollected(std::string_view item) {
    Complete([&](const QuestGraph& graph) -> QuestItem* { return graph.FindCollectQuest(item); },
             [&] { LogQuestError("Vadara: Can't find quest for collect item '" + std::string(item) + "'!"); });
}

void HintSystem::OnItemApplied(std::string_view item, std::string_view dropZone) {
    Complete([&](const QuestGraph& graph) -> QuestItem* { return graph.FindApplyItemQuest(item, dropZone); },
             [&] {
                 LogQuestError("Vadara: Cant find quest for applying item '" + std::string(item) + "' on drop_zone '" +
                               std::string(dropZone) + "'!");
             });
}

void HintSystem::OnLayerClicked(std::string_view layer, std::string_view scene) {
    // A click that belongs to no quest is passed over without a message, unlike the other events.
    Complete([&](const QuestGraph& graph) -> QuestItem* { return graph.FindClickQuest(layer, scene); }, [] {});
}

void HintSystem::OnMiniGameCompleted(std::string_view miniGame) {
    Complete(
        [&](const QuestGraph& graph) -> QuestItem* { return graph.FindMiniGameQuest(miniGame); },
        [&] {
            LogQuestError("Vadara: Cant find quest for complete mini game with name '" + std::string(miniGame) + "'!");
        });
}

}  // namespace Ostrel
