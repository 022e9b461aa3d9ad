// Lua chunks calling the game module "TheGame" with arbitrary arguments, run by a place's
// script side on a small scene: the listener registry, `_corvane_engine`, the script
// storage, the game's script initialiser and the place's creator, with the registry's frame
// after the scene's in every frame, "on_enter" when the scene has loaded and "on_exit" when
// it goes. The pointer moves onto the panel, clicks it and leaves it again.
//
// Input that begins with "--" is the Lua text of the scene's script. Other input is turned
// into a script: its bytes are calls, each a method of the module, the receiver, the
// argument count and the arguments, chosen from a table of values (handles, numbers from 0
// to not-a-number, texts, event names, booleans, tables, functions, the last result). The
// calls run in `init`, in `update` and in every listener callback, each in a protected call.
// Every state has an instruction budget and a capped allocator.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "authoring/WriteFile.h"
#include "engine/core/FatalError.h"
#include "fuzz/FuzzLuaLimits.h"
#include "fuzz/FuzzScriptWorld.h"
#include "game/play/ScenePlayerCreator.h"
#include "game/play/script/EventListenerRegistry.h"
#include "game/play/script/LuaScenePlayer.h"
#include "game/play/script/LuaScriptInitialiser.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tools/ScriptStorage.h"

namespace {

constexpr const char* kScene = R"(<room><animations/>
  <layers>
    <back position="0 0" size="800 600"/>
    <panel position="560 60" size="64 64"><knob position="10 10" size="20 20"/></panel>
    <caption type="text_label" position="300 300" size="200 40" text="'abc'"/>
  </layers>
  <maps/>
  <scripts><main file_name="room.lua"/></scripts>
</room>)";

constexpr char kFrameLetters[] = "mdumo m";
constexpr size_t kMaxCalls = 64;

struct ModuleMethod {
    const char* receiver;  // the class table
    const char* name;
    int receiverKind;  // 0 `_corvane_engine`, 1 a layer handle, 2 an animation handle
};

constexpr ModuleMethod kMethods[] = {
    {"TheGame.LuaScenePlayer", "get_layer", 0},
    {"TheGame.LuaScenePlayer", "get_elapsed_time", 0},
    {"TheGame.LuaScenePlayer", "get_cursor_position", 0},
    {"TheGame.LuaScenePlayer", "add_listener", 0},
    {"TheGame.LuaScenePlayer", "remove_listeners_by_scene", 0},
    {"TheGame.LuaSceneLayer", "is_nil", 1},
    {"TheGame.LuaSceneLayer", "get_name", 1},
    {"TheGame.LuaSceneLayer", "get_full_path", 1},
    {"TheGame.LuaSceneLayer", "get_position", 1},
    {"TheGame.LuaSceneLayer", "set_position", 1},
    {"TheGame.LuaSceneLayer", "get_alpha", 1},
    {"TheGame.LuaSceneLayer", "set_alpha", 1},
    {"TheGame.LuaSceneLayer", "get_enabled", 1},
    {"TheGame.LuaSceneLayer", "set_enabled", 1},
    {"TheGame.LuaSceneLayer", "get_size", 1},
    {"TheGame.LuaSceneLayer", "get_scale", 1},
    {"TheGame.LuaSceneLayer", "set_scale", 1},
    {"TheGame.LuaSceneLayer", "get_height", 1},
    {"TheGame.LuaSceneLayer", "set_height", 1},
    {"TheGame.LuaSceneLayer", "get_color", 1},
    {"TheGame.LuaSceneLayer", "set_color", 1},
    {"TheGame.LuaSceneLayer", "get_rotate", 1},
    {"TheGame.LuaSceneLayer", "set_rotate", 1},
    {"TheGame.LuaSceneLayer", "get_shader", 1},
    {"TheGame.LuaSceneLayer", "get_model", 1},
    {"TheGame.LuaSceneLayer", "is_text_layer", 1},
    {"TheGame.LuaSceneLayer", "get_text", 1},
    {"TheGame.LuaSceneLayer", "get_text_a_a_b_b", 1},
    {"TheGame.LuaAnimationControl", "is_nil", 2},
    {"TheGame.LuaAnimationControl", "play", 2},
    {"TheGame.LuaAnimationControl", "is_playing", 2},
    {"TheGame.LuaAnimationControl", "is_complete", 2},
    {"TheGame.LuaAnimationControl", "get_current_frame", 2},
    {"TheGame.LuaAnimationControl", "get_frames_count", 2},
};

// The values a generated call passes, by byte.
constexpr const char* kValues[] = {
    "nil",
    "scene",
    "_corvane_engine",
    "H[1]",
    "H[2]",
    "H[3]",
    "H[4]",
    "C[1]",
    "C[2]",
    "R[2]",
    "R[3]",
    "0",
    "1",
    "-1",
    "2.5",
    "0.00005",
    "1e300",
    "-1e300",
    "0/0",
    "1/0",
    "2^31",
    "-2^63",
    "'panel'",
    "'panel/knob'",
    "'caption'",
    "''",
    "'on_frame'",
    "'on_click'",
    "'click_on_layer'",
    "'mouse_on_layer'",
    "'mouse_out_layer'",
    "'on_enter'",
    "'on_exit'",
    "true",
    "false",
    "{}",
    "'12'",
    "string.rep('x', 300)",
    "function() end",
    "_storage",
};

// The receivers of each kind: `_corvane_engine`, the layer handles, the animation handles.
constexpr const char* kEngines[] = {"_corvane_engine"};
constexpr const char* kLayers[] = {"H[1]", "H[2]", "H[3]", "H[4]"};
constexpr const char* kControls[] = {"C[1]", "C[2]"};

constexpr const char* kScriptFrame = R"(
H, C, R = {}, {}, {}
function fuzz(scene)
%CALLS%end
function init(scene)
  H[1] = _corvane_engine:get_layer(scene, 'panel')
  H[2] = _corvane_engine:get_layer(scene, 'panel/knob')
  H[3] = _corvane_engine:get_layer(scene, 'caption')
  H[4] = _corvane_engine:get_layer(scene, 'nothing')
  C[1] = H[1]:get_shader()
  C[2] = H[4]:is_nil() and H[3]:get_model()
  _corvane_engine:add_listener(scene, 'on_enter')
  _corvane_engine:add_listener(scene, 'on_exit')
  fuzz(scene)
end
function update(scene) fuzz(scene) end
function _event_listener_callback(scene) fuzz(scene) end
)";

const char* Receiver(const ModuleMethod& method, uint8_t choice) {
    // Most calls go to a receiver of the method's class; the rest to any value.
    if (choice >= 224) return kValues[choice % std::size(kValues)];
    switch (method.receiverKind) {
        case 0:
            return kEngines[0];
        case 1:
            return kLayers[choice % std::size(kLayers)];
        default:
            return kControls[choice % std::size(kControls)];
    }
}

// Each call takes the bytes: method, receiver, argument count (0 to 4), the arguments.
std::string GenerateScript(std::string_view bytes) {
    std::string calls;
    size_t at = 0;
    const auto next = [&]() -> uint8_t { return at < bytes.size() ? static_cast<uint8_t>(bytes[at++]) : 0; };
    for (size_t count = 0; count < kMaxCalls && at < bytes.size(); ++count) {
        const ModuleMethod& method = kMethods[next() % std::size(kMethods)];
        calls += std::string("  R = {pcall(") + method.receiver + "." + method.name + ", " + Receiver(method, next());
        const int arguments = next() % 5;
        for (int i = 0; i < arguments; ++i) calls += std::string(", ") + kValues[next() % std::size(kValues)];
        calls += ")}\n";
    }
    std::string script = kScriptFrame;
    script.replace(script.find("%CALLS%"), 7, calls);
    return script;
}

using LimitingInitialiser = FuzzLua::LimitingInitialiser<TheGame::LuaScriptInitialiser>;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzScriptWorld world(kScene);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string script = input.rfind("--", 0) == 0 ? std::string(input) : GenerateScript(input);
    Authoring::WriteFile(world.engine.Install() / "data/scenes/room.lua", script);

    TheGame::EventListenerRegistry registry;
    TheGame::LuaScenePlayer luaPlayer(&registry);
    GameTools::ScriptStorage storage;
    LimitingInitialiser initialiser(&storage, &luaPlayer);
    SceneTools::SceneVariableManager variables;
    TheGame::ScenePlayerCreator creator(&world.resources, nullptr, nullptr, &variables, nullptr, &initialiser,
                                        &registry);
    std::unique_ptr<SceneTools::ScenePlayer> scene;
    try {
        initialiser.Refill();
        scene.reset(creator.CreateScene("room", "data\\scenes\\room.xml", world.gui.GetMiddleLayerWindow(), nullptr,
                                        nullptr, false));
        creator.OnScenePlayerCreated(scene.get());
        scene->SetCreator(&creator);
        scene->Start();
        for (size_t frame = 0; frame + 1 < std::size(kFrameLetters); ++frame) {
            world.Inject(kFrameLetters[frame]);
            world.Frame([&] {
                initialiser.Refill();
                scene->Update();
                initialiser.Refill();
                if (frame == 0) registry.FireEnterForScene();
                registry.Update();
            });
        }
        initialiser.Refill();
        registry.FireExitForScene();
        creator.OnScenePlayerRemoved(scene.get());
    } catch (const CorvaneEngine::FatalError&) {}
    scene.reset();
    FuzzLua::StateLimits().state = nullptr;
    // Release what the frames left held.
    world.Inject('u');
    if (CorvaneEngine::MessageManager* log = CorvaneEngine::MessageManager::Instance()) log->ClearMessageList();
    return 0;
}
