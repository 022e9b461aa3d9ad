// Arbitrary bytes as a scene variables file ("SVMSF"): loading ends in a FileError or gives
// pairs that, set on a store, save and load back to the same store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/FileError.h"
#include "fuzz/FuzzFile.h"
#include "scene/SceneVariableManager.h"
#include "scene/SceneVariableManagerState.h"

namespace {

using SceneTools::SceneVariableManager;
using SceneTools::SceneVariableManagerState;

bool SameStore(const SceneVariableManager& a, const SceneVariableManager& b) {
    if (a.GetVariables().size() != b.GetVariables().size()) return false;
    for (const auto& [name, value] : a.GetVariables()) {
        if (b.GetVariable(name) != value->value) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    SceneVariableManagerState state;
    try {
        state.LoadFromFile(folder.Write("variables.svm", data, size));
    } catch (const CorvaneEngine::FileError&) {
        return 0;
    }
    SceneVariableManager store;
    state.Apply(store);
    SceneVariableManagerState captured;
    captured.Capture(store);
    const std::u16string savedPath = folder.FreshPath("saved.svm");
    captured.SaveToFile(savedPath);
    SceneVariableManagerState reloaded;
    reloaded.LoadFromFile(savedPath);  // throws (and ends the run) when the save cannot be read
    SceneVariableManager again;
    reloaded.Apply(again);
    if (!SameStore(store, again)) std::abort();
    return 0;
}
