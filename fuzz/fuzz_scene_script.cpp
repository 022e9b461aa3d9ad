// Arbitrary bytes as the script of a scene: the first line says what input reaches each of
// a few frames (one letter per frame: 'm' moves the pointer onto the key, 'd' and 'u' press
// and release the mouse button, 's' and 'r' the space key, 'o' moves the pointer off), the
// rest is the Lua text of the scene's one script. The scene is made through a creator whose
// script initialiser gives every state an instruction budget and a capped allocator, so
// endless loops and memory bombs end as script errors. Script errors are logged and the
// next frame runs; the fatal errors of scene operations (a missing layer or animation, an
// unknown sub-animation kind) end the run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "authoring/WriteFile.h"
#include "engine/core/FatalError.h"
#include "fuzz/FuzzLuaLimits.h"
#include "fuzz/FuzzScriptWorld.h"
#include "scene/ScenePlayer.h"
#include "scene/ScenePlayerCreatorBase.h"
#include "scene/SceneVariableManager.h"
#include "tools/ScriptInitialiserBase.h"

namespace {

constexpr size_t kMaxFrames = 8;
constexpr size_t kMinFrames = 3;
using LimitingInitialiser = FuzzLua::LimitingInitialiser<GameTools::ScriptInitialiserBase>;

constexpr const char* kScene = R"(<room>
  <animations>
    <open><window position="560 220"/></open>
    <fade_out><fade start_alpha="1" end_alpha="0" duration="0.5"/></fade_out>
  </animations>
  <layers>
    <back position="0 0" size="800 600"/>
    <door position="120 160" size="160 280" maps="door"><handle position="140 120" size="10 20"/></door>
    <key position="560 60" size="64 64" maps="door"/>
  </layers>
  <maps><door><opening event="OPEN" animation="open"/><closing event="fade" animation="fade_out" start_time="0 1"/></door></maps>
  <scripts><main file_name="room.lua"/></scripts>
</room>)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzScriptWorld world(kScene);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    const std::string_view letters = input.substr(0, lineEnd == std::string_view::npos ? 0 : lineEnd);
    const std::string_view script = lineEnd == std::string_view::npos ? input : input.substr(lineEnd + 1);
    Authoring::WriteFile(world.engine.Install() / "data/scenes/room.lua", std::string(script));

    SceneTools::SceneVariableManager variables;
    LimitingInitialiser initialiser;
    SceneTools::ScenePlayerCreatorBase creator(&world.resources, nullptr, nullptr, &variables, nullptr, &initialiser);
    std::unique_ptr<SceneTools::ScenePlayer> scene;
    try {
        initialiser.Refill();
        scene.reset(creator.CreateScene("room", "data\\scenes\\room.xml", world.gui.GetMiddleLayerWindow(), nullptr,
                                        nullptr, false));
        scene->Start();
        const size_t frames = std::max(kMinFrames, std::min(letters.size(), kMaxFrames));
        for (size_t frame = 0; frame < frames; ++frame) {
            world.Inject(frame < letters.size() ? letters[frame] : ' ');
            world.Frame([&] {
                initialiser.Refill();
                scene->Update();
            });
        }
    } catch (const CorvaneEngine::FatalError&) {}
    scene.reset();
    FuzzLua::StateLimits().state = nullptr;
    // Release what the frames left held.
    world.Inject('u');
    world.Inject('r');
    if (CorvaneEngine::MessageManager* log = CorvaneEngine::MessageManager::Instance()) log->ClearMessageList();
    return 0;
}
