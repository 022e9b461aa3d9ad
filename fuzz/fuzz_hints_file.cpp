// Arbitrary bytes as the hints file of a hidden-object place over a fixture scene with a
// few layers. Loading gives a hint manager or ends in the fatal error of broken data; hints
// are then asked for with the variables the conditions name set and unset, and every
// answer is one of the loaded hints' marks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/core/FatalError.h"
#include "fuzz/FuzzPlaceScenes.h"
#include "quest/LocationInfo.h"
#include "quest/hints/HiddenObjectsHintManager.h"
#include "tools/LogicalExpression.h"
#include "tools/XMLParser.h"

namespace {

constexpr std::string_view kPlace =
    R"(<level place="fixture" scene_folder="fuzz" scene_file="fixture.xml" hints_file="hints.xml"/>)";

using Ostrel::HiddenObjectsHintManager;

void Ask(HiddenObjectsHintManager& manager) {
    const auto& hints = *manager.GetHintsByScene().at("fixture");
    const auto marks = manager.GetHint("fixture");
    if (!marks) return;
    for (const auto& hint : hints) {
        if (hint.marks.size() == marks->size()) return;
    }
    std::abort();
}

void SetConditionVariables(const HiddenObjectsHintManager& manager, SceneTools::SceneVariableManager& variables,
                           const char* value) {
    for (const auto& hint : *manager.GetHintsByScene().at("fixture")) {
        GameTools::LogicalExpression expression(hint.condition);
        for (size_t i = 0; i < expression.GetVariableCount(); ++i) {
            variables.SetVariable(expression.GetVariable(i).name, value);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzPlaceScenes place;
    static const std::unique_ptr<GameTools::XMLNode<char>> element =
        GameTools::XMLParser().ParseMemory(kPlace.data(), kPlace.size(), u"levels.xml");
    static const std::unique_ptr<Ostrel::LocationInfo> location = [] {
        auto info = std::make_unique<Ostrel::LocationInfo>();
        info->Load(*element);
        return info;
    }();
    place.WriteInput("hints.xml", std::string_view(reinterpret_cast<const char*>(data), size));
    place.world.Frame();
    try {
        HiddenObjectsHintManager manager(&place.variables, place.group, *location);
        SetConditionVariables(manager, place.variables, "");
        Ask(manager);
        SetConditionVariables(manager, place.variables, "1");
        Ask(manager);
    } catch (const CorvaneEngine::FatalError&) {}
    return 0;
}
