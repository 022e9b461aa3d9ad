// Arbitrary bytes as "data\levels\cross_gameplay_vars.xml": the list loads or ends the game
// with a fatal error, and copying the listed variables sets each of them in the target.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/FatalError.h"
#include "fuzz/FuzzProfiles.h"
#include "game/shell/CrossGameplayVariables.h"
#include "scene/SceneVariableManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFuzzFile(FuzzBase() / "data" / "levels" / "cross_gameplay_vars.xml", data, size);
    std::vector<std::string> names;
    try {
        names = TheGame::CrossGameplayVariables::Load();
    } catch (const CorvaneEngine::FatalError&) {
        return 0;
    }
    SceneTools::SceneVariableManager from;
    SceneTools::SceneVariableManager to;
    for (const std::string& name : names) from.SetVariable(name, "1");
    TheGame::CrossGameplayVariables::Copy(names, from, to);
    for (const std::string& name : names) {
        if (to.GetVariable(name) != "1") std::abort();
    }
    return 0;
}
