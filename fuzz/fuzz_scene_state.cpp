// Arbitrary bytes as a scene state file, read into the state of a fixed scene whose layers
// carry every sub-animation kind. Reading either reports the whole file read, and the state
// is then restored and the scene runs a frame, or reports a failure, and the scene must be
// left exactly as it was built. A layer record of another name ends with a fatal error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/FatalError.h"
#include "fuzz/FuzzScenePlayers.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneState.h"

namespace {

const char* const kScene = R"(<state_scene>
  <animations><go><fade alpha="1 0" time="1"/><movement speed="10"><points><p>0,0</p><p>5,5</p></points></movement>
    <rotate angle="0 90" time="1"/><scene_player scene_player_state="open"/></go></animations>
  <layers>
    <plain position="1 2" size="4 4"/>
    <frame type="window" size="4 4"/>
    <push type="button" size="4 4"/>
    <tick type="check_box" size="4 4"/>
    <volume type="slider" size="40 4"/>
    <area type="scroll_area" size="40 40"><inside size="4 4"/></area>
    <caption type="text_label" size="40 10"/>
    <entry type="edit_box" size="40 10"/>
  </layers><maps/></state_scene>)";

// The state of the player as its file holds it.
std::string StateBytes(const SceneTools::ScenePlayer& player, const FuzzSceneWorld& world) {
    auto state = player.CreateState();
    player.FillState(*state);
    if (!state->Save(world.Write("built.scf", ""))) std::abort();
    return world.Read("built.scf");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzSceneWorld world;
    static const bool written = [] {
        world.Write("state_scene.xml", kScene);
        return true;
    }();
    (void)written;
    static const bool roundTrip = [] {
        // The scene's own state reads back whole and restores to the same bytes.
        SceneTools::ScenePlayer player("state_scene.xml", world.resources.get(), MiddleWindow(), nullptr, nullptr,
                                       nullptr, nullptr, nullptr, false);
        player.SetRunState(SceneTools::ScenePlayer::kRunning);
        player.PlayAnimationOnLayer("go", "plain");
        world.Frame();
        player.Update();
        const std::string saved = StateBytes(player, world);
        auto state = player.CreateState();
        if (!state->Load(world.Write("saved.scf", saved))) std::abort();
        player.RestoreState(*state);
        return StateBytes(player, world) == saved;
    }();
    if (!roundTrip) std::abort();
    SceneTools::ScenePlayer player("state_scene.xml", world.resources.get(), MiddleWindow(), nullptr, nullptr, nullptr,
                                   nullptr, nullptr, false);
    const std::string built = StateBytes(player, world);
    auto state = player.CreateState();
    try {
        if (state->Load(world.Write("input.scf", std::string_view(reinterpret_cast<const char*>(data), size)))) {
            player.RestoreState(*state);
            world.Frame();
            player.Update();
            return 0;
        }
    } catch (const CorvaneEngine::FatalError&) {
        return 0;
    }
    player.RestoreState(*state);
    if (StateBytes(player, world) != built) std::abort();
    return 0;
}
