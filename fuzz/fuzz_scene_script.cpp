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
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <SDL.h>

#include "authoring/WriteFile.h"
#include "engine/core/FatalError.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/Window_WinOS.h"
#include "engine/gui/GUIManager.h"
#include "platform/system/ManualClock.h"
#include "platform/window/EventInjector.h"
#include "scene/SceneHoveredLayers.h"
#include "scene/ScenePlayer.h"
#include "scene/ScenePlayerCreatorBase.h"
#include "scene/SceneVariableManager.h"
#include "tests/support/HeadlessEngine.h"
#include "tools/DataKeeper.h"
#include "tools/ScriptInitialiserBase.h"
#include "tools/SpriteManager.h"

namespace {

constexpr size_t kMaxFrames = 8;
constexpr size_t kMinFrames = 3;
constexpr int kHookInterval = 1000;
constexpr long kInstructionBudget = 200000;  // per script call
constexpr long kMemoryCap = 8L << 20;  // bytes per state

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

// string.rep runs in C, where no instruction is counted: a long repetition is refused.
constexpr const char* kGuardedRep = R"(
local rep = string.rep
string.rep = function(text, count)
  if type(count) == "number" and count * math.max(#tostring(text), 1) > 1000000 then
    error("string.rep: result too long")
  end
  return rep(text, count)
end
)";

struct Limits {
    lua_State* state = nullptr;
    long instructions = 0;
    long bytes = 0;
};

Limits& StateLimits() {
    static Limits limits;
    return limits;
}

// Once the budget is spent every instruction raises, so a script that catches the error
// still unwinds to the engine's call.
void CountInstructions(lua_State* state, lua_Debug*) {
    Limits& limits = StateLimits();
    limits.instructions += kHookInterval;
    if (limits.instructions > kInstructionBudget) {
        lua_sethook(state, CountInstructions, LUA_MASKCOUNT, 1);
        luaL_error(state, "instruction budget spent");
    }
}

// Whether a Lua or C function runs in the state. The host pushes its arguments and names
// outside any call, where a refused allocation would end the program as real exhaustion
// would; the cap is for what scripts do.
bool IsRunningAFunction(lua_State* state) {
    lua_Debug frame;
    return state != nullptr && lua_getstack(state, 0, &frame) != 0;
}

void* CappedAllocate(void*, void* block, size_t oldSize, size_t newSize) {
    Limits& limits = StateLimits();
    if (newSize == 0) {
        limits.bytes -= static_cast<long>(oldSize);
        std::free(block);
        return nullptr;
    }
    const long grown = static_cast<long>(newSize) - static_cast<long>(block != nullptr ? oldSize : 0);
    if (grown > 0 && limits.bytes + grown > kMemoryCap && IsRunningAFunction(limits.state)) return nullptr;
    void* moved = std::realloc(block, newSize);
    if (moved != nullptr) limits.bytes += grown;
    return moved;
}

class LimitingInitialiser : public GameTools::ScriptInitialiserBase {
public:
    void Initialise(lua_State* state) override {
        ScriptInitialiserBase::Initialise(state);
        StateLimits().state = state;
        StateLimits().bytes = lua_gc(state, LUA_GCCOUNT, 0) * 1024L + lua_gc(state, LUA_GCCOUNTB, 0);
        lua_setallocf(state, CappedAllocate, nullptr);
        lua_sethook(state, CountInstructions, LUA_MASKCOUNT, kHookInterval);
        if (luaL_dostring(state, kGuardedRep) != 0) std::abort();
        states.push_back(state);
    }
    // A fresh budget for the next call of the scripts.
    void Refill() const {
        StateLimits().instructions = 0;
        for (lua_State* state : states) lua_sethook(state, CountInstructions, LUA_MASKCOUNT, kHookInterval);
    }

    std::vector<lua_State*> states;
};

struct World {
    World() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        gui.SetVirtualResolution(800.0f, 600.0f);
        GameTools::SpriteManager::Instance(new GameTools::SpriteManager);
        CorvaneEngine::MessageManager::SetFatalErrorFolder(CorvaneEngine::FromNativePath(engine.Root().string()));
        Authoring::WriteFile(engine.Install() / "data/scenes/room.xml", kScene);
    }

    Platform::EventInjector Input() const {
        auto* window = static_cast<CorvaneEngine::Window_WinOS*>(CorvaneEngine::Window::Instance());
        return Platform::EventInjector(*window->GetPlatformWindow());
    }

    void Frame(SceneTools::ScenePlayer& scene, const LimitingInitialiser& initialiser) {
        clock.Advance(100);
        engine.GetEngine().BeginFrame();
        GameTools::SpriteManager::Instance()->UpdateHitTests();
        initialiser.Refill();
        scene.Update();
        engine.GetEngine().UpdateSystems();
        GameTools::SpriteManager::Instance()->Update();
        engine.GetEngine().EndFrame();
    }

    Platform::ManualClock clock{1000};
    Platform::ScopedClock scopedClock{clock};
    TestSupport::HeadlessEngine engine{u"Fuzz", "800x600x32"};
    CorvaneEngine::GUIManager& gui = *CorvaneEngine::GUIManager::Instance();
    GameTools::DataKeeper resources;
};

// The pointer over the key, or off every layer but the backdrop, in client pixels.
constexpr int kKeyX = 592, kKeyY = 599 - 92;
constexpr int kOffX = 20, kOffY = 20;

void Inject(const World& world, char letter) {
    Platform::EventInjector input = world.Input();
    switch (letter) {
        case 'm': input.MouseMotion(kKeyX, kKeyY); break;
        case 'o': input.MouseMotion(kOffX, kOffY); break;
        case 'd': input.MouseButton(SDL_BUTTON_LEFT, true, kKeyX, kKeyY); break;
        case 'u': input.MouseButton(SDL_BUTTON_LEFT, false, kKeyX, kKeyY); break;
        case 's': input.Key(SDL_SCANCODE_SPACE, true); break;
        case 'r': input.Key(SDL_SCANCODE_SPACE, false); break;
        default: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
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
            Inject(world, frame < letters.size() ? letters[frame] : ' ');
            world.Frame(*scene, initialiser);
        }
    } catch (const CorvaneEngine::FatalError&) {
    }
    scene.reset();
    StateLimits().state = nullptr;
    // Release what the frames left held.
    Inject(world, 'u');
    Inject(world, 'r');
    if (CorvaneEngine::MessageManager* log = CorvaneEngine::MessageManager::Instance()) log->ClearMessageList();
    return 0;
}
