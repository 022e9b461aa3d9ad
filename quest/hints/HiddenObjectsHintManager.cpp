/*
 * Loads condition-guarded hints for a place and its subscreens and hands out the marks of a random
 * one that currently applies. The constructor fills one list per scene name, measuring layer marks
 * on the scene they were loaded for. GetHint then filters the scene's list through
 * SelectAvaliableHints, which evaluates each condition against the scene variables and writes
 * fresh layer positions into the stored marks. The caller receives a copy, so later requests do
 * not change marks already handed out.
 */
#include "quest/hints/HiddenObjectsHintManager.h"

#include <array>
#include <cmath>
#include <utility>

#include "engine/core/Random.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Vector2.h"
#include "engine/gui/GUIWindow.h"
#include "quest/FindSceneByName.h"
#include "quest/LocationInfo.h"
#include "quest/QuestDataFile.h"
#include "quest/QuestLog.h"
#include "quest/SubscreenInfo.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tools/LogicalExpression.h"
#include "tools/NumberLists.h"

namespace Ostrel {

namespace {

using Mark = HiddenObjectsHintManager::Mark;

constexpr float kLayerMarkMargin = 10.0f;

[[noreturn]] void RaiseHintsFileError(const std::string& path, const std::string& text) {
    RaiseQuestFatalError("Error in hints.xml file '" + path + "': " + text);
}

CorvaneEngine::Vector2 LayerCentre(const CorvaneEngine::GUIWindow& window) {
    const CorvaneEngine::Vector2 position = window.GetAbsolutePosition();
    const CorvaneEngine::Vector2& size = window.GetSize();
    return {position.x + size.x * 0.5f, position.y + size.y * 0.5f};
}

// The radius is half the layer's diagonal plus the margin, so the circle encloses the whole
// rectangle. A 60 × 80 layer at (400, 300) gives the centre (430, 340) and the radius 100 * 0.5 +
// 10 = 60. A layer without a window is accepted and leaves position and radius at 0.
Mark LayerMark(QuestElement& element, const std::string& path, const SceneTools::ScenePlayer& scene) {
    const char* name = element.GetAttribute("name");
    if (name == nullptr) RaiseHintsFileError(path, "layer node does not contain attribute with name of layer!");
    const SceneTools::SceneLayer* layer = scene.GetLayer(name);
    if (layer == nullptr) RaiseHintsFileError(path, "Cannot find layer '" + std::string(name) + "'!");
    Mark mark;
    // The path is kept as the mark's name because MoveLayerMarks finds the layer by it again.
    mark.name = name;
    if (const CorvaneEngine::GUIWindow* window = layer->GetWindow()) {
        const CorvaneEngine::Vector2 centre = LayerCentre(*window);
        const CorvaneEngine::Vector2& size = window->GetSize();
        mark.x = centre.x;
        mark.y = centre.y;
        mark.radius = std::sqrt(size.x * size.x + size.y * size.y) * 0.5f + kLayerMarkMargin;
    }
    return mark;
}

Mark PointMark(QuestElement& element) {
    std::array<float, 2> position{0.0f, 0.0f};
    if (const char* text = element.GetAttribute("position")) GameTools::ParseFloatList(text, position);
    Mark mark;
    mark.x = position[0];
    mark.y = position[1];
    // Four decimals give a name such as "512.0000 386.0000". MoveLayerMarks tries this name as a
    // layer path too, and the mark stays where it is because no layer is found.
    mark.name = CorvaneEngine::FloatToString(mark.x, 4) + " " + CorvaneEngine::FloatToString(mark.y, 4);
    return mark;
}

Mark ReadMark(QuestElement& element, const std::string& path, const SceneTools::ScenePlayer& scene) {
    Mark mark;
    if (element.GetName() == "layer") {
        mark = LayerMark(element, path, scene);
    } else if (element.GetName() == "point") {
        mark = PointMark(element);
    }
    // Read last so that an explicit radius replaces the one measured from the layer. A point has
    // no measured size, so without this attribute its radius stays 0.
    if (const char* radius = element.GetAttribute("radius")) {
        GameTools::ParseFloatList(radius, std::span<float>(&mark.radius, 1));
    }
    return mark;
}

}  // namespace

HiddenObjectsHintManager::HiddenObjectsHintManager(SceneTools::SceneVariableManager* variables,
                                                   const SceneTools::ScenePlayersGroup& scenes,
                                                   const LocationInfo& location)
    : variables_(variables), mainScene_(FindSceneByName(scenes, location.GetPlaceName())) {
    LoadSceneHints(scenes, location.GetPlaceName(), location.GetHintsFile());
    for (const auto& subscreen : location.GetSubscreens()) LoadSubscreenHints(scenes, *subscreen);
}

HiddenObjectsHintManager::~HiddenObjectsHintManager() = default;

void HiddenObjectsHintManager::LoadSubscreenHints(const SceneTools::ScenePlayersGroup& scenes,
                                                  const SubscreenInfo& subscreen) {
    LoadSceneHints(scenes, subscreen.GetName(), subscreen.GetHintsFile());
    // Subscreens can nest to any depth; each one gets its own entry in the map, whatever its
    // parent.
    for (const auto& nested : subscreen.GetSubscreens()) LoadSubscreenHints(scenes, *nested);
}

// A scene whose entry names no hints file gets an empty list: asking it for a hint gives none.
void HiddenObjectsHintManager::LoadSceneHints(const SceneTools::ScenePlayersGroup& scenes, const std::string& sceneName,
                                              const std::string& hintsFile) {
    const SceneTools::ScenePlayer* scene = FindSceneByName(scenes, sceneName);
    if (scene == nullptr) RaiseQuestFatalError("HiddenObjectsHintManager: Cannot find scene '" + sceneName + "'!");
    auto hints = std::make_unique<Hints>();
    if (!hintsFile.empty()) LoadHints(hintsFile, *hints, *scene);
    // The entry is stored even when the list is empty. That lets SelectAvaliableHints tell a scene
    // without hints, which yields nothing, from an unknown scene, which is fatal.
    hintsByScene_[sceneName] = std::move(hints);
}

void HiddenObjectsHintManager::LoadHints(const std::string& path, Hints& hints, const SceneTools::ScenePlayer& scene) {
    const std::unique_ptr<QuestElement> root = ParseQuestDataFile(path);
    hints.clear();
    ForEachElement(*root, [&](QuestElement& hintElement) {
        const char* condition = hintElement.GetAttribute("condition");
        // The condition attribute is required, so a hint meant to apply at all times still has to
        // state one.
        if (condition == nullptr) RaiseHintsFileError(path, "Cannot find condition attribute!");
        Hint hint;
        hint.condition = condition;
        ForEachElement(hintElement,
                       [&](QuestElement& markElement) { hint.marks.push_back(ReadMark(markElement, path, scene)); });
        hints.push_back(std::move(hint));
    });
}

// The result points into the stored lists, so the pointers hold only while the scene's list is
// neither reloaded nor resized.
void HiddenObjectsHintManager::SelectAvaliableHints(const std::string& sceneName, std::vector<Hint*>& available) {
    available.clear();
    const auto found = hintsByScene_.find(sceneName);
    if (found == hintsByScene_.end()) {
        RaiseQuestFatalError("HiddenObjectsHintManager::SelectAvaliableHints: Cannot find scene '" + sceneName + "'!");
    }
    for (Hint& hint : *found->second) {
        if (!IsAvailable(hint)) continue;
        // Only hints that passed their condition are moved; the others keep their old positions
        // until they become available.
        MoveLayerMarks(hint);
        available.push_back(&hint);
    }
}

// The expression is built anew for each call and every variable in it is filled with its current
// value, so a changed variable takes effect on the next request. Without a variable manager each
// variable is set to an empty string.
bool HiddenObjectsHintManager::IsAvailable(const Hint& hint) const {
    GameTools::LogicalExpression expression(hint.condition);
    for (size_t i = 0; i < expression.GetVariableCount(); ++i) {
        const std::string& name = expression.GetVariable(i).name;
        expression.SetVariable(i, variables_ != nullptr ? variables_->GetVariable(name) : std::string());
    }
    return expression.Evaluate();
}

// Overwrites the stored position of each mark whose name is a layer path in the main scene. A mark
// whose layer or window is not found keeps its last position. The radius is left as it was loaded,
// so an explicit one survives and a resized layer does not change it.
void HiddenObjectsHintManager::MoveLayerMarks(Hint& hint) const {
    if (mainScene_ == nullptr) return;
    for (Mark& mark : hint.marks) {
        const SceneTools::SceneLayer* layer = mainScene_->GetLayer(mark.name);
        const CorvaneEngine::GUIWindow* window = layer != nullptr ? layer->GetWindow() : nullptr;
        if (window == nullptr) continue;
        const CorvaneEngine::Vector2 centre = LayerCentre(*window);
        mark.x = centre.x;
        mark.y = centre.y;
    }
}

std::optional<std::vector<Mark>> HiddenObjectsHintManager::GetHint(const std::string& sceneName) {
    std::vector<Hint*> available;
    SelectAvaliableHints(sceneName, available);
    if (available.empty()) return std::nullopt;
    // A shuffle that swaps each entry with one at or before it, which relies on Random(n) giving 0
    // to n - 1. With three hints and even odds, the first stays in front with a chance of 1/2 *
    // 2/3 = 1/3, the same as the others. A single hint skips the loop and draws no random number.
    for (uint32_t i = 1; i < available.size(); ++i) std::swap(available[i], available[CorvaneEngine::Random(i + 1)]);
    return available.front()->marks;
}

}  // namespace Ostrel
