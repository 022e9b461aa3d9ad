// Arbitrary bytes as a scene: the input is cut at each line "====" into a scene file, its
// include list and one included scene (alias "a" in a well-formed list). The scene is built
// by a scene player, which either ends with a fatal error or runs a few frames with every
// hosted scene opened on the second frame and closed on the fourth, and captures its state.
// Inputs that mention scripts are skipped: a scene's scripts would run the other parts of
// the input as Lua, which the script fuzzing covers on its own.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/FatalError.h"
#include "fuzz/FuzzScenePlayers.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneState.h"

namespace {

constexpr std::string_view kSeparator = "\n====\n";
constexpr const char* kFiles[] = {"scene.xml", "include.xml", "a.xml"};

void WriteParts(const FuzzSceneWorld& world, std::string_view input) {
    size_t start = 0;
    for (const char* name : kFiles) {
        const size_t end = std::min(input.find(kSeparator, start), input.size());
        const std::string_view part = start <= input.size() ? input.substr(start, end - start) : std::string_view();
        world.Write(std::string("data\\scenes\\fuzz\\") + name, part);
        start = end + kSeparator.size();
    }
}

void SetHostStates(SceneTools::ScenePlayer& player, const char* text) {
    for (const auto& record : player.GetChildScenes()) {
        if (SceneTools::SceneLayer* layer = player.GetLayer(record.layerPath)) layer->scenePlayerState = text;
    }
}

void Run(SceneTools::ScenePlayer& player, FuzzSceneWorld& world) {
    // Running without Start: the scene's scripts are never loaded.
    player.SetRunState(SceneTools::ScenePlayer::kRunning);
    for (int frame = 0; frame < 5; ++frame) {
        if (frame == 1) SetHostStates(player, "open");
        if (frame == 3) SetHostStates(player, "close");
        world.Frame();
        player.Update();
    }
    auto state = player.CreateState();
    player.FillState(*state);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzSceneWorld world;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.find("scripts") != std::string_view::npos) return 0;
    WriteParts(world, input);
    try {
        SceneTools::ScenePlayer player("data\\scenes\\fuzz\\scene.xml", world.resources.get(), MiddleWindow(), nullptr,
                                       nullptr, nullptr, nullptr, nullptr, false);
        Run(player, world);
    } catch (const CorvaneEngine::FatalError&) {}
    return 0;
}
