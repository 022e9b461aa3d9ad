/*
 * Lets Lua scripts start and watch an animation control through a handle object. The bodies take
 * the handle from argument 1, most of them go on to its control, and then work directly on the
 * control's fields; no state is kept here. Register declares the type and then hands the method
 * table to LuaArguments, together with the collector that deletes the handle but not the control.
 */
#include "game/play/script/LuaAnimationControl.h"

#include <cmath>
#include <iterator>

#include "engine/graphics/AnimationControl.h"
#include "game/play/script/LuaArguments.h"
#include "tools/LuaBoundary.h"

namespace TheGame {

namespace {

using GameTools::LuaBoundary;

LuaAnimationControl& Handle(lua_State* state, const char* function) {
    return *static_cast<LuaAnimationControl*>(LuaArguments::Self(state, LuaAnimationControl::kLuaType, function));
}

CorvaneEngine::AnimationControl& Control(lua_State* state, const char* function) {
    CorvaneEngine::AnimationControl* control = Handle(state, function).GetControl();
    if (control == nullptr) LuaArguments::Raise(state, function, "the handle holds no animation control");
    return *control;
}

int IsNil(lua_State* state) {
    // Uses Handle rather than Control, so an empty handle answers true instead of raising an
    // error.
    lua_pushboolean(state, Handle(state, "is_nil").GetControl() == nullptr);
    return 1;
}

// Plays frames first..last once at the speed, from the range's start.
int Play(lua_State* state) {
    CorvaneEngine::AnimationControl& control = Control(state, "play");
    const uint32_t first = LuaArguments::TruncatedBits(LuaArguments::Number(state, 2, "play"));
    const uint32_t last = LuaArguments::TruncatedBits(LuaArguments::Number(state, 3, "play"));
    const float speed = LuaArguments::Float(LuaArguments::Number(state, 4, "play"));
    // The three arguments are read before this first write, so a bad one raises its error with the
    // control unchanged.
    control.time = 0.0f;
    control.SetAnimation(0, first, last);
    control.speed = speed;
    control.loop = false;
    control.currentAnimation = 0;
    control.playing = true;
    control.complete = false;
    return 0;
}

int IsPlaying(lua_State* state) {
    lua_pushboolean(state, Control(state, "is_playing").playing);
    return 1;
}

int IsComplete(lua_State* state) {
    lua_pushboolean(state, Control(state, "is_complete").complete);
    return 1;
}

int GetCurrentFrame(lua_State* state) {
    // The fraction is dropped toward zero: a time of 3.9 gives 3.
    lua_pushnumber(state, std::trunc(Control(state, "get_current_frame").time));
    return 1;
}

int GetFramesCount(lua_State* state) {
    lua_pushnumber(state, Control(state, "get_frames_count").frameCount);
    return 1;
}

constexpr LuaArguments::Method kMethods[] = {
    {"is_nil", LuaBoundary::Guarded<IsNil>},
    {"play", LuaBoundary::Guarded<Play>},
    {"is_playing", LuaBoundary::Guarded<IsPlaying>},
    {"is_complete", LuaBoundary::Guarded<IsComplete>},
    {"get_current_frame", LuaBoundary::Guarded<GetCurrentFrame>},
    {"get_frames_count", LuaBoundary::Guarded<GetFramesCount>},
};
// Adding or removing a method means changing this count too.
static_assert(std::size(kMethods) == 6);

}  // namespace

void LuaAnimationControl::Register(lua_State* state) {
    tolua_open(state);
    // The type has to exist before RegisterClass attaches a class and collector to it.
    tolua_usertype(state, kLuaType);
    LuaArguments::RegisterClass(state, "LuaAnimationControl", kLuaType,
                                LuaArguments::Collect<LuaAnimationControl, kLuaType>, kMethods);
}

}  // namespace TheGame
