#pragma once

extern "C" {
#include <lua.h>
}

namespace CorvaneEngine {
class AnimationControl;
}

namespace TheGame {

// A script's handle on one animation control of a layer's picture (class
// "LuaAnimationControl" of module "TheGame"), or on none. Lua owns the handle; the control
// is not owned. Every method but "is_nil" needs a control: on an empty handle, or with
// arguments of the wrong type, it raises a Lua error.
class LuaAnimationControl {
public:
    static constexpr char kLuaType[] = "TheGame::LuaAnimationControl";

    explicit LuaAnimationControl(CorvaneEngine::AnimationControl* control) : control_(control) {}

    CorvaneEngine::AnimationControl* GetControl() const { return control_; }

    static void Register(lua_State* state);

private:
    CorvaneEngine::AnimationControl* control_;
};

}  // namespace TheGame
